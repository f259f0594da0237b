#!/usr/bin/env bash
# Runs every benchmark program, each figure beside its baseline from the same run, and
# measures qinstool's memory on the 5000-page file and on a folder of 200,000 tiny files.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
# The window's benchmarks draw offscreen where there is no display.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
for program in "$build"/bin/qins_*_bench; do
    echo "== $(basename "$program")"
    "$program" --benchmark_counters_tabular=true
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
long="$scratch/long.qinl"
"$build"/bin/qins_write_bench_file "$long"
/usr/bin/time -f "qinstool info on the 5000-page file: %M KB resident at most" \
    "$build"/bin/qinstool info "$long" >/dev/null

# qinstool check of 200,000 tiny files: at most 64 MB and 10 MB for each worker.
"$build"/bin/qins_dataset_bench --tiny-folder "$scratch/tiny" 200000
cores=$(nproc)
for jobs in 1 "$cores"; do
    /usr/bin/time -f "qinstool check -j $jobs of 200000 tiny files: %M KB resident at most (limit $((64 + 10 * jobs)) MB), %e s" \
        "$build"/bin/qinstool check -q -j "$jobs" "$scratch/tiny"
done

# The Python module beside qinstool info, a numpy reader and qinstool stats, and the merge of
# 1000 kept censuses.
if ls "$build"/python/qins.*.so >/dev/null 2>&1; then
    echo "== the qins Python module"
    PYTHONPATH="$build/python" /usr/bin/python3 bench/python/python_bench.py "$build"
fi
