#!/usr/bin/env bash
# Runs jobshot on a copy of a job. Case "picture": the sample job's pcb with
# top and drill must match tests/data/edt/expected/jobshot_demo.png
# (JOBSHOT_UPDATE=1 writes it instead); case "comps": the sample's pcb with
# comp_+_top and comp_+_bot must match jobshot_demo_comps.png; case "rout":
# the rout test job's pcb with its chained rout layer (chains and compensated
# paths shown) must match jobshot_rout.png; case "unknown_layer": a layer the
# step lacks ends with exit code 1 and the status 126002.
# Usage: jobshot_test.sh <jobshot> <pngcmp> <source dir> <case>
set -u
jobshot=$1
pngcmp=$2
src=$3
case=$4
expected="$src/tests/data/edt/expected/jobshot_demo.png"
job_src="$src/samples/demo"
job=demo
layers=top,drill
if [ "$case" = rout ]; then
  expected="$src/tests/data/edt/expected/jobshot_rout.png"
  job_src="$src/tests/data/dml/jobs/rout"
  job=rout
  layers=rout
elif [ "$case" = comps ]; then
  expected="$src/tests/data/edt/expected/jobshot_demo_comps.png"
  layers=comp_+_top,comp_+_bot
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$job_src" "$work/$job"
mkdir -p "$work/home"
export KAVRO_HOME="$work/home"
mkdir -p "$work/tmp"
mkdir -m 700 "$work/runtime"
export JOX_EDIR="$src/installation"
export JOX_TMP="$work/tmp"
export XDG_RUNTIME_DIR="$work/runtime"
cd "$work"
if [ "$case" = unknown_layer ]; then
  timeout -s TERM 90 "$jobshot" "$work/demo" pcb nosuch,top "$work/out.png" </dev/null >"$work/out" 2>"$work/err"
  rc=$?
  if [ "$rc" != 1 ] || ! grep -q "status 126002" "$work/err"; then
    echo "FAIL: expected exit code 1 and status 126002, got $rc"
    cat "$work/out" "$work/err"
    exit 1
  fi
  exit 0
fi
timeout -s TERM 90 "$jobshot" "$work/$job" pcb "$layers" "$work/out.png" </dev/null >"$work/out" 2>"$work/err"
rc=$?
if [ "$rc" != 0 ]; then
  echo "FAIL: jobshot ended with $rc"
  cat "$work/out" "$work/err"
  exit 1
fi
if [ "${JOBSHOT_UPDATE:-0}" = 1 ]; then
  mkdir -p "$(dirname "$expected")"
  cp "$work/out.png" "$expected"
  exit 0
fi
"$pngcmp" "$work/out.png" "$expected" || { echo "FAIL: the picture differs from $expected"; exit 1; }
