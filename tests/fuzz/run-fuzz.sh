#!/usr/bin/env bash
# A regression run of one fuzz target: a fixed number of inputs, seeded, over a copy of its seeds (files,
# or every file of a folder), so the seeds themselves stay as they are. A crash is kept as
# fuzz-crash-<target>-* in the working folder and fails the run.
#   run-fuzz.sh TARGET RUNS SEED...
set -euo pipefail
target=$1 runs=$2
shift 2
work=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$work" "$log"' EXIT
for seed in "$@"; do
  if [ -d "$seed" ]; then
    find "$seed" -maxdepth 1 -type f -exec cp {} "$work/" \;
  else
    cp "$seed" "$work/"
  fi
done
status=0
"$target" -runs="$runs" -seed=1 -print_final_stats=1 \
  -artifact_prefix="$PWD/fuzz-crash-$(basename "$target")-" "$work" >"$log" 2>&1 || status=$?
grep -v '^#[0-9]' "$log" || true  # the progress lines are left out
exit "$status"
