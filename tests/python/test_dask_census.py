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
