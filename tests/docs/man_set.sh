#!/usr/bin/env bash
# Sets each man page as man-db sets an installed one (preconv, then groff
# with every warning on; -mja for the Japanese pages) and fails on any
# warning, which a reader sees as a gap or a broken line.
#
#   tests/docs/man_set.sh PAGE...
set -uo pipefail
status=0
for page in "$@"; do
  case $page in
    */ja/*) macros=(-mja -mandoc) ;;
    *) macros=(-mandoc) ;;
  esac
  warnings=$(preconv "$page" | groff "${macros[@]}" -Tutf8 -ww -z 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: groff warns:" >&2
    echo "$warnings" >&2
    status=1
  fi
done
exit $status
