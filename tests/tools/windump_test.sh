#!/usr/bin/env bash
# Runs windump on a copy of the sample job with a command file and compares
# its output with the expected text beside the command file (same name,
# ".txt"). With WINDUMP_UPDATE=1 the expected text is written instead; with
# WINDUMP_PICTURES=<folder> the windows' pictures are kept there.
# Usage: windump_test.sh <windump> <source dir> <command file>
set -u
windump=$1
src=$2
cmd=$3
expected=${cmd%.cmd}.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/samples/demo" "$work/demo"
mkdir -p "$work/tmp" "$work/pictures"
mkdir -m 700 "$work/runtime"
export JOX_EDIR="$src/installation"
export JOX_TMP="$work/tmp"
export XDG_RUNTIME_DIR="$work/runtime"
pictures=${WINDUMP_PICTURES:-$work/pictures}
mkdir -p "$pictures"
cd "$work"
timeout -s TERM 90 "$windump" "$work/demo" "$cmd" "$pictures" </dev/null >"$work/out" 2>"$work/err"
rc=$?
if [ "$rc" != 0 ]; then
  echo "FAIL: windump ended with $rc"
  cat "$work/out" "$work/err"
  exit 1
fi
if [ "${WINDUMP_UPDATE:-0}" = 1 ]; then
  cp "$work/out" "$expected"
  exit 0
fi
if ! diff -u "$expected" "$work/out"; then
  echo "FAIL: the windows differ from $expected"
  exit 1
fi
ls "$pictures"/*.png >/dev/null 2>&1 || { echo "FAIL: no picture saved"; exit 1; }
