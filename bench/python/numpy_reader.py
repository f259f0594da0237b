"""A plain reader of sample files with numpy.frombuffer, field by field: what one writes
without the viewer's reader, kept as the baseline of the Python module's benchmark. It reads
sound files only (no damage handling) and keeps what the module keeps: each page's points as
an int16 (N, 2) array, its strokes as views, its lines' stroke indices and characters."""
import numpy as np

I16 = np.dtype("<i2")
I32 = np.dtype("<i4")


def read_pages(path, kind="qinl"):
    data = open(path, "rb").read()
    at = int(np.frombuffer(data, I32, 1, 0)[0])  # the header's length
    while at < len(data):
        number, stroke_count = np.frombuffer(data, I32, 2, at + 4)
        at += 12
        strokes = []
        for _ in range(int(stroke_count)):
            n = int(np.frombuffer(data, I16, 1, at)[0])
            strokes.append(np.frombuffer(data, I16, 2 * n, at + 2).reshape(n, 2))
            at += 2 + 4 * n
        line_count = int(np.frombuffer(data, I16, 1, at)[0])
        at += 2
        lines = []
        for _ in range(line_count):
            n = int(np.frombuffer(data, I16, 1, at)[0])
            indices = np.frombuffer(data, I16, n, at + 2)
            at += 2 + 2 * n
            chars = []
            if kind == "qins":
                count = int(np.frombuffer(data, I16, 1, at)[0])
                at += 2
                for _ in range(count):
                    code = data[at:at + 2]
                    n = int(np.frombuffer(data, I16, 1, at + 2)[0])
                    chars.append((code, np.frombuffer(data, I16, n, at + 4)))
                    at += 4 + 2 * n
            lines.append((indices, chars))
        points = np.concatenate(strokes) if strokes else np.empty((0, 2), I16)
        yield int(number), points, strokes, lines
