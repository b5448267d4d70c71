#!/usr/bin/env bash
# cop_run_dcont_test.sh <cop_run> <dump> <expected>
#     Runs cop_run --dcont on the dump: it must exit with 0 and print the
#     expected text's islands and holes, and an area within a thousandth of the
#     expected one (the graph works in doubles, the exact engine in units).
set -u
cop_run=$1 dump=$2 expected=$3
got=$("$cop_run" --dcont "$dump") || { echo "cop_run --dcont exited with $?"; echo "$got"; exit 1; }
for key in islands holes; do
  want=$(grep "^$key " "$expected") have=$(echo "$got" | grep "^$key ")
  if [ "$want" != "$have" ]; then
    echo "expected: $want"; echo "got: $have"; exit 1
  fi
done
want=$(grep '^area ' "$expected" | cut -d' ' -f2) have=$(echo "$got" | grep '^area ' | cut -d' ' -f2)
if [ -z "$have" ] || ! awk -v w="$want" -v h="$have" 'BEGIN { d = w - h; if (d < 0) d = -d; exit !(d <= w / 1000 + 1) }'; then
  echo "expected area $want, got ${have:-none}"; exit 1
fi
