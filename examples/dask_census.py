#!/usr/bin/env python3
"""The census of `qinstool stats` over a folder of sample files, taken on a Dask cluster.

    dask_census.py FOLDER [--scheduler ADDRESS] [-r] [--batch N] [--format text|json]
                   [--codes N|all] [--partial] [--workers N]

Lists the files, splits them into batches, takes each batch's census with qins.census on
the workers and adds the parts up: it prints exactly what `qinstool stats FOLDER` prints,
and exits with its status. Without --scheduler it starts a cluster of worker processes on
this machine; with it, the workers of that scheduler must see FOLDER at the same path
(shared storage). See docs/cluster.md.
"""
import argparse
import os
import sys

from distributed import Client, LocalCluster

import qins


def census_of(paths, jobs):
    """One batch, on a worker: every path a file, as qins.find listed it."""
    return qins.census(paths, jobs=jobs, files_only=True)


def batches(files, size):
    return [files[i:i + size] for i in range(0, len(files), size)]


def take_census(client, files, batch, jobs):
    futures = client.map(census_of, batches(files, batch), jobs=jobs, pure=False)
    # The parts add up in any order; gather waits for every one of them.
    return sum(client.gather(futures), qins.Census())


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", help="a folder of .qins and .qinl files (or one file)")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="a running scheduler, such as tcp://head:8786")
    parser.add_argument("-r", "--recursive", action="store_true", help="also sub-folders")
    parser.add_argument("--batch", type=int, default=64, metavar="N",
                        help="files to a task (default 64)")
    parser.add_argument("--workers", type=int, default=None, metavar="N",
                        help="worker processes of the local cluster (default: one a core)")
    parser.add_argument("--format", choices=["text", "json"], default="text")
    parser.add_argument("--codes", default="20", metavar="N|all",
                        help="how many codes to list (default 20)")
    parser.add_argument("--partial", action="store_true",
                        help="print the census whole, for qinstool stats --merge")
    options = parser.parse_args()
    if options.batch < 1:
        parser.error("--batch takes a number of at least 1")
    if options.codes != "all" and not options.codes.isdigit():
        parser.error("--codes takes a number or all")
    return options


def main():
    options = arguments()
    files = qins.find(options.folder, recursive=options.recursive)
    if options.scheduler:
        # One task at a time on each worker process, each reading with all its machine's cores.
        with Client(options.scheduler) as client:
            census = take_census(client, files, options.batch, jobs=None)
    else:
        workers = options.workers or os.cpu_count() or 1
        # No fixed port: the scheduler and the workers take free ones, and no dashboard.
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                          scheduler_port=0, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            jobs = max(1, (os.cpu_count() or 1) // workers)
            census = take_census(client, files, options.batch, jobs=jobs)
    codes = None if options.codes == "all" else int(options.codes)
    if options.partial:
        sys.stdout.write(census.partial())
    elif options.format == "json":
        sys.stdout.write(census.json(codes=codes))
    else:
        sys.stdout.write(census.text(codes=codes))
    return census.exit_status


if __name__ == "__main__":
    sys.exit(main())
