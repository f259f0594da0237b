#!/usr/bin/env python3
"""The qins module beside its baselines, each figure measured in the same run (the median of
interleaved repetitions):

- every page of the 5000-page file read from Python, touching every page's points, beside
  `qinstool info` of the same file (target: at most 1.5 times) and beside the numpy.frombuffer
  reader of numpy_reader.py (target: at least 10 times faster);
- qins.census of a folder beside `qinstool stats` of it, on the same number of workers
  (target: at most 1.2 times);
- `qinstool stats --merge` of 1,000 parts (target: under a second), beside reading the same
  bytes with cat.

usage: python_bench.py BUILD_DIR   (with BUILD_DIR/python on PYTHONPATH)
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import qins
from numpy_reader import read_pages

REPEATS = 5


def seconds(action):
    start = time.perf_counter()
    action()
    return time.perf_counter() - start


def medians(actions):
    """The median time of each action, the actions taking turns so that a noisy moment
    weighs on all of them alike."""
    times = {name: [] for name in actions}
    for _ in range(REPEATS):
        for name, action in actions.items():
            times[name].append(seconds(action))
    return {name: statistics.median(t) for name, t in times.items()}


def run(*args):
    subprocess.run([str(a) for a in args], check=False, stdout=subprocess.DEVNULL)


def read_with_qins(path):
    rows = 0
    with qins.open(path) as f:
        for page in f:
            rows += page.points.shape[0]
    return rows


def read_with_numpy(path):
    return sum(points.shape[0] for _, points, _, _ in read_pages(path))


def say(what, figure, baseline_name, baseline, target):
    print(f"{what}: {figure * 1000:9.1f} ms   {baseline_name}: {baseline * 1000:9.1f} ms"
          f"   ratio {figure / baseline:6.2f}   ({target})")


def bench_reading(build, scratch):
    long = scratch / "long.qinl"
    run(build / "bin" / "qins_write_bench_file", long)
    assert read_with_qins(long) == read_with_numpy(long)
    qinstool = build / "bin" / "qinstool"
    times = medians({
        "qins": lambda: read_with_qins(long),
        "info": lambda: run(qinstool, "info", long),
        "numpy": lambda: read_with_numpy(long),
    })
    print(f"== reading every page of the 5000-page file ({long.stat().st_size / 1e6:.0f} MB)")
    say("qins from Python", times["qins"], "qinstool info", times["info"], "target <= 1.5")
    print(f"numpy.frombuffer reader: {times['numpy'] * 1000:9.1f} ms   qins is "
          f"{times['numpy'] / times['qins']:.1f} times faster (target >= 10)")
    return long


def split_into_files(long, folder, copies=4, pages_per_file=50):
    """The long file's pages as files of a few pages each, with the same header, copies times
    over."""
    folder.mkdir()
    data = long.read_bytes()
    with qins.open(long) as f:
        offsets = [page.offset for page in f] + [len(data)]
    header = data[:offsets[0]]
    for copy in range(copies):
        for n, first in enumerate(range(0, len(offsets) - 1, pages_per_file)):
            last = min(first + pages_per_file, len(offsets) - 1)
            part = header + data[offsets[first]:offsets[last]]
            (folder / f"part-{copy}-{n:03}.qinl").write_bytes(part)


def bench_census(build, scratch, long):
    folder = scratch / "corpus"
    split_into_files(long, folder)
    for sample in (Path(__file__).parents[2] / "samples").glob("*.qin?"):
        (folder / sample.name).write_bytes(sample.read_bytes())
    qinstool = build / "bin" / "qinstool"
    cores = os.cpu_count() or 1
    print(f"== census of {len(list(folder.iterdir()))} files")
    for jobs in sorted({2, cores}):
        expected = subprocess.run([qinstool, "stats", "-j", str(jobs), folder],
                                  capture_output=True, text=True).stdout
        assert qins.census(folder, jobs=jobs).text() == expected
        times = medians({
            "census": lambda: qins.census(folder, jobs=jobs).text(),
            "stats": lambda: run(qinstool, "stats", "-j", jobs, folder),
        })
        say(f"qins.census, {jobs:2} workers", times["census"], "qinstool stats", times["stats"],
            "target <= 1.2")


# How many values each histogram of a part of a large corpus has seen.
LARGE_SPREADS = {"pages_per_file": 100, "strokes_per_char": 40, "points_per_stroke": 400,
                 "chars_per_line": 60, "box_width": 800, "box_height": 800}


def qins_pairs(counts):
    """A flat list of values and counts as a part holds it: each value but the first as its
    distance from the one before."""
    values = sorted(counts)
    steps = [values[0]] + [b - a for a, b in zip(values, values[1:])]
    return [v for step, value in zip(steps, values) for v in (step, counts[value])]


def large_part():
    """The part of a large corpus: seven thousand codes (all of GB2312), wide histograms,
    counts of six and seven digits."""
    part = json.loads(qins.Census().partial())
    def pairs(values):
        return qins_pairs({value: 1000 + 997 * value % 999983 for value in values})
    part["codes"] = pairs(range(0xB0A1, 0xB0A1 + 7000))
    for name, width in LARGE_SPREADS.items():
        part["histograms"][name] = pairs(range(1, width + 1))
    part["by_kind"]["qins"].update(files=10, pages=100)
    part["statuses"]["sound"] = 10
    return json.dumps(part)


def bench_merge(build, scratch):
    qinstool = build / "bin" / "qinstool"
    samples = Path(__file__).parents[2] / "samples"
    small = [qins.census(sample).partial() for sample in sorted(samples.glob("*.qin?"))]
    kinds = {"sample-sized": small, "of 7000 codes": [large_part()]}
    print("== stats --merge of 1000 parts")
    for name, texts in kinds.items():
        folder = scratch / f"parts {name}"
        folder.mkdir()
        paths = []
        for n in range(1000):
            path = folder / f"{n:04}.json"
            path.write_text(texts[n % len(texts)])
            paths.append(path)
        size = sum(p.stat().st_size for p in paths)
        cores = os.cpu_count() or 1
        times = medians({
            **{jobs: (lambda j=jobs: run(qinstool, "stats", "-j", j, "--merge", *paths))
               for jobs in sorted({2, cores})},
            "cat": lambda: run("cat", *paths),
        })
        print(f"parts {name} ({size / 1e6:.1f} MB), cat of them: {times['cat'] * 1000:6.1f} ms")
        for jobs in sorted({2, cores}):
            print(f"  stats --merge -j {jobs:2}: {times[jobs] * 1000:7.1f} ms (target < 1000 ms)")


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    with tempfile.TemporaryDirectory() as folder:
        scratch = Path(folder)
        long = bench_reading(build, scratch)
        bench_census(build, scratch, long)
        bench_merge(build, scratch)


if __name__ == "__main__":
    main()
