#!/usr/bin/env bash
# jobxml_test.sh <jobxml> <jobdump> <job folder | HXT++(X) file> [fail | <expected dump>]
#     Copies the job into a private folder (opening a job appends to its
#     misc/last_read), exports it with jobxml in inches and in millimetres and
#     dumps each document with jobdump: its step and step-and-repeat lines
#     must be those of the job's own dump. Each document read back and
#     exported again dumps as the document itself (what one export loses the
#     next one keeps), and carries the same attribute values. With an
#     expected dump, each document dumps as that
#     text but for its first line (the job's name).
#     A job folder's documents dump as the folder itself, whole, once both
#     dumps are brought to what the document carries (see whole()); the
#     dump's 0.0001 inch hides the moves of off-grid places in an inch
#     document (up to 5 units), which these jobs do not have.
#     With "fail" the copy's matrix gets a step column without its step's
#     folder: jobxml must exit with 1 and leave an older file at the output
#     path byte-identical, with nothing else beside it; a wrong call exits
#     with 2.
#     JOBXML_OVERLAY=<folder>: the folder's files are copied over the job's
#     copy first (the same paths replaced, others added).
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
if [ -n "${JOBXML_OVERLAY:-}" ]; then
  cp -R "$JOBXML_OVERLAY"/. "$src"/ || exit 1
fi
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

# whole <dump> <text layers>: the dump as far as the document carries it.
#   - Component layers have no row of their own in the document: the reader
#     adds them where the component data puts them, so their rows are listed
#     after the others, and row numbers are left out. Their features are drawn
#     from the packages, whose pins the document holds as outlines (a square
#     pin comes back a rectangle, a surface in place of an s pad): left out.
#   - Every step of the document holds EDA data, so an empty EDA record is
#     left out. Feature groups have no element in the document, and each pin
#     without a net comes back on a net of its own: the net and group counts
#     are left out.
#   - A text is written as the lines of its strokes: of the layers holding
#     texts in the folder (the <text layers> file, "step layer" a line) only
#     the pads, surfaces and arcs are compared.
#   - Notes, checklists and wheels are embedded files, which the reader
#     writes into its folder without reading them: left out (the test program
#     compares the files).
#   - A physical net point on no net has no net to be listed under: the
#     "no net" points and the point counts are left out.
whole() {
  awk -v textlyrs="$2" '
    BEGIN { while ((getline l < textlyrs) > 0) drop[l] = 1 }
    function flush_rows(  i) { for (i = 1; i <= ncomp; i++) print comp[i]; ncomp = 0 }
    /^[^ ]/ {
      if (inmatrix) flush_rows()
      inmatrix = ($1 == "matrix"); skip2 = 0; skip4 = 0; strokes = 0
      if ($1 == "step") step = $2
      skiptop = ($1 == "wheel")
      if (!skiptop) print
      next
    }
    skiptop { next }
    inmatrix && /^  row / {
      sub(/^  row [0-9]+ /, "  row ")
      last = ($0 ~ / components /) ? "comp" : "plain"
      if (last == "comp") comp[++ncomp] = $0
      else print
      next
    }
    inmatrix { if (last == "comp") comp[ncomp] = comp[ncomp] "\n" $0; else print; next }
    /^  [^ ]/ {
      skip2 = 0; skip4 = 0; strokes = 0
      if ($1 == "eda") {
        zero = 1
        for (i = 2; i <= NF; i++) if ($i ~ /^[0-9]+$/ && $i != 0) zero = 0
        if (zero) next
        sub(/ nets [0-9]+/, ""); sub(/ groups [0-9]+/, "")
      } else if ($1 == "layer" && $2 ~ /^comp_\+_/) {
        skip2 = 1; next
      } else if ($1 == "layer" && ((step " " $2) in drop)) {
        strokes = 1
        sub(/ lines [0-9]+/, ""); sub(/ texts [0-9]+/, ""); sub(/ negative [0-9]+/, "")
        print
        next
      } else if ($1 == "checklist") {
        skip2 = 1; next
      } else if ($1 == "netlist") {
        sub(/ points [0-9]+/, "")
      }
      print
      next
    }
    skip2 { next }
    /^    [^ ]/ {
      skip4 = ($0 == "    no net")
      if (skip4 || $1 == "note") next
      if (strokes && !($1 == "hist" && ($2 == "pads" || $2 == "surfaces" || $2 == "arcs"))) next
      print
      next
    }
    skip4 { next }
    { print }
    END { if (inmatrix) flush_rows() }
  ' "$1"
}
awk '/^step / { s = $2 } /^  layer / { for (i = 3; i < NF; i++) if ($i == "texts" && $(i + 1) > 0) print s " " $2 }' \
  "$tmp/job.txt" >"$tmp/text_layers.txt"
# atts <document>: the attribute values of the document (the dump shows
#   none), each with its step and its net or layer and in its order there;
#   those of the job's own definitions come before the embedded file that
#   defines them. Steps and nets may come back in another order.
atts() {
  awk '
    /<CAD_STEP / { step = $0; sub(/^ */, "", step); owner = ""; n = 0 }
    /<[A-Z_]+ (NAME|LYR_NAME) ?=/ { owner = $0; sub(/^ */, "", owner); n = 0 }
    /<(ATT |ATT_RESET)/ { line = $0; sub(/^ */, "", line); printf "%s | %s | %06d %s\n", step, owner, ++n, line }
  ' "$1" | sort
}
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
  if [ -d "$job" ] &&
    ! diff -u <(whole "$tmp/job.txt" "$tmp/text_layers.txt") <(whole "$tmp/doc.txt" "$tmp/text_layers.txt"); then
    echo "the $units document dumps other text than the job, beyond what the document cannot carry"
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
  if ! diff -u <(atts "$doc") <(atts "$again"); then
    echo "the $units document read back and exported again carries other attribute values"
    status=1
  fi
  rm -f "$again"
done
exit $status
