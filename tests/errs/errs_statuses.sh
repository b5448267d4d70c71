#!/bin/bash
# errs_statuses.sh <source folder>
#     Lists the status numbers the code defines or raises, one line each:
#     "<number> <module> <file>", the module being the source folder the
#     number is found in. Named constants: "#define" of a name holding
#     "STATUS" or "INTERRUPT" or beginning with "E_". Numbers raised as they
#     stand: the failure value of GEN_ASSERT and GEN_ASSERT_QUIET, the owner
#     given to gen__err_ext_set, and "return N" or "<status> = N" of four
#     digits or more, but for the values errs_not_statuses.txt (beside this
#     script) names as plain numbers of a file.
set -eu
src=$1
here=$(cd "$(dirname "$0")" && pwd)
cd "$src"
find . -name '*.h' -o -name '*.cpp' | LC_ALL=C sort | while read -r f; do
  f=${f#./}
  awk -v file="$f" -v skip="$here/errs_not_statuses.txt" '
    BEGIN {
      mod = file; sub(/\/.*/, "", mod)
      while ((getline l < skip) > 0)
        if (l !~ /^#/ && split(l, w, " ") == 2)
          not_status[w[1] " " w[2]] = 1
    }
    { text = text $0 "\n" }
    function emit(n, what) {
      n += 0
      if (n > 0 && !((file " " n) in not_status))
        print n, mod, file ":" what
    }
    END {
      # comments out, then the texts of strings and characters
      out = ""
      while ((i = index(text, "/*")) > 0) {
        out = out substr(text, 1, i - 1) " "
        text = substr(text, i + 2)
        j = index(text, "*/"); if (j == 0) { text = ""; break }
        text = substr(text, j + 2)
      }
      text = out text
      gsub(/\/\/[^\n]*/, "", text)
      gsub(/"([^"\\\n]|\\.)*"/, "\"\"", text)
      gsub(/\x27([^\x27\\\n]|\\.)*\x27/, "0", text)
      nl = split(text, lines, "\n")
      for (k = 1; k <= nl; k++)
        if (lines[k] ~ /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_0-9]+[ \t]+\(?[0-9]+\)?[ \t]*$/) {
          split(lines[k], w, /[ \t()]+/)
          for (m = 1; w[m] !~ /define$/; m++) ;
          name = w[m + 1]; val = w[m + 2]
          if ((name ~ /STATUS|INTERRUPT/ || name ~ /^E_/) && name != "E_OK")
            emit(val, name)
        }
      gsub(/\n/, " ", text)
      ns = split(text, st, ";")
      for (k = 1; k <= ns; k++) {
        s = st[k]
        if (s ~ /GEN_ASSERT(_QUIET)?[ \t]*\(/ && s ~ /,[ \t]*[0-9]+[ \t]*\)[ \t]*$/) {
          v = s; sub(/[ \t]*\)[ \t]*$/, "", v); sub(/.*,[ \t]*/, "", v)
          emit(v, "raised")
        }
        t = s
        while (match(t, /gen__err_ext_set[ \t]*\([ \t]*[0-9]+[ \t]*,/)) {
          v = substr(t, RSTART, RLENGTH); gsub(/[^0-9]/, "", v)
          emit(v, "raised")
          t = substr(t, RSTART + RLENGTH)
        }
        if (s ~ /(^|[^A-Za-z_0-9])return[ \t]+[0-9][0-9][0-9][0-9][0-9]?[0-9]?[ \t]*$/) {
          v = s; sub(/.*return[ \t]+/, "", v)
          emit(v, "raised")
        }
        if (s ~ /(^|[^A-Za-z_0-9.>])(st|status|rc|ret|stat|err)[ \t]*=[ \t]*[0-9][0-9][0-9][0-9][0-9]?[0-9]?[ \t]*$/) {
          v = s; sub(/.*=[ \t]*/, "", v)
          emit(v, "raised")
        }
      }
    }' "$f"
done
