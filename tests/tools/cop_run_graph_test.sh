#!/usr/bin/env bash
# cop_run_graph_test.sh <cop_run> <dump> <expected>
#     Runs cop_run --graph on the dump: it must exit with 0 and print the
#     expected text's islands, holes and area lines.
set -u
cop_run=$1 dump=$2 expected=$3
got=$("$cop_run" --graph "$dump") || { echo "cop_run --graph exited with $?"; echo "$got"; exit 1; }
want=$(grep -v '^edges ' "$expected")
if [ "$got" != "$want" ]; then
  echo "expected:"; echo "$want"; echo "got:"; echo "$got"
  exit 1
fi
