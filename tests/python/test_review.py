"""qins.review and qins.open(path, review=...) against `qinstool apply`: every page read
through the review is the page read from apply's corrected copy."""
import hashlib
import json
import os
import warnings

import numpy as np
import pytest
import qins

from samplefiles import Line, Page, write


def stamp(path):
    data = path.read_bytes()
    return {"path": None, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


class ReviewFile:
    """A review file written by hand, line by line, as docs/formats.md gives them."""

    def __init__(self, path):
        self.path = path
        self.seq = 0
        self.lines = []

    def add(self, action, sample, page=1, line=0, char=0, **keys):
        self.seq += 1
        entry = {"seq": self.seq, "time": "2027-01-02T09:14:03Z", "user": "ana",
                 "action": action}
        if action != "undo":
            recorded = stamp(sample)
            recorded["path"] = os.path.relpath(sample, self.path.parent)
            entry.update(sample=recorded, page=page, page_number=page, line=line, char=char)
        entry.update(keys)
        self.lines.append(json.dumps(entry, ensure_ascii=False))
        self.path.write_text("\n".join(self.lines) + "\n", encoding="utf-8")
        return self.seq

    def add_raw(self, text):
        self.lines.append(text)
        self.path.write_text("\n".join(self.lines) + "\n", encoding="utf-8")


def first_page():
    strokes = [[(10 * s, 0), (10 * s + 5, 7)] for s in range(10)]
    return Page(number=4, strokes=strokes, lines=[
        Line(list(range(8)), [(b"\xb0\xa1", [0]), (b"\xb0\xa2", [1, 2]), (b"\xb0\xa3", [3]),
                              (b"\xb0\xa4", [4, 5]), (b"\xb0\xa5", [6]), (b"\xb0\xa6", [7])]),
        Line([8, 9], [(b"\xb1\xa1", [8, 9])]),
    ])


def second_page():
    return Page(number=5, strokes=[[(1, 2), (3, 4)], [(5, 6)]],
                lines=[Line([0, 1], [(b"\xc4\xe3", [0]), (b"\xba\xc3", [1])])])


@pytest.fixture
def dataset(tmp_path):
    """A folder of samples, and a review in it deciding every kind of action."""
    folder = tmp_path / "data"
    (folder / "sub").mkdir(parents=True)
    a = write(folder / "a.qins", [first_page(), second_page()])
    b = write(folder / "b.qins", [second_page()])
    c = write(folder / "sub" / "c.qins", [second_page(), first_page()])
    review = ReviewFile(folder / "review.jsonl")
    review.add("flag", a, category="wrong-code", note="looks like 末, not 未")
    review.add("relabel", a, old="b0a1", new="c4a9")
    review.add("move-strokes", a, char=1, strokes=[2], to=2)
    review.add("move-strokes", a, char=3, strokes=[5], new="a3ac")
    review.add("split", a, line=1, strokes=[9], new="c1cb", note="two characters boxed as one")
    review.add("merge", a, char=5)
    undone = review.add("relabel", a, char=2, old="b0a3", new="b0b0")
    review.add("undo", None, undoes=undone)
    review.add("flag", a, page=2, char=1, category="other")
    review.add("unflag", a, page=2, char=1)
    review.add("flag", b, category="bad-writing")
    review.add("relabel", c, page=2, line=1, old="b1a1", new="b1a2")
    review.add("merge", c, page=1)
    return folder, review


def page_contents(page):
    lines = [(line.strokes.tolist(),
              [(char.code, char.strokes.tolist()) for char in line.chars or []])
             for line in page.lines]
    return (page.number, page.position, page.damage, page.points.tolist(),
            page.stroke_starts.tolist(), page.stroke_counts.tolist(), lines)


def pages_of(path, **options):
    with qins.open(path, **options) as f:
        return [page_contents(page) for page in f]


def assert_as_applied(qinstool, folder, review, out, *apply_options, **open_options):
    """Every sample under review, read through it, is as apply's copy (or, when apply makes
    none, as the original)."""
    done = qinstool("apply", review.path, "-o", out, "-q", *apply_options)
    assert done.returncode in (0, 1), done.stderr
    for sample in sorted(folder.rglob("*.qins")):
        copy = out / sample.relative_to(folder)
        expected = pages_of(copy if copy.exists() else sample)
        assert pages_of(sample, review=review.path, **open_options) == expected, sample
    return done


def test_pages_through_a_review_are_those_of_applys_copies(qinstool, dataset, tmp_path):
    folder, review = dataset
    assert_as_applied(qinstool, folder, review, tmp_path / "out")
    # Each decision did change the pages: the comparison is not of originals alone.
    assert pages_of(folder / "a.qins", review=review.path) != pages_of(folder / "a.qins")
    assert pages_of(folder / "sub/c.qins", review=review.path) != pages_of(folder / "sub/c.qins")
    with qins.open(folder / "a.qins", review=qins.review(review.path)) as f:
        page = f[0]
        assert [c.code for c in page.lines[0].chars] == [
            b"\xc4\xa9", b"\xb0\xa2", b"\xb0\xa3", b"\xb0\xa4", b"\xa3\xac", b"\xb0\xa5"]
        assert [c.strokes.tolist() for c in page.lines[1].chars] == [[8], [9]]
        assert page.offset == f[0].offset and f[1].position == 2


def test_the_sample_is_found_however_it_is_named(dataset, tmp_path):
    folder, review = dataset
    corrected = pages_of(folder / "a.qins", review=review.path)
    os.symlink(folder / "a.qins", tmp_path / "link.qins")
    here = os.getcwd()
    try:
        os.chdir(folder / "sub")
        assert pages_of("../a.qins", review="../review.jsonl") == corrected
        assert pages_of(tmp_path / "link.qins", review=qins.review(review.path)) == corrected
        os.chdir(folder)
        state = qins.review("review.jsonl")
        os.chdir(tmp_path)
        assert state.folder == str(folder) and state.flags[0].path == str(folder / "a.qins")
        assert pages_of(folder / "a.qins", review=state) == corrected
    finally:
        os.chdir(here)


def test_review_state(dataset):
    folder, review = dataset
    state = qins.review(review.path)
    assert [(f.sample, f.page, f.line, f.char, f.category, f.note) for f in state.flags] == [
        ("a.qins", 1, 0, 0, "wrong-code", "looks like 末, not 未"),
        ("b.qins", 1, 0, 0, "bad-writing", None),
    ]
    assert [(r.sample, r.page, r.line, r.char, r.old, r.new) for r in state.relabels] == [
        ("a.qins", 1, 0, 0, b"\xb0\xa1", b"\xc4\xa9"),
        (os.path.join("sub", "c.qins"), 2, 1, 0, b"\xb1\xa1", b"\xb1\xa2"),
    ]
    assert [(r.seq, r.action, r.char, r.strokes, r.to, r.new, r.note) for r in state.recuts] == [
        (3, "move-strokes", 1, [2], 2, None, None),
        (4, "move-strokes", 3, [5], None, b"\xa3\xac", None),
        (5, "split", 0, [9], None, b"\xc1\xcb", "two characters boxed as one"),
        (6, "merge", 5, None, None, None, None),
        (13, "merge", 0, None, None, None, None),
    ]
    # The undone relabel and the undo are not in force; the flag taken back is no flag.
    assert [d.seq for d in state.decisions] == [1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13]
    assert [d.seq for d in state.corrections] == [2, 3, 4, 5, 6, 12, 13]
    first = state.flags[0]
    assert first.path == str(folder / "a.qins")
    assert (first.size, first.sha256) == (stamp(folder / "a.qins")["size"],
                                          stamp(folder / "a.qins")["sha256"])
    assert (first.user, first.time, first.page_number) == ("ana", "2027-01-02T09:14:03Z", 1)
    assert state.folder == str(folder) and state.bad_lines == [] and not state.skip_bad
    assert state.kept == []


def test_a_kept_character_is_listed_and_changes_no_page(dataset):
    folder, review = dataset
    before = pages_of(folder / "b.qins", review=review.path)
    seq = review.add("keep", folder / "b.qins", line=0, char=1)
    state = qins.review(review.path)
    assert [(k.seq, k.action, k.sample, k.line, k.char) for k in state.kept] == [
        (seq, "keep", "b.qins", 0, 1)]
    assert seq not in [d.seq for d in state.corrections]
    assert pages_of(folder / "b.qins", review=review.path) == before


@pytest.mark.parametrize("bad", [
    "not json",
    '{"seq":2,"action":"jump"}',
])
def test_bad_lines_are_errors_unless_skipped(qinstool, dataset, tmp_path, bad):
    folder, review = dataset
    review.add_raw(bad)
    line = len(review.lines)
    with pytest.raises(ValueError, match=f"line {line}: .*skip_bad"):
        qins.review(review.path)
    with pytest.raises(ValueError, match=f"line {line}"):
        qins.open(folder / "a.qins", review=review.path)
    state = qins.review(review.path, skip_bad=True)
    assert [number for number, _ in state.bad_lines] == [line]
    done = qinstool("apply", review.path, "-o", tmp_path / "out", "-q", "--skip-bad")
    assert done.returncode == 1, done.stderr
    assert pages_of(folder / "a.qins", review=state) == pages_of(tmp_path / "out/a.qins")


@pytest.mark.parametrize("entry, why", [
    ({"action": "relabel", "char": 1, "old": "eeee", "new": "b0b0"}, "code"),
    ({"action": "merge", "page": 3}, "page 3 is beyond the file's 2 pages"),
    ({"action": "move-strokes", "line": 1, "strokes": [2], "to": 0}, "stroke"),
    ({"action": "relabel", "page": 2, "old": "c4e3", "new": "b0b0", "damaged": True},
     "page 2 is damaged"),
])
def test_a_decision_that_no_longer_fits(qinstool, dataset, tmp_path, entry, why):
    folder, review = dataset
    sample = folder / "a.qins"
    if entry.pop("damaged", False):
        # A line naming a stroke the page does not have.
        broken = second_page()
        broken.lines[0].strokes.append(7)
        sample = write(folder / "d.qins", [first_page(), broken])
    seq = review.add(entry.pop("action"), sample, **entry)
    with pytest.raises(ValueError, match=f"entry {seq} .*{why}"):
        qins.open(sample, review=review.path)
    # Left out with skip_bad, as with --skip-bad, and said.
    out = tmp_path / "out"
    done = qinstool("apply", review.path, "-o", out, "-q", "--skip-bad")
    assert done.returncode == 1, done.stderr
    state = qins.review(review.path, skip_bad=True)
    with pytest.warns(UserWarning, match=f"entry {seq} .*left out"):
        corrected = pages_of(sample, review=state)
    copy = out / sample.name
    assert corrected == pages_of(copy if copy.exists() else sample)
    # Another sample of the review is not concerned.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert pages_of(folder / "sub/c.qins", review=state) == pages_of(out / "sub/c.qins")


def test_a_sample_changed_since_the_review_is_refused(dataset):
    folder, review = dataset
    sample = folder / "a.qins"
    data = bytearray(sample.read_bytes())
    data[-1] ^= 1
    sample.write_bytes(bytes(data))
    with pytest.raises(ValueError, match="a.qins: changed since entry 2 was made"):
        qins.open(sample, review=review.path)
    # Flags alone change nothing, and a sample without decisions is read as it is.
    assert pages_of(folder / "b.qins", review=review.path) == pages_of(folder / "b.qins")
    other = write(folder.parent / "other.qins", [second_page()])
    assert pages_of(other, review=review.path) == pages_of(other)


def test_a_review_that_cannot_be_read(dataset, tmp_path):
    folder, _ = dataset
    with pytest.raises(FileNotFoundError) as missing:
        qins.review(tmp_path / "none.jsonl")
    assert missing.value.filename == str(tmp_path / "none.jsonl")
    with pytest.raises(FileNotFoundError):
        qins.open(folder / "a.qins", review=tmp_path / "none.jsonl")
    with pytest.raises(IsADirectoryError):
        qins.review(folder)
    os.mkfifo(tmp_path / "fifo")
    with pytest.raises(OSError, match="not a regular file"):
        qins.review(tmp_path / "fifo")


def test_a_last_line_cut_short_is_a_warning(dataset):
    folder, review = dataset
    review.path.write_text(review.path.read_text() + '{"seq":14,"act')
    with pytest.warns(UserWarning, match="cut short"):
        state = qins.review(review.path)
    assert len(state.decisions) == 11
    assert np.array_equal(qins.open(folder / "b.qins", review=state)[0].points,
                          qins.open(folder / "b.qins")[0].points)
