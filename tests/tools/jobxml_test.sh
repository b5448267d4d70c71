#!/usr/bin/env bash
# jobxml_test.sh <jobxml> <jobdump> <job folder | HXT++(X) file> [fail | <expected dump>]
#     Copies the job into a private folder (opening a job appends to its
#     misc/last_read), exports it with jobxml in inches and in millimetres and
#     dumps each document with jobdump: its step and step-and-repeat lines
#     must be those of the job's own dump. Each document read back and
#     exported again dumps as the document itself (what one export loses the
#     next one keeps). With an expected dump, each document dumps as that
#     text but for its first line (the job's name).
#     With "fail" the copy's matrix gets a step column without its step's
#     folder: jobxml must exit with 1 and leave an older file at the output
#     path byte-identical, with nothing else beside it; a wrong call exits
#     with 2.
set -u
jobxml=$1 jobdump=$2 job=$3 mode=${4:-}
expected=
if [ -n "$mode" ] && [ "$mode" != fail ]; then
  expected=$mode
  mode=
fi
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
name=$(basename "$job" .xml)
src="$tmp/$name"
[ -d "$job" ] || src="$tmp/$name.xml"
cp -R "$job" "$src" || exit 1
mkdir "$tmp/out" || exit 1
status=0

if [ "$mode" = fail ]; then
  printf '\nSTEP {\n    COL=99\n    NAME=GHOST\n}\n' >>"$tmp/$name/matrix/matrix"
  printf 'older\ndocument\0\377' >"$tmp/older"
  cp "$tmp/older" "$tmp/out/$name.xml"
  "$jobxml" "$tmp/$name" "$tmp/out/$name.xml" mm >"$tmp/log.txt" 2>&1
  rc=$?
  if [ "$rc" != 1 ]; then
    echo "jobxml exited with $rc, expected 1"
    cat "$tmp/log.txt"
    status=1
  fi
  if ! cmp "$tmp/older" "$tmp/out/$name.xml"; then
    echo "the older file at the output path was changed"
    status=1
  fi
  for call in "" "$tmp/$name" "$tmp/$name $tmp/out/x.xml feet"; do
    # shellcheck disable=SC2086
    "$jobxml" $call >/dev/null 2>&1
    rc=$?
    if [ "$rc" != 2 ]; then
      echo "jobxml $call exited with $rc, expected 2 for a wrong call"
      status=1
    fi
  done
  left=$(ls -A "$tmp/out")
  if [ "$left" != "$name.xml" ]; then
    echo "files beside the output: $left"
    status=1
  fi
  exit $status
fi

lines() {
  grep -E '^(step |  repeat )' "$1"
}

if ! "$jobdump" "$src" >"$tmp/job.txt" 2>"$tmp/err.txt"; then
  echo "jobdump of the job failed"
  cat "$tmp/job.txt" "$tmp/err.txt"
  exit 1
fi
lines "$tmp/job.txt" >"$tmp/want.txt"
# export_dump <from> <document> <units> <dump> <what>: exports and dumps the
# document; on failure says what failed and returns 1.
export_dump() {
  if ! "$jobxml" "$1" "$2" "$3" >"$tmp/log.txt" 2>&1; then
    echo "jobxml $3 of $5 failed"
    cat "$tmp/log.txt"
    return 1
  fi
  if ! "$jobdump" "$2" >"$4" 2>"$tmp/err.txt"; then
    echo "jobdump of the $3 document of $5 failed"
    cat "$4" "$tmp/err.txt"
    return 1
  fi
}

for units in inch mm; do
  doc="$tmp/out/$name.xml"
  if ! export_dump "$src" "$doc" $units "$tmp/doc.txt" "the job"; then
    status=1
    continue
  fi
  lines "$tmp/doc.txt" >"$tmp/got.txt"
  if ! diff -u "$tmp/want.txt" "$tmp/got.txt"; then
    echo "the $units document dumps other steps than the job"
    status=1
  fi
  if [ -n "$expected" ] &&
    ! diff -u <(tail -n +2 "$expected") <(tail -n +2 "$tmp/doc.txt"); then
    echo "the $units document dumps other text than $expected"
    status=1
  fi
  again="$tmp/out/again.xml"
  if ! export_dump "$doc" "$again" $units "$tmp/again.txt" "the document read back"; then
    status=1
    continue
  fi
  if ! diff -u <(tail -n +2 "$tmp/doc.txt") <(tail -n +2 "$tmp/again.txt"); then
    echo "the $units document read back and exported again dumps other text"
    status=1
  fi
  rm -f "$again"
done
exit $status
