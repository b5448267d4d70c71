#!/usr/bin/env bash
# Runs the built jox as a user would (standard input closed) and checks what it
# prints on each stream and its exit code.
# Usage: jox_cli_test.sh <jox> <source dir> <case>
set -u
jox=$1
src=$2
case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$src"
export JOX_EDIR="$src/installation"
export JOX_TMP="$work"
# The toolkit wants a private runtime folder of its own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

run() {
  "$jox" "$@" </dev/null >"$work/out" 2>"$work/err"
  echo $? >"$work/rc"
}
# The viewer stays open on its main window: it is given five seconds and then
# stopped (exit code 124 means it was still running).
run_open() {
  timeout -s TERM 5 "$jox" "$@" </dev/null >"$work/out1" 2>"$work/err1"
  echo $? >"$work/rc"
  # the offscreen platform's own notice and the reader's file trace are not ours to check
  grep -v -e '^This plugin does not support' -e '^read ' "$work/err1" >"$work/err"
  grep -v -e '^read ' "$work/out1" >"$work/out"
}
fail() {
  echo "FAIL ($case): $*"
  echo "--- stdout"; cat "$work/out"
  echo "--- stderr"; cat "$work/err"
  echo "--- exit code $(cat "$work/rc")"
  exit 1
}
expect_rc() { [ "$(cat "$work/rc")" = "$1" ] || fail "exit code is not $1"; }
expect_out() { cmp -s "$work/out" <(printf '%b' "$1") || fail "standard output differs"; }
expect_err() { cmp -s "$work/err" <(printf '%b' "$1") || fail "standard error differs"; }

prompt='Hit <Enter> to continue>\n'

case $case in
help)
  run -help
  expect_rc 0
  [ "$(wc -l <"$work/out")" = 13 ] || fail "not 12 usage lines and the prompt"
  head -n 1 "$work/out" | grep -qx 'Usage:' || fail "no usage title"
  sed -n 12p "$work/out" | grep -qx '  -eNAME               : Name of element to open on startup' ||
    fail "usage does not end with the -e line"
  tail -n 1 "$work/out" | grep -qx 'Hit <Enter> to continue>' || fail "no prompt"
  ;;
version)
  run -version
  expect_rc 0
  expect_out "$prompt"
  os="$(uname -s) $(uname -r)"
  expect_err "\nKavro HXT++ Viewer System Version 8.2 for $os\nBuild number 81 was created on 29 Mar 2009 at 15:47:35\n"
  ;;
upper-help)
  run_open -HELP
  expect_rc 124
  expect_out ''
  expect_err ''
  ;;
missing-path)
  run_open /no/such
  expect_rc 124
  expect_out ''
  expect_err 'Illegal path /no/such \n'
  ;;
*)
  echo "unknown case $case"
  exit 2
  ;;
esac
