#!/usr/bin/env bash
# The page's icons are painted, not drawn by hand: tools/webicons writes the committed files byte
# for byte, so a change to the window's icon reaches the installed page too.
#   icons_test.sh WEBICONS ICONS_DIR
set -uo pipefail
webicons="$1" icons="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$webicons" "$out" || { echo "webicons failed"; exit 1; }
if ! diff -rq "$out" "$icons"; then
  echo "the committed icons differ from what tools/webicons writes; run it again: webicons app/web/icons"
  exit 1
fi
echo "webicons writes the committed icons"
