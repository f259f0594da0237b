"""Census parts at and past what they may count: right figures, or ValueError, never figures
that wrapped or an interpreter that aborts."""
import json

import pytest

import qins

LARGEST_COUNT = 2**52 - 1


def part_with(**changes):
    part = json.loads(qins.Census().partial())
    for path, value in changes.items():
        *outer, last = path.split("__")
        place = part
        for name in outer:
            place = place[name]
        place[last] = value
    return json.dumps(part)


def evenly(values):
    pairs = []
    for value in range(values):
        pairs += [0 if value == 0 else 1, LARGEST_COUNT]
    return part_with(histograms__points_per_stroke=pairs)


def test_figures_of_parts_near_63_bits_are_exact():
    for values, median, p90 in [(32, 15, 28), (2048, 1023, 1843)]:
        spread = json.loads(qins.Census.from_partial(evenly(values)).json())["points_per_stroke"]
        assert spread == {"min": 0, "median": median, "p90": p90, "max": values - 1}


@pytest.mark.parametrize("text, reason", [
    (evenly(4096), "past 2\\^63 - 1"),
    (part_with(histograms__box_width=[3, 1, 2, -1]), "out of range"),
    (part_with(histograms__chars_per_line=[3, 1, 0, 1]), "out of range"),
    ('{"format": "qinsview-census", "version": 1, "a": ' + "[" * 100000 + "]" * 100000 + "}",
     "nested deeper"),
    (qins.Census().partial() + " " * (64 << 20), "larger than"),
])
def test_parts_past_the_limits_are_refused(text, reason):
    with pytest.raises(ValueError, match=reason):
        qins.Census.from_partial(text)


def test_a_sum_that_would_pass_63_bits_is_refused_and_keeps_what_it_had():
    part = qins.Census.from_partial(part_with(by_kind__qins__files=LARGEST_COUNT))
    total = qins.Census()
    for _ in range(2048):
        total += part
    kept = total.partial()
    with pytest.raises(ValueError, match="2\\^63 - 1"):
        total += part
    with pytest.raises(ValueError, match="2\\^63 - 1"):
        sum([part] * 2100)
    assert total.partial() == kept and total.files == 2048 * LARGEST_COUNT
