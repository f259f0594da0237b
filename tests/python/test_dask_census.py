import os
import subprocess
import sys
from pathlib import Path

import pytest

from samplefiles import Line, Page, write

EXAMPLE = Path(os.environ.get("QINS_SOURCE_DIR", Path(__file__).parents[2])) / "examples" / "dask_census.py"


@pytest.fixture
def larger_corpus(corpus):
    for n in range(30):
        pages = [Page(k, [[(k, n)] * (n + k)], [Line([0], [(bytes([0xB0, 0xA1 + n % 5]), [0])])])
                 for k in range(1, n % 4 + 2)]
        write(corpus / f"g{n:02}.qins", pages)
    return corpus


@pytest.mark.parametrize("form", [[], ["--format", "json", "--codes", "all"]])
def test_a_local_cluster_says_what_stats_says(larger_corpus, qinstool, form):
    expected = qinstool("stats", *form, larger_corpus)
    run = subprocess.run([sys.executable, str(EXAMPLE), str(larger_corpus), "--workers", "2",
                          "--batch", "4", *form], capture_output=True, text=True)
    assert run.stdout == expected.stdout, run.stderr
    assert run.returncode == expected.returncode == 2


# Debian's tornado is newer than its distributed expects.
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_a_running_scheduler_says_what_stats_says(larger_corpus, qinstool):
    from distributed import LocalCluster

    expected = qinstool("stats", "--codes", "all", larger_corpus)
    # The cluster another machine would run; its ports are whichever are free.
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, scheduler_port=0,
                      dashboard_address=None) as cluster:
        run = subprocess.run([sys.executable, str(EXAMPLE), str(larger_corpus), "--codes", "all",
                              "--scheduler", cluster.scheduler_address, "--batch", "7"],
                             capture_output=True, text=True)
    assert run.stdout == expected.stdout, run.stderr
    assert run.returncode == expected.returncode
