#!/bin/bash
# errs_check.sh <source folder> <catalogue folder>
#     Checks the error catalogue against the code: every status number the
#     code defines or raises (errs_statuses.sh) has a text, in the file of the
#     module whose page holds it (errs_modules.txt); every entry of the
#     catalogue lies on a page of its own file's module, once. Prints each
#     fault and ends with 1 when there is one.
set -eu
src=$1
errs=$2
here=$(cd "$(dirname "$0")" && pwd)
list=$(mktemp)
trap 'rm -f "$list"' EXIT
"$here/errs_statuses.sh" "$src" > "$list"
awk -v modules="$here/errs_modules.txt" -v errs="$errs" -v list="$list" '
  function fault(text) { print text; bad = 1 }
  BEGIN {
    while ((getline l < modules) > 0)
      if (l !~ /^#/ && split(l, w, " ") == 2)
        page_mod[w[1] + 0] = w[2]
    # the catalogue files, as the loader reads them: "$<number> <text>"
    cmd = "cd \"" errs "\" && ls -1 | grep \"errs$\" | LC_ALL=C sort"
    while ((cmd | getline f) > 0) {
      mod = f; sub(/\.[^.]*$/, "", mod)
      path = errs "/" f
      while ((getline l < path) > 0) {
        if (l !~ /^[ \t]*\$[0-9]/)
          continue
        n = l; sub(/^[ \t]*\$/, "", n); text = n
        sub(/[^0-9].*$/, "", n); n += 0
        sub(/^[0-9]+[ \t]?/, "", text)
        if (text ~ /^[ \t\r]*$/)
          fault(f ": " n " has no text")
        if (n in text_mod)
          fault(f ": " n " is also in " text_mod[n] ".errs")
        text_mod[n] = mod
        p = int(n / 500) * 500
        if (!(p in page_mod))
          fault(f ": " n " lies on no module page")
        else if (page_mod[p] != mod)
          fault(f ": " n " belongs on the page of " page_mod[p])
      }
      close(path)
    }
    close(cmd)
    while ((getline l < list) > 0) {
      split(l, w, " ")
      n = w[1] + 0
      if (n in seen)
        continue
      seen[n] = 1
      p = int(n / 500) * 500
      if (!(p in page_mod))
        fault(n " (" w[3] ") lies on no module page")
      else if (!(n in text_mod))
        fault(n " (" w[3] ") has no text in " page_mod[p] ".errs")
    }
    if (!bad)
      printf "%d statuses of the code, each with its text on its module page\n", length(seen)
    exit bad
  }'
