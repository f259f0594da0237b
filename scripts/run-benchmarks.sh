#!/usr/bin/env bash
# Runs every benchmark program, each figure beside its baseline from the same run, and
# measures qinstool's memory on the 5000-page file.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
for program in "$build"/bin/qins_*_bench; do
    echo "== $(basename "$program")"
    "$program" --benchmark_counters_tabular=true
done
long=$(mktemp --suffix=.qinl)
trap 'rm -f "$long"' EXIT
"$build"/bin/qins_write_bench_file "$long"
/usr/bin/time -f "qinstool info on the 5000-page file: %M KB resident at most" \
    "$build"/bin/qinstool info "$long" >/dev/null
