import os
import subprocess
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))

from samplefiles import QINL, QINS, Line, Page, write  # noqa: E402


@pytest.fixture
def qinstool():
    """Runs qinstool with arguments; the completed process, its output as text."""
    program = os.environ.get("QINSTOOL", "qinstool")

    def run(*args):
        return subprocess.run([program, *map(str, args)], capture_output=True, text=True)

    return run


def two_pages():
    """A page with characters, one of them undecodable and one of first byte 0, then a page
    with a stroke of no points."""
    first = Page(
        number=7,
        strokes=[[(0, 0), (100, -50), (200, 0)], [(-32768, 32767), (5, 5)], [(30, 40)]],
        lines=[Line([0, 1], [(b"\xb0\xa1", [0]), (b"\xff\xff", [1]), (b"\x00\x41", [])]),
               Line([2], [(b"AB", [2, 0])])],
    )
    second = Page(number=8, strokes=[[(1, 2)], [], [(3, 4), (5, 6)]], lines=[])
    return [first, second]


@pytest.fixture
def sample(tmp_path):
    return write(tmp_path / "two.qins", two_pages())


@pytest.fixture
def corpus(tmp_path):
    """A folder of sound, damaged and unreadable files of both kinds."""
    folder = tmp_path / "corpus"
    folder.mkdir()
    pages = two_pages()
    write(folder / "a.qins", pages)
    write(folder / "b.qinl", [Page(3, [[(1, 1), (2, 2)]], [Line([0])])], kind=QINL)
    whole = (folder / "a.qins").read_bytes()
    (folder / "c-cut.qins").write_bytes(whole[:-3])
    (folder / "d-empty.qins").write_bytes(b"")
    (folder / "e-sub.qins").mkdir()
    write(folder / "f.QINS", pages * 3)
    return folder
