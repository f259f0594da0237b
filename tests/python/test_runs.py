import json
import pickle

import pytest

import qins


def result_as_check_writes_it(result):
    return {"path": result.path, "kind": result.kind, "status": result.status,
            "pages": result.pages, "strokes": result.strokes, "points": result.points,
            "lines": result.lines, "chars": result.chars,
            "faults": [dict(zip(["page", "offset", "fault", "detail"], f)) for f in result.faults],
            **({"error": result.error} if result.error is not None else {})}


@pytest.mark.parametrize("jobs", [1, 3, None])
def test_check_finds_what_qinstool_check_finds(corpus, qinstool, jobs):
    run = qinstool("check", "--format", "jsonl", corpus)
    expected = [json.loads(line) for line in run.stdout.splitlines()]
    results = [result_as_check_writes_it(r) for r in qins.check(corpus, jobs=jobs)]
    assert results == expected
    assert {r["status"] for r in results} == {"sound", "damaged", "unreadable"}


def test_check_takes_several_paths_and_options(corpus):
    paths = [corpus / "b.qinl", str(corpus / "a.qins"), corpus]
    assert len(list(qins.check(paths))) == 2 + 6
    assert [r.kind for r in qins.check(corpus / "a.qins", kind="qinl")] == ["qinl"]
    (corpus / "e-sub.qins" / "deep.qins").write_bytes((corpus / "a.qins").read_bytes())
    found = [r.path for r in qins.check(corpus, recursive=True)]
    assert str(corpus / "e-sub.qins" / "deep.qins") in found
    with pytest.raises(ValueError):
        qins.check(corpus, jobs=0)


def test_leaving_a_check_early_stops_it(corpus):
    many = [corpus] * 200
    for _ in range(3):
        for result in qins.check(many, jobs=2):
            break
    assert result.path == str(corpus / "a.qins")


@pytest.mark.parametrize("codes", [20, 1, None])
def test_census_says_what_stats_says(corpus, qinstool, codes):
    limit = ["--codes", "all" if codes is None else codes]
    census = qins.census(corpus, jobs=2)
    as_json = qinstool("stats", "--format", "json", *limit, corpus)
    as_text = qinstool("stats", *limit, corpus)
    assert census.json(codes=codes) == as_json.stdout
    assert census.text(codes=codes) == as_text.stdout
    assert census.exit_status == as_json.returncode == 2
    assert census.statuses == {"sound": 3, "damaged": 1, "unreadable": 2}
    assert (census.files, census.unreadable_files, census.pages) == (4, 2, 11)
    assert census.codes()[b"\xb0\xa1"] == 5


def test_censuses_of_parts_add_up_to_the_whole(corpus):
    # Files alone: a folder named as a path stands for its entries.
    files = [path for path in sorted(corpus.iterdir()) if path.is_file()]
    whole = qins.census(files)
    parts = [qins.census(files[i:i + 2]) for i in range(0, len(files), 2)]
    assert sum(parts) == whole and sum(parts, qins.Census()) == whole
    total = qins.Census()
    for part in reversed(parts):
        total += part
    assert total.text(None) == whole.text(None) and total.json(None) == whole.json(None)
    assert parts[0] + parts[1] != whole
    assert pickle.loads(pickle.dumps(whole)) == whole


def test_partials_cross_between_qinstool_and_python(corpus, qinstool, tmp_path):
    part = tmp_path / "part.json"
    assert qinstool("stats", "--partial", "-o", part, corpus).returncode == 2
    kept = qins.Census.from_partial(part.read_text())
    assert kept == qins.census(corpus)
    (tmp_path / "mine.json").write_text(kept.partial())
    merged = qinstool("stats", "--merge", tmp_path / "mine.json", part)
    assert merged.stdout == (kept + kept).text()


def test_what_is_no_census_is_refused():
    partial = json.loads(qins.Census().partial())
    newer = dict(partial, version=partial["version"] + 1)
    missing = {k: v for k, v in partial.items() if k != "codes"}
    cases = [
        ("not json", "not a census"),
        ('{"files": 2}', "not a census"),
        (json.dumps(newer), f"version {newer['version']}"),
        (json.dumps(missing), "codes"),
        (json.dumps(dict(partial, codes=[1])), "pairs"),
        (json.dumps(dict(partial, codes=[70000, 1])), "out of range"),
        (json.dumps(dict(partial, codes=[65, 2**60])), "out of range"),
        (json.dumps(dict(partial, codes=[65, 1, 0, 1])), "out of range"),  # values must rise
        (json.dumps(dict(partial, codes=[65000, 1, 1000, 1])), "out of range"),
        (json.dumps(dict(partial, statuses={"sound": -1, "damaged": 0, "unreadable": 0})),
         "statuses/sound"),
    ]
    for text, reason in cases:
        with pytest.raises(ValueError, match=reason):
            qins.Census.from_partial(text)
