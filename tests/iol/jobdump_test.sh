#!/usr/bin/env bash
# jobdump_test.sh <jobdump> <job folder> <expected text> <expected exit code>
#     Copies the job into a private folder (opening a job appends to its
#     misc/last_read), runs jobdump on the copy and compares what it prints
#     and its exit code with the expected ones. A job folder that does not
#     exist is handed over as a missing folder inside the private one.
set -u
tool=$1 job=$2 expected=$3 want_rc=$4
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
name=$(basename "$job")
if [ -d "$job" ]; then
  cp -R "$job" "$tmp/$name" || exit 1
fi
"$tool" "$tmp/$name" >"$tmp/out.txt" 2>"$tmp/err.txt"
rc=$?
status=0
if ! diff -u "$expected" "$tmp/out.txt"; then
  echo "jobdump printed other text than $expected"
  status=1
fi
if [ "$rc" != "$want_rc" ]; then
  echo "jobdump exited with $rc, expected $want_rc"
  cat "$tmp/err.txt"
  status=1
fi
exit $status
