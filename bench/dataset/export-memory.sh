#!/bin/sh
# Peak resident memory and time of `qinstool export --format jsonl` of one long file, beside
# `qinstool check` of the same file (the engine reading it, the floor of any export) in the
# same run. Usage: bench/dataset/export-memory.sh BUILD_DIR [RUNS]
set -eu
build=$1
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/qins_write_bench_file" "$work/5k.qinl"
# 5000 pages four times over: the reader keeps the first 10,000, the most a file may have.
python3 - "$work/5k.qinl" "$work/long.qinl" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data[:54] + data[54:] * 4)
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
for jobs in 1 $(nproc); do
    set -- $(measure "$build/bin/qinstool" check "$work/long.qinl" -j "$jobs")
    echo "check  -j $jobs: peak RSS $(( $1 / 1024 )) MB, median $2 s"
    set -- $(measure "$build/bin/qinstool" export "$work/long.qinl" --format jsonl \
        -o "$work/out.jsonl" -j "$jobs")
    size=$(stat -c %s "$work/out.jsonl")
    echo "export -j $jobs: peak RSS $(( $1 / 1024 )) MB, median $2 s," \
         "$(( size / 1048576 )) MB written"
done
