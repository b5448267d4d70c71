#!/bin/bash
# errs_check_test.sh
#     errs_check.sh finds the faults it is there for: a status of the code
#     without a text, a text in another module's file, a number twice, and
#     the ways the code gives a status (named constant, an assertion's
#     failure value over several lines, a number returned or assigned), while
#     comments, texts and the numbers errs_not_statuses.txt names are no
#     statuses.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0

# A small source tree: each way of giving a status once.
mkdir -p "$work/src/jox" "$work/src/dml"
cat > "$work/src/jox/jox_x.h" <<'SRC'
#define JOX_X_STATUS_ARG 112001 /* failed check */
#define JOX_X_LIMIT 112002
SRC
cat > "$work/src/jox/jox_x.cpp" <<'SRC'
/* return 112040; in a comment is no status */
int f(int a)
{
    GEN_ASSERT(a > 0 &&
                   a < 5,
               112006);
    const char *t = "return 112041;";
    if (a == 2)
        return 112007;
    int status = 0;
    if (a == 3)
        status = 112010;
    gen__err_ext_set(112014, "Path: %s", t);
    return status; // return 112042;
}
SRC
cat > "$work/src/dml/dml_f.cpp" <<'SRC'
int size(void)
{
    return 1000; /* a size, named in errs_not_statuses.txt */
}
SRC
catalogue() {
  rm -rf "$work/errs"; mkdir -p "$work/errs"
  printf '%s\n' "$@" > "$work/errs/jox.errs"
}
full=('$112001 Failed argument or precondition check' '$112006 Navigation refused' \
      '$112007 Nothing selected' '$112010 No matrix' '$112014 No attributes')

check() { # <case> <expected exit> <text the output holds>
  out=$("$here/errs_check.sh" "$work/src" "$work/errs" 2>&1)
  rc=$?
  if [ "$rc" != "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL $1: exit $rc, wanted $2 and \"$3\" in:"; echo "$out"
    fails=$((fails + 1))
  fi
}

catalogue "${full[@]}"
check "every status has its text" 0 "5 statuses of the code"
for n in 112001 112006 112007 112010 112014; do
  eval catalogue $(printf '%s\n' "${full[@]}" | grep -v "^\\\$$n " | sed "s/.*/'&'/" | tr '\n' ' ')
  check "$n without a text" 1 "$n (jox/jox_x."
done
eval catalogue $(printf '%s\n' "${full[@]}" | grep -v '^\$112007 ' | sed "s/.*/'&'/" | tr '\n' ' ')
echo '$112007 Nothing selected' > "$work/errs/wox.errs"
check "a text in another module's file" 1 "wox.errs: 112007 belongs on the page of jox"
catalogue "${full[@]}" '$112007 Again'
check "a number twice" 1 "112007 is also in jox.errs"
catalogue "${full[@]}" '$112020'
check "an entry without text" 1 "112020 has no text"
catalogue "${full[@]}" '$99999 Nowhere'
check "a number on no module page" 1 "99999 lies on no module page"

[ $fails = 0 ] && echo "all cases pass"
exit $((fails > 0))
