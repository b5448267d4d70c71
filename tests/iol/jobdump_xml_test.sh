#!/usr/bin/env bash
# jobdump_xml_test.sh <jobdump> <HXT++(X) file> <expected text> [<expected text of the saved job>]
#     Converts the file into a job with jobdump, saving the job into a private
#     folder, and compares what it prints with the expected text; then dumps
#     the saved job folder and expects the second text (the same text when
#     none is given: a pad the file turns by -90 degrees carries a rotated
#     symbol, which the features file keeps as a quarter turn).
set -u
tool=$1 file=$2 expected=$3 expected_saved=${4:-$3}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0
if ! JOX_TMP="$tmp" CORSANE_TMP="$tmp" "$tool" "$file" "$tmp" >"$tmp/out.txt" 2>"$tmp/err.txt"; then
  echo "jobdump failed on $file"
  cat "$tmp/out.txt" "$tmp/err.txt"
  exit 1
fi
if ! diff -u "$expected" "$tmp/out.txt"; then
  echo "jobdump printed other text than $expected for the file"
  status=1
fi
name=$(basename "$file" .xml)
if [ ! -d "$tmp/$name" ]; then
  echo "the job was not saved into $tmp/$name"
  exit 1
fi
if ! CORSANE_TMP="$tmp" "$tool" "$tmp/$name" >"$tmp/saved.txt" 2>"$tmp/err2.txt"; then
  echo "jobdump failed on the saved job"
  cat "$tmp/saved.txt" "$tmp/err2.txt"
  status=1
fi
if ! diff -u "$expected_saved" "$tmp/saved.txt"; then
  echo "the saved job prints other text than the file"
  status=1
fi
leftover=$(find "$tmp" -maxdepth 1 -name 'tmp_view_job*' -o -maxdepth 1 -name 'hxtx_*' | head -1)
if [ -n "$leftover" ]; then
  echo "temporary folder left behind: $leftover"
  status=1
fi
exit $status
