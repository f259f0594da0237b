"""Sample files described as pages, strokes and lines, encoded to their bytes.

A page is a Page; a stroke a list of (x, y) in file units; a line a Line of stroke indices
and, in QINS files, characters as (two code bytes, stroke indices).
"""
import struct
from dataclasses import dataclass, field

QINS, QINL = "qins", "qinl"


@dataclass
class Line:
    strokes: list
    chars: list = field(default_factory=list)


@dataclass
class Page:
    number: int = 1
    strokes: list = field(default_factory=list)
    lines: list = field(default_factory=list)


def header(length=54):
    """A header of length bytes; all but its length field is filler, never interpreted."""
    return struct.pack("<i", length) + bytes(i & 0xFF for i in range(4, length))


def indices(values):
    return struct.pack(f"<h{len(values)}h", len(values), *values)


def page_record(page, kind=QINS):
    out = [struct.pack("<iii", 0x50414745, page.number, len(page.strokes))]
    for stroke in page.strokes:
        out.append(struct.pack("<h", len(stroke)))
        out.append(struct.pack(f"<{2 * len(stroke)}h", *(v for point in stroke for v in point)))
    out.append(struct.pack("<h", len(page.lines)))
    for line in page.lines:
        out.append(indices(line.strokes))
        if kind == QINS:
            out.append(struct.pack("<h", len(line.chars)))
            for code, strokes in line.chars:
                out.append(bytes(code) + indices(strokes))
    return b"".join(out)


def encode(pages, kind=QINS, header_length=54):
    return header(header_length) + b"".join(page_record(p, kind) for p in pages)


def write(path, pages, kind=QINS, header_length=54):
    path.write_bytes(encode(pages, kind, header_length))
    return path
