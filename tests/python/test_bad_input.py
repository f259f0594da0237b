import errno
import json
import os

import pytest

import qins
from samplefiles import Line, Page, encode, header, page_record, write


def damage_by_page(qinstool, path):
    """What qinstool check says of each damaged page of the file: {page: (fault, offset, detail)}."""
    run = qinstool("check", "--format", "jsonl", path)
    [result] = [json.loads(line) for line in run.stdout.splitlines()]
    return {f["page"]: (f["fault"], f["offset"], f["detail"]) for f in result["faults"]}


def damaged_files():
    sound = Page(1, [[(1, 2), (3, 4)], [(5, 6)]], [Line([0, 1], [(b"\xb0\xa1", [1])])])
    whole = encode([sound, sound])
    first_end = 54 + len(page_record(sound))
    return {
        # Cut inside the second page's points, and inside the first page's lines.
        "cut-in-points": whole[: first_end + 20],
        "cut-in-lines": whole[: first_end - 5],
        "bad-stroke-index": encode([Page(1, [[(1, 1)]], [Line([0, 5, -1], [(b"AB", [9])])])]),
        "negative-count": header() + page_record(Page(2)) + bytes.fromhex("4547415003000000feffffff"),
    }


@pytest.mark.parametrize("name", damaged_files().keys())
def test_damaged_pages_come_through_as_check_names_them(tmp_path, qinstool, name):
    path = tmp_path / f"{name}.qins"
    path.write_bytes(damaged_files()[name])
    with qins.open(path) as f:
        pages = list(f)
    found = {p.position: p.damage for p in pages if p.damage}
    assert found, "the file is damaged"
    assert found == damage_by_page(qinstool, path)


def test_what_a_damaged_page_kept(tmp_path):
    path = tmp_path / "bad.qins"
    path.write_bytes(damaged_files()["bad-stroke-index"])
    with qins.open(path) as f:
        page = f[0]
    assert page.damage[0] == "bad-stroke-index"
    assert page.lines[0].strokes.tolist() == [0] and page.lines[0].chars[0].strokes.tolist() == []


def unopenable(tmp_path):
    fifo = tmp_path / "fifo.qins"
    os.mkfifo(fifo)
    folder = tmp_path / "folder.qins"
    folder.mkdir()
    short = tmp_path / "short.qins"
    short.write_bytes(header()[:30])
    long_header = tmp_path / "long.qins"
    long_header.write_bytes((600).to_bytes(4, "little") + bytes(700))
    return [
        (tmp_path / "missing.qins", FileNotFoundError, errno.ENOENT),
        (folder, IsADirectoryError, errno.EISDIR),
        (fifo, qins.SampleFileError, errno.EINVAL),
        ("/dev/null", qins.SampleFileError, errno.EINVAL),
        (short, qins.SampleFileError, errno.EINVAL),
        (long_header, qins.SampleFileError, errno.EINVAL),
    ]


def test_files_that_cannot_be_opened(tmp_path, qinstool):
    cases = unopenable(tmp_path)
    # check lists the folder's entries (the sub-folder among them) and takes the others as named.
    said = qinstool("check", tmp_path, tmp_path / "missing.qins", "/dev/null").stdout.splitlines()
    for path, error, number in cases:
        with pytest.raises(error) as raised:
            qins.open(path)
        assert raised.value.errno == number, path
        assert raised.value.filename == str(path)
        assert f"{path}: cannot open: {raised.value.strerror}" in said


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_a_file_without_permission(tmp_path):
    path = write(tmp_path / "secret.qins", [Page()])
    path.chmod(0)
    with pytest.raises(PermissionError) as raised:
        qins.open(path)
    assert raised.value.filename == str(path)


def test_undecodable_path(tmp_path):
    name = os.fsdecode(b"\xff\xfe.qins")
    path = write(tmp_path / name, [Page(4)])
    with qins.open(path) as f:
        assert f.path == str(path) and f[0].number == 4
    [result] = qins.check(tmp_path)
    assert result.path == str(path)


def test_a_file_that_changes_under_its_pages(tmp_path):
    # Pages larger than the reader's buffer, so that reading on goes to the file again.
    pages = [Page(n, [[(n, k) for k in range(10000)]]) for n in range(1, 5)]
    path = write(tmp_path / "changing.qins", pages)
    with qins.open(path) as f:
        held = [f[0], f[1]]
        views = [p.points for p in held]
        # Rewritten shorter, then with other content: what was read stays as it was read.
        path.write_bytes(encode(pages[:1]))
        cut = f[1]
        with pytest.raises(IndexError):
            f[2]  # the file ends with the page cut short now
        path.write_bytes(encode([Page(99, [[(7, 7)] * 50])] * 6))
        again = f[0]
    assert [p.number for p in held] == [1, 2]
    assert [v[:, 0].max() for v in views] == [1, 2] and views[1][9999].tolist() == [2, 9999]
    assert cut.damage[0] == "cut-short" and cut.position == 2
    assert again.position == 1
