#!/usr/bin/env bash
# The level files are the generator's output, not hand edits: running it again (with the measured
# budgets and targets it is built with) writes the committed files byte for byte.
#   regenerate_test.sh LEVELGEN LEVELS_DIR
set -uo pipefail
levelgen="$1" levels="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$levelgen" --out "$out" || { echo "levelgen failed"; exit 1; }
if ! diff -rq "$out" "$levels"; then
  echo "the committed levels differ from what tools/levelgen writes; run it again: levelgen --out assets/levels"
  exit 1
fi
echo "levelgen writes the committed levels"
