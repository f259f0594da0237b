import gc

import numpy as np
import pytest

import qins
from samplefiles import QINL, Line, Page, write


def test_a_page_as_stored(sample):
    with qins.open(sample) as f:
        page = next(iter(f))
        assert (page.number, page.position, page.offset, page.damage) == (7, 1, 54, None)
        assert page.points.dtype == np.int16 and page.points.shape == (6, 2)
        assert page.points.tolist() == [[0, 0], [100, -50], [200, 0], [-32768, 32767], [5, 5],
                                        [30, 40]]
        assert page.stroke_starts.tolist() == [0, 3, 5]
        assert page.stroke_counts.tolist() == [3, 2, 1]
        assert [s.tolist() for s in page.strokes] == [[[0, 0], [100, -50], [200, 0]],
                                                       [[-32768, 32767], [5, 5]], [[30, 40]]]
        lines = page.lines
        assert [line.strokes.tolist() for line in lines] == [[0, 1], [2]]
        chars = [(c.code, c.text, c.strokes.tolist()) for line in lines for c in line.chars]
        assert chars == [(b"\xb0\xa1", "啊", [0]), (b"\xff\xff", None, [1]), (b"\x00A", "", []),
                         (b"AB", "AB", [2, 0])]


def test_page_units_are_the_viewers(tmp_path):
    path = write(tmp_path / "p.qins", [Page(1, [[(15, 25), (-7, -3)]])])
    with qins.open(path) as f:
        points = f[0].page_points()
    assert points.dtype == np.float32
    np.testing.assert_array_equal(points, np.array([[1.5, -2.5], [-0.7, 0.3]], np.float32))


def test_every_coordinate_comes_back_exactly(tmp_path):
    # The store keeps x / 10 and -y / 10 as floats: every 16-bit value must survive.
    values = np.arange(-32768, 32768, dtype=np.int32)
    strokes = [[(int(x), int(-x - 1)) for x in values[i:i + 30000]]
               for i in range(0, len(values), 30000)]
    path = write(tmp_path / "all.qins", [Page(1, strokes)])
    with qins.open(path) as f:
        points = f[0].points
    np.testing.assert_array_equal(points[:, 0], values)
    np.testing.assert_array_equal(points[:, 1], -values - 1)


def test_strokes_are_views_and_nothing_is_writable(sample):
    with qins.open(sample) as f:
        page = f[0]
    points = page.points
    for stroke in page.strokes:
        assert np.shares_memory(stroke, page.points)
    for array in [points, page.strokes[0], page.stroke_starts, page.lines[0].strokes]:
        assert not array.flags.writeable


def test_pages_in_order_and_sought_back(tmp_path):
    path = write(tmp_path / "many.qins", [Page(n, [[(n, n)] * n]) for n in range(1, 8)])
    with qins.open(path) as f:
        with pytest.raises(TypeError):
            len(f)  # not counted yet
        assert [p.number for p in f] == list(range(1, 8))
        assert len(f) == 7
        order = [3, 0, 6, 6, 2, -1, -7, 5, 1]
        assert [f[k].number for k in order] == [k % 7 + 1 for k in order]
        assert [p.points.tolist() for p in (f[4], f[4])] == [[[5, 5]] * 5] * 2
        for k in [7, 100, -8]:
            with pytest.raises(IndexError):
                f[k]
        # A second iteration starts from the first page again, also after indexing.
        iterator = iter(f)
        assert next(iterator).number == 1 and f[5].number == 6 and next(iterator).number == 2


def test_count_before_reading(tmp_path):
    path = write(tmp_path / "five.qins", [Page(n) for n in range(5)])
    with qins.open(path) as f:
        assert f.count() == 5 and len(f) == 5
        assert f[-1].number == 4 and f[0].number == 0


def test_kinds(tmp_path):
    lines = [Line([0])]
    path = write(tmp_path / "lines.qinl", [Page(1, [[(1, 1)]], lines)], kind=QINL)
    with qins.open(path) as f:
        assert f.kind == "qinl" and f[0].lines[0].chars is None
    # Another extension reads as QINS unless told; the kind given wins over the extension.
    other = tmp_path / "lines.dat"
    other.write_bytes(path.read_bytes())
    with qins.open(other, kind="qinl") as f:
        assert f[0].lines[0].strokes.tolist() == [0]
    with qins.open(str(other)) as f:
        assert f.kind == "qins"
    with pytest.raises(ValueError):
        qins.open(path, kind="QINX")


def test_a_file_without_pages(tmp_path):
    path = write(tmp_path / "none.qins", [], header_length=100)
    with qins.open(path) as f:
        assert f.header_length == 100 and list(f) == [] and len(f) == 0
        with pytest.raises(IndexError):
            f[0]


def test_closing_keeps_the_pages(sample):
    with qins.open(sample) as f:
        pages = list(f)
    assert f.closed
    with pytest.raises(ValueError):
        f[0]
    with pytest.raises(ValueError):
        iter(f)
    assert pages[1].strokes[2].tolist() == [[3, 4], [5, 6]]
    assert pages[1].strokes[1].shape == (0, 2)


def test_views_keep_their_page_alive(sample):
    with qins.open(sample) as f:
        stroke = f[0].strokes[1]
        codes = f[0].lines[0].chars[1].strokes
        first = f[0]
    points = first.points
    del first, f
    gc.collect()
    # Fresh pages take the memory a freed page would have left.
    churn = [qins.open(sample)[0].points.copy() for _ in range(50)]
    assert stroke.tolist() == [[-32768, 32767], [5, 5]]
    assert codes.tolist() == [1] and points[5].tolist() == [30, 40] and len(churn) == 50


def test_help_reads_well():
    text = qins.__doc__
    assert "qins.open" in text and "OSError" in text
    for name in ["open", "check", "census"]:
        assert getattr(qins, name).__doc__.count("\n") >= 2
    for cls in [qins.File, qins.Page, qins.Census]:
        assert cls.__doc__
