#!/usr/bin/env bash
# samples_check.sh <source dir> <state file> before|after
#     Keeps the checkout's samples/ out of the tests' reach: "before" notes a
#     checksum of every file below samples/, "after" (once every test has run)
#     compares and names what changed. Tests open copies of the sample job,
#     since opening a job appends to its misc/last_read.
set -u
src=$1 state=$2 step=$3
sums() {
  (cd "$src/samples" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
case $step in
before)
  sums >"$state" || exit 1
  ;;
after)
  if [ ! -f "$state" ]; then
    echo "no checksums noted before the tests ran"
    exit 1
  fi
  if ! sums | diff -u "$state" - ; then
    echo "the tests changed files below $src/samples"
    git -C "$src" status --porcelain -- samples 2>/dev/null
    exit 1
  fi
  ;;
*)
  echo "usage: $0 <source dir> <state file> before|after"
  exit 2
  ;;
esac
