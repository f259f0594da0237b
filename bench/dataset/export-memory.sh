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
# 1,600 files of one page of 1,750 strokes of 100 points, 1.8 MB of JSON each.
python3 - "$work/5k.qinl" "$work/long.qinl" "$work/corpus" <<'PY'
import os, struct, sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data[:54] + data[54:] * 4)
# The points of the first page's strokes (100 strokes of 10 points, after its 12 bytes of
# lead, number and stroke count), ten strokes to a stroke of 100 points.
points = b"".join(data[54 + 12 + 42 * s + 2:54 + 12 + 42 * (s + 1)] for s in range(100))
strokes = [struct.pack("<h", 100) + points[400 * k:400 * (k + 1)] for k in range(10)]
page = struct.pack("<iii", 0, 1, 1750) + b"".join(strokes[k % 10] for k in range(1750))
one = data[:54] + page + struct.pack("<h", 0)
os.mkdir(sys.argv[3])
for i in range(1600):
    open(os.path.join(sys.argv[3], "f%04d.qinl" % i), "wb").write(one)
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
# The exports go to standard output, thrown away: gigabytes written to the disk would measure
# the disk.
for input in long.qinl corpus; do
    echo "$input: $(( $("$build/bin/qinstool" export "$work/$input" --format jsonl -q | wc -c) \
        / 1048576 )) MB of JSON Lines"
    # One worker, one for each core, and no -j: as many as the cores the process may run on.
    for jobs in "-j 1" "-j $(nproc)" ""; do
        label=${jobs:-"all cores"}
        report "$input check  $label" "$build/bin/qinstool" check "$work/$input" $jobs
        report "$input export $label" "$build/bin/qinstool" export "$work/$input" \
            --format jsonl $jobs
        if [ -n "$earlier" ]; then
            report "$input export $label, earlier" "$earlier" export "$work/$input" \
                --format jsonl $jobs
        fi
    done
done
