#!/bin/sh
# Peak resident memory and time of `qinstool export --format jsonl` of one long file and of a
# corpus of 1,600 files of 1.8 MB of JSON each, beside `qinstool check` of the same files (the
# engine reading them, the floor of any export) in the same run; with EARLIER, a qinstool built
# before, the same exports by it. Peaks are the largest of RUNS runs, times their median.
# Usage: bench/dataset/export-memory.sh BUILD_DIR [RUNS] [EARLIER]
set -eu
build=$1
runs=${2:-5}
earlier=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/qins_write_bench_file" "$work/5k.qinl"
# 5000 pages four times over: the reader keeps the first 10,000, the most a file may have; and
# 1,600 files of the first 158 pages, 1.8 MB of JSON each.
python3 - "$work/5k.qinl" "$work/long.qinl" "$work/corpus" <<'PY'
import os, sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data[:54] + data[54:] * 4)
page = (len(data) - 54) // 5000
os.mkdir(sys.argv[3])
for i in range(1600):
    open(os.path.join(sys.argv[3], "f%04d.qinl" % i), "wb").write(data[:54 + 158 * page])
PY
measure() {
    best_rss=0
    times=""
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%M %e" -o "$work/time" "$@" >/dev/null 2>&1 || true
        read -r rss wall <<EOF2
$(tail -n 1 "$work/time")
EOF2
        [ "$rss" -gt "$best_rss" ] && best_rss=$rss
        times="$times $wall"
    done
    median=$(printf '%s\n' $times | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
    echo "$best_rss $median"
}
report() {
    what=$1
    shift
    set -- $(measure "$@")
    echo "$what: peak RSS $(( $1 / 1024 )) MB, median $2 s"
}
for input in long.qinl corpus; do
    for jobs in 1 $(nproc); do
        report "$input check  -j $jobs" "$build/bin/qinstool" check "$work/$input" -j "$jobs"
        report "$input export -j $jobs" "$build/bin/qinstool" export "$work/$input" \
            --format jsonl -o "$work/out.jsonl" -j "$jobs"
        echo "  $(( $(stat -c %s "$work/out.jsonl") / 1048576 )) MB written"
        if [ -n "$earlier" ]; then
            report "$input export -j $jobs, earlier" "$earlier" export "$work/$input" \
                --format jsonl -o "$work/out.jsonl" -j "$jobs"
        fi
    done
done
