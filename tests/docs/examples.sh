#!/usr/bin/env bash
# Each example NUBO.DAT is its NUBO.txt made by the README's conversion
# (Shift-JIS, CR LF, an end mark), and lints clean; nubocheck convert makes
# the same bytes but for the end mark's CR LF, as the documents say.
#
#   examples.sh NUBOCHECK EXAMPLES_DIR
set -euo pipefail
nubocheck=$1
failed=0 passed=0
for text in "$2"/*/NUBO.txt; do
  folder=$(dirname "$text")
  made=$(mktemp)
  trap 'rm -f "$made" "${converted:-}"' EXIT
  awk 'NR == 1 { sub(/^\xEF\xBB\xBF/, "") } { sub(/\r$/, ""); printf "%s\r\n", $0 } END { printf "\032\r\n" }' \
    "$text" | iconv -f UTF-8 -t CP932 >"$made"
  converted=$(mktemp)
  { "$nubocheck" convert --to-dat "$text" && printf '\r\n'; } >"$converted" || true
  if cmp "$made" "$folder/NUBO.DAT" && cmp "$converted" "$made" && "$nubocheck" lint "$folder/NUBO.DAT"; then
    passed=$((passed + 1))
  else
    echo "$folder/NUBO.DAT: not what its NUBO.txt converts to (by awk and iconv, or by nubocheck convert), or not clean"
    failed=$((failed + 1))
  fi
  rm -f "$made" "$converted"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
