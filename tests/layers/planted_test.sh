#!/usr/bin/env bash
# The layer check on a small tree with wrong includes planted in it (planted/): it must fail and
# name each of them, and nothing in planted/game/scenes/Fine.cpp, whose includes all point down.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$("$here/../../scripts/check-layers" "$here/planted")"
rc=$?
if [ "$rc" -ne 1 ]; then
  echo "check-layers exited $rc on the planted tree, not 1:"
  echo "$out"
  exit 1
fi
diff <(echo "$out") "$here/planted.expected" || exit 1
echo "check-layers names each planted include and nothing else"
