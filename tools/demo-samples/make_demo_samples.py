#!/usr/bin/env python3
"""Make the demo sample files in samples/ and check them.

The ink is built from the per-character stroke medians of the npm package
hanzi-writer-data (install it first: npm install --prefix tools/demo-samples).
Each median is placed in a character cell along a text line with a little
jitter, smoothed, and resampled the way a tablet records a pen: at a steady
clock, so points crowd where the pen starts and stops.

    python3 tools/demo-samples/make_demo_samples.py           # write samples/
    python3 tools/demo-samples/make_demo_samples.py --check   # read them back

Python 3 standard library only; run by hand, never by the build.
"""

import argparse
import json
import math
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = os.path.join(HERE, "node_modules", "hanzi-writer-data")
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "samples"))

DATA_PACKAGE = "hanzi-writer-data 2.0.1"
# The licence of the stroke data asks each derived file to say how and when it
# was made; the header block carries this text. Change the date on regenerating.
MADE_ON = "2026-12-18"
NOTICE = (
    "QINSView demo sample. Ink made " + MADE_ON + " by "
    "tools/demo-samples/make_demo_samples.py from the stroke medians of "
    + DATA_PACKAGE + " (Make Me a Hanzi, Arphic Public License, see "
    "samples/LICENSE-data.txt): scaled, jittered, smoothed, resampled."
)
HEADER_BLOCK_LEN = 256

SCRIBBLE_CODE = b"\xff\xff"

# Limits of one page as the viewer's store holds it.
MAX_STROKES = 10000
MAX_POINTS = 500000
MAX_LINES = 100
MAX_CHARS = 200

EM = 1024.0  # the data's glyph box; its y grows upward with the top at 900

# Hand-made punctuation in the same box (y grows downward here), with the
# advance as a fraction of a character cell. Dots are very short strokes.
PUNCTUATION = {
    "，": (0.55, [[(215, 735), (240, 770), (238, 830), (195, 905)]]),
    "。": (0.6, [[(250, 770), (200, 790), (185, 840), (215, 885), (270, 890),
                 (300, 845), (290, 795), (245, 772)]]),
    "、": (0.55, [[(185, 745), (225, 790), (270, 845)]]),
    "：": (0.5, [[(225, 345), (258, 385), (262, 430)],
                [(225, 695), (258, 735), (262, 780)]]),
    "；": (0.5, [[(225, 345), (258, 385), (262, 430)],
                [(245, 720), (262, 750), (255, 800), (220, 870)]]),
    "？": (0.85, [[(300, 330), (350, 240), (450, 200), (560, 230), (600, 320),
                  (560, 410), (480, 480), (460, 560), (462, 640)],
                 [(445, 800), (470, 835), (472, 870)]]),
    "！": (0.6, [[(300, 200), (305, 430), (302, 640)],
                [(290, 800), (312, 835), (314, 870)]]),
}

# A zigzag drawn over a written character to strike it out.
STRIKE_OUT = [(60, 380), (930, 300), (120, 520), (960, 470), (80, 690), (940, 640)]


class Writer:
    """How one person writes: size, slant, spacing, care and pen speed."""

    def __init__(self, cell, slant, gap, pitch, wobble, care, spacing,
                 left=1200, top=1400):
        self.cell = cell        # file units per character cell
        self.slant = slant      # shear; positive leans the tops to the right
        self.gap = gap          # advance per character, in cells
        self.pitch = pitch      # distance between lines, in cells
        self.wobble = wobble    # size of the random jitter, 1 = ordinary
        self.care = care        # smoothing of the pen path, in file units
        self.spacing = spacing  # mean distance between recorded points
        self.left = left
        self.top = top


class Glyphs:
    """Stroke medians of characters, loaded from the data package on demand."""

    def __init__(self, data_dir):
        self.data_dir = data_dir
        self.cache = {}

    def get(self, ch):
        """Return (advance in cells, strokes in the box with y growing down)."""
        if ch in PUNCTUATION:
            return PUNCTUATION[ch]
        if ch not in self.cache:
            path = os.path.join(self.data_dir, ch + ".json")
            try:
                with open(path, encoding="utf-8") as f:
                    medians = json.load(f)["medians"]
            except OSError:
                sys.exit("no stroke data for %r (%s); run: npm install --prefix %s"
                         % (ch, path, HERE))
            self.cache[ch] = (1.0, [[(x, 900 - y) for x, y in m] for m in medians])
        return self.cache[ch]


def densify(points, step):
    out = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / step))
        for i in range(1, n + 1):
            t = i / n
            out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
    return out


def smooth(points, sigma):
    """Gaussian smoothing along the path; the ends stay where they are."""
    if sigma <= 0 or len(points) < 3:
        return points
    radius = int(3 * sigma) + 1
    weights = [math.exp(-0.5 * (k / sigma) ** 2) for k in range(-radius, radius + 1)]
    n = len(points)
    out = []
    for i in range(n):
        sx = sy = sw = 0.0
        for k, w in zip(range(-radius, radius + 1), weights):
            j = min(max(i + k, 0), n - 1)
            sx += w * points[j][0]
            sy += w * points[j][1]
            sw += w
        out.append((sx / sw, sy / sw))
    out[0], out[-1] = points[0], points[-1]
    return out


def resample_by_clock(points, spacing, rng):
    """Sample the path at equal times of a minimum-jerk pen movement."""
    cum = [0.0]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        cum.append(cum[-1] + math.hypot(x1 - x0, y1 - y0))
    length = cum[-1]
    n = max(3, int(round(length / spacing * rng.uniform(0.85, 1.15))) + 1)
    out = []
    j = 0
    for i in range(n):
        t = i / (n - 1)
        s = length * (10 * t ** 3 - 15 * t ** 4 + 6 * t ** 5)
        while j < len(cum) - 2 and cum[j + 1] < s:
            j += 1
        seg = cum[j + 1] - cum[j]
        u = 0.0 if seg == 0 else (s - cum[j]) / seg
        x0, y0 = points[j]
        x1, y1 = points[min(j + 1, len(points) - 1)]
        out.append((x0 + (x1 - x0) * u, y0 + (y1 - y0) * u))
    return out


def pen_stroke(box_points, place, writer, rng):
    """Turn one median (box coordinates) into recorded pen points (file units)."""
    pts = [place(x, y) for x, y in densify(box_points, 6.0)]
    w = writer.wobble
    dx, dy = rng.gauss(0, 0.012 * writer.cell * w), rng.gauss(0, 0.012 * writer.cell * w)
    pts = [(x + dx, y + dy) for x, y in pts]
    pts = densify(pts, 1.5)
    pts = smooth(pts, writer.care / 1.5)
    # A slow sideways drift of the hand along the stroke.
    amp = 0.004 * writer.cell * w
    freq, phase = rng.uniform(0.3, 1.0), rng.uniform(0, 2 * math.pi)
    n = len(pts)
    drifted = []
    for i, (x, y) in enumerate(pts):
        u = i / max(1, n - 1)
        drifted.append((x + amp * math.sin(2 * math.pi * freq * u + phase),
                        y + amp * math.cos(2 * math.pi * freq * u + phase)))
    pts = resample_by_clock(drifted, writer.spacing, rng)
    noisy = [(int(round(x + rng.gauss(0, 0.6))), int(round(y + rng.gauss(0, 0.6))))
             for x, y in pts]
    # A tablet reports no repeated point while the pen moves.
    out = [noisy[0]]
    for p in noisy[1:]:
        if p != out[-1]:
            out.append(p)
    if len(out) == 1:
        out.append((out[0][0] + 1, out[0][1] + 1))
    return out


def char_placer(x0, y0, size, slant, angle):
    """Map box coordinates to file units for a character whose cell's top-left
    is (x0, y0) and whose side is size."""
    k = size / EM
    cx, cy = x0 + size / 2, y0 + size / 2
    ca, sa = math.cos(angle), math.sin(angle)

    def place(bx, by):
        x = x0 + bx * k
        y = y0 + by * k
        x += slant * (cy - y)
        rx, ry = x - cx, y - cy
        return (cx + rx * ca - ry * sa, cy + rx * sa + ry * ca)

    return place


def write_page(lines, writer, glyphs, rng, scribble_at=None):
    """Lay out the page's lines; return (strokes, lines of characters).

    A character is (code bytes, list of stroke indices); scribble_at is
    (line, position, glyph): before that position the writer wrote glyph and
    struck it out, which leaves a character with the code 0xFF 0xFF."""
    strokes = []
    page_lines = []
    w = writer.wobble
    for li, text in enumerate(lines):
        chars = []
        x = writer.left + rng.gauss(0, 0.08 * writer.cell * w)
        base = writer.top + li * writer.pitch * writer.cell + rng.gauss(0, 0.04 * writer.cell * w)
        slope = rng.gauss(0, 0.005 * w)
        bow, bow_phase = rng.gauss(0, 0.02 * writer.cell * w), rng.uniform(0, math.pi)
        items = [(ch, ch.encode("gb2312"), False) for ch in text]
        if scribble_at and scribble_at[0] == li:
            items.insert(scribble_at[1], (scribble_at[2], SCRIBBLE_CODE, True))
        start_x = x
        for ch, code, struck in items:
            advance, medians = glyphs.get(ch)
            size = writer.cell * rng.uniform(0.86, 1.0) * (1 + rng.gauss(0, 0.04 * w))
            if ch in PUNCTUATION:
                size = writer.cell * 0.95
            run = x - start_x
            y = (base + run * slope + bow * math.sin(bow_phase + run / (8 * writer.cell))
                 + rng.gauss(0, 0.03 * writer.cell * w) + (writer.cell - size) * 0.6)
            place = char_placer(x + rng.gauss(0, 0.02 * writer.cell * w), y, size,
                                writer.slant + rng.gauss(0, 0.03 * w),
                                slope + rng.gauss(0, 0.025 * w))
            own = []
            for m in medians:
                own.append(len(strokes))
                strokes.append(pen_stroke(m, place, writer, rng))
            if struck:
                fast = Writer(writer.cell, 0, 0, 0, writer.wobble, writer.care,
                              writer.spacing * 2.2)
                own.append(len(strokes))
                strokes.append(pen_stroke(STRIKE_OUT, place, fast, rng))
            chars.append((code, own))
            x += writer.cell * advance * writer.gap * (1 + rng.gauss(0, 0.04 * w)) * (
                size / writer.cell if ch not in PUNCTUATION else 1.0)
        page_lines.append(chars)
    return strokes, page_lines


def header_bytes(tag, writer_id, rate, device, with_notice=True):
    block = NOTICE.encode("ascii") if with_notice else b""
    if with_notice:
        assert len(block) <= HEADER_BLOCK_LEN, len(block)
        block = block.ljust(HEADER_BLOCK_LEN, b"\0")
    h = 54 + len(block)
    return (struct.pack("<i", h) + tag.ljust(8, b"\0")[:8] + block
            + writer_id.ljust(20, b"\0")[:20] + struct.pack("<H", rate)
            + device.ljust(20, b"\0")[:20])


def page_bytes(number, strokes, lines, qins):
    body = struct.pack("<ii", number, len(strokes))
    for pts in strokes:
        body += struct.pack("<h", len(pts))
        body += b"".join(struct.pack("<hh", x, y) for x, y in pts)
    body += struct.pack("<h", len(lines))
    for chars in lines:
        indices = [i for _, own in chars for i in own]
        body += struct.pack("<h", len(indices)) + struct.pack("<%dh" % len(indices), *indices)
        if qins:
            body += struct.pack("<h", len(chars))
            for code, own in chars:
                body += code + struct.pack("<h", len(own)) + struct.pack("<%dh" % len(own), *own)
    # The lead is never interpreted by the viewer; we record the page's length there.
    return struct.pack("<I", 4 + len(body)) + body


# The demo set. Each page is its list of written lines, broken as a writer
# would; the first file's first page is what the viewer shows first.
SAMPLES = [
    dict(name="01-tang-quatrains.qins", seed=101, first_page=1,
         writer=Writer(cell=470, slant=0.05, gap=0.93, pitch=1.55, wobble=1.0,
                       care=5.0, spacing=6.0),
         id=b"writer 017 (f, 24)", device=b"tablet 2540lpi 100Hz", rate=100,
         scribble=(0, 1, 2, "看"),
         pages=[
             ["床前明月光，疑是地上霜。", "举头望明月，低头思故乡。",
              "春眠不觉晓，处处闻啼鸟。", "夜来风雨声，花落知多少。",
              "白日依山尽，黄河入海流。", "欲穷千里目，更上一层楼。"],
             ["千山鸟飞绝，万径人踪灭。", "孤舟蓑笠翁，独钓寒江雪。",
              "空山不见人，但闻人语响。", "返景入深林，复照青苔上。",
              "锄禾日当午，汗滴禾下土。", "谁知盘中餐，粒粒皆辛苦。"],
             ["朝辞白帝彩云间，千里江陵一日还。", "两岸猿声啼不住，轻舟已过万重山。",
              "日照香炉生紫烟，遥看瀑布挂前川。", "飞流直下三千尺，疑是银河落九天。"],
             ["月落乌啼霜满天，江枫渔火对愁眠。", "姑苏城外寒山寺，夜半钟声到客船。",
              "清明时节雨纷纷，路上行人欲断魂。", "借问酒家何处有，牧童遥指杏花村。"],
             ["故人西辞黄鹤楼，烟花三月下扬州。", "孤帆远影碧空尽，唯见长江天际流。",
              "黄河远上白云间，一片孤城万仞山。", "羌笛何须怨杨柳，春风不度玉门关。",
              "红豆生南国，春来发几枝。", "愿君多采撷，此物最相思。"],
         ]),
    dict(name="02-analects.qins", seed=202, first_page=1,
         writer=Writer(cell=540, slant=0.12, gap=0.9, pitch=1.45, wobble=1.4,
                       care=4.0, spacing=7.0),
         id=b"writer 042 (m, 51)", device=b"tablet 2540lpi 100Hz", rate=100,
         pages=[
             ["子曰：学而时习之，不亦说乎？", "有朋自远方来，不亦乐乎？",
              "人不知而不愠，不亦君子乎？", "子曰：温故而知新，可以为师矣。",
              "子曰：学而不思则罔，思而不学则殆。"],
             ["知之为知之，不知为不知，是知也。", "三人行，必有我师焉。",
              "择其善者而从之，其不善者而改之。", "己所不欲，勿施于人。"],
             ["岁寒，然后知松柏之后凋也。", "敏而好学，不耻下问。",
              "工欲善其事，必先利其器。", "逝者如斯夫，不舍昼夜。",
              "知者乐水，仁者乐山。"],
             ["君子坦荡荡，小人长戚戚。", "学如不及，犹恐失之。",
              "言必信，行必果。", "德不孤，必有邻。"],
         ]),
    dict(name="03-thousand-characters.qins", seed=303, first_page=17,
         writer=Writer(cell=420, slant=-0.02, gap=1.0, pitch=1.75, wobble=0.7,
                       care=6.0, spacing=6.5),
         id=b"writer 105 (f, 37)", device=b"tablet 2540lpi 100Hz", rate=100,
         pages=[
             ["天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。",
              "寒来暑往，秋收冬藏。闰余成岁，律吕调阳。",
              "云腾致雨，露结为霜。金生丽水，玉出昆冈。",
              "剑号巨阙，珠称夜光。果珍李柰，菜重芥姜。"],
             ["海咸河淡，鳞潜羽翔。龙师火帝，鸟官人皇。",
              "始制文字，乃服衣裳。推位让国，有虞陶唐。",
              "吊民伐罪，周发殷汤。坐朝问道，垂拱平章。",
              "爱育黎首，臣伏戎羌。遐迩一体，率宾归王。"],
             ["鸣凤在竹，白驹食场。", "化被草木，赖及万方。",
              "盖此身发，四大五常。", "恭惟鞠养，岂敢毁伤。",
              "女慕贞洁，男效才良。", "知过必改，得能莫忘。"],
         ]),
    dict(name="04-three-characters.qinl", seed=404, first_page=1,
         writer=Writer(cell=500, slant=0.08, gap=0.88, pitch=1.5, wobble=1.2,
                       care=4.5, spacing=7.0),
         id=b"writer 063 (m, 19)", device=b"tablet 2540lpi 100Hz", rate=100,
         pages=[
             ["人之初，性本善。性相近，习相远。", "苟不教，性乃迁。教之道，贵以专。",
              "昔孟母，择邻处。子不学，断机杼。", "窦燕山，有义方。教五子，名俱扬。"],
             ["养不教，父之过。教不严，师之惰。", "子不学，非所宜。幼不学，老何为。",
              "玉不琢，不成器。人不学，不知义。", "为人子，方少时。亲师友，习礼仪。"],
             ["香九龄，能温席。孝于亲，所当执。", "融四岁，能让梨。弟于长，宜先知。",
              "首孝弟，次见闻。知某数，识某文。", "曰春夏，曰秋冬。此四时，运不穷。"],
         ]),
    dict(name="05-song-lyrics.qinl", seed=505, first_page=5,
         writer=Writer(cell=450, slant=0.15, gap=0.86, pitch=1.6, wobble=1.6,
                       care=3.5, spacing=8.0),
         id=b"writer 088 (f, 66)", device=b"tablet 2540lpi 100Hz", rate=100,
         pages=[
             ["明月几时有？把酒问青天。", "不知天上宫阙，今夕是何年。",
              "我欲乘风归去，又恐琼楼玉宇，", "高处不胜寒。起舞弄清影，何似在人间。",
              "转朱阁，低绮户，照无眠。"],
             ["不应有恨，何事长向别时圆？", "人有悲欢离合，月有阴晴圆缺，",
              "此事古难全。但愿人长久，千里共婵娟。", "两个黄鹂鸣翠柳，一行白鹭上青天。"],
             ["李白乘舟将欲行，忽闻岸上踏歌声。", "桃花潭水深千尺，不及汪伦送我情。",
              "碧玉妆成一树高，万条垂下绿丝绦。", "不知细叶谁裁出，二月春风似剪刀。"],
         ]),
]
EMPTY_SAMPLE = "empty.qins"


def generate(data_dir, out_dir):
    glyphs = Glyphs(data_dir)
    os.makedirs(out_dir, exist_ok=True)
    for sample in SAMPLES:
        qins = sample["name"].endswith(".qins")
        pages = sample["pages"]
        assert 3 <= len(pages) <= 6, sample["name"]
        for lines in pages:
            assert 4 <= len(lines) <= 10, (sample["name"], lines)
            assert all(8 <= len(t) <= 20 for t in lines), (sample["name"], lines)
        rng = random.Random(sample["seed"])
        tag = b"QINS\x01\x00\x00\x00" if qins else b"QINL\x01\x00\x00\x00"
        data = header_bytes(tag, sample["id"], sample["rate"], sample["device"])
        for pi, lines in enumerate(pages):
            scribble = sample.get("scribble")
            at = scribble[1:] if scribble and scribble[0] == pi else None
            strokes, page_lines = write_page(lines, sample["writer"], glyphs, rng, at)
            data += page_bytes(sample["first_page"] + pi, strokes, page_lines, qins)
        with open(os.path.join(out_dir, sample["name"]), "wb") as f:
            f.write(data)
        print("wrote %s: %d pages, %d bytes" % (sample["name"], len(pages), len(data)))
    # A header and no page: the viewer opens it and shows nothing.
    data = header_bytes(b"QINS\x01\x00\x00\x00", b"", 100, b"", with_notice=False)
    with open(os.path.join(out_dir, EMPTY_SAMPLE), "wb") as f:
        f.write(data)
    print("wrote %s: header only, %d bytes" % (EMPTY_SAMPLE, len(data)))


# ---- checking: a reader of its own, sharing nothing with the writer above ----

class Bad(Exception):
    pass


class Cursor:
    def __init__(self, data, pos):
        self.data, self.pos = data, pos

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise Bad("record runs past the end of the file at byte %d" % self.pos)
        vals = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return vals

    def raw(self, n):
        if self.pos + n > len(self.data):
            raise Bad("record runs past the end of the file at byte %d" % self.pos)
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b


def check_file(path):
    """Parse one file; return a summary dict or raise Bad."""
    with open(path, "rb") as f:
        data = f.read()
    qins = path.endswith(".qins")
    if len(data) < 54:
        raise Bad("shorter than a header")
    (h,) = struct.unpack_from("<i", data, 0)
    if not 54 <= h <= 566 or h > len(data):
        raise Bad("header length %d" % h)
    pos, pages = h, []
    while pos < len(data):
        cur = Cursor(data, pos)
        (lead, number, nstrokes) = cur.take("<Iii")
        if not 0 <= nstrokes <= MAX_STROKES:
            raise Bad("page at %d: %d strokes" % (pos, nstrokes))
        npoints = 0
        for _ in range(nstrokes):
            (n,) = cur.take("<h")
            if n < 1:
                raise Bad("page at %d: stroke of %d points" % (pos, n))
            cur.raw(4 * n)
            npoints += n
        if npoints > MAX_POINTS:
            raise Bad("page at %d: %d points" % (pos, npoints))
        (nlines,) = cur.take("<h")
        if not 0 <= nlines <= MAX_LINES:
            raise Bad("page at %d: %d lines" % (pos, nlines))
        used = [0] * nstrokes
        texts, nchars, scribbles = [], 0, 0
        for li in range(nlines):
            (m,) = cur.take("<h")
            if m < 0:
                raise Bad("page at %d line %d: %d strokes" % (pos, li, m))
            line_idx = list(cur.take("<%dh" % m))
            for i in line_idx:
                if not 0 <= i < nstrokes:
                    raise Bad("page at %d line %d: stroke index %d" % (pos, li, i))
                used[i] += 1
            if not qins:
                continue
            (c,) = cur.take("<h")
            if not 0 <= c <= MAX_CHARS:
                raise Bad("page at %d line %d: %d characters" % (pos, li, c))
            char_idx, text = [], ""
            for _ in range(c):
                code = cur.raw(2)
                (k,) = cur.take("<h")
                if k < 1:
                    raise Bad("page at %d line %d: character of %d strokes" % (pos, li, k))
                char_idx += cur.take("<%dh" % k)
                if code == SCRIBBLE_CODE:
                    text += "\u25a1"
                    scribbles += 1
                else:
                    try:
                        ch = code.decode("gb2312")
                    except UnicodeDecodeError:
                        raise Bad("page at %d line %d: code %s" % (pos, li, code.hex()))
                    if len(ch) != 1:
                        raise Bad("page at %d line %d: code %s" % (pos, li, code.hex()))
                    text += ch
            if char_idx != line_idx:
                raise Bad("page at %d line %d: the line's strokes are not its "
                          "characters' strokes" % (pos, li))
            texts.append(text)
            nchars += c
        if any(u != 1 for u in used):
            raise Bad("page at %d: a stroke in no line or in two" % pos)
        if lead != cur.pos - pos:
            raise Bad("page at %d: lead %d, record %d bytes" % (pos, lead, cur.pos - pos))
        pages.append(dict(number=number, strokes=nstrokes, points=npoints,
                          lines=nlines, chars=nchars, scribbles=scribbles, texts=texts))
        pos = cur.pos
    assert pos == len(data)
    return dict(size=len(data), header=h, pages=pages)


def check(out_dir):
    names = sorted(n for n in os.listdir(out_dir) if n.endswith((".qins", ".qinl")))
    failed, scribbles, empty = 0, [], 0
    for name in names:
        try:
            s = check_file(os.path.join(out_dir, name))
        except Bad as e:
            print("FAIL %s: %s" % (name, e))
            failed += 1
            continue
        print("ok   %s: %d bytes, header %d, %d pages" % (name, s["size"], s["header"],
                                                         len(s["pages"])))
        empty += not s["pages"]
        for pi, p in enumerate(s["pages"]):
            print("       page %d (P%d): %d strokes, %d points, %d lines, %d chars"
                  % (pi + 1, p["number"], p["strokes"], p["points"], p["lines"], p["chars"]))
            for t in p["texts"]:
                print("         " + t)
            scribbles += [(name, pi)] * p["scribbles"]
        if s["size"] >= 1 << 20:
            print("FAIL %s: %d bytes, too big for a demo" % (name, s["size"]))
            failed += 1
    if len(scribbles) != 1 or scribbles[0] != (names[0], 0):
        print("FAIL the 0xFF 0xFF character should be once, on the first page of %s: %s"
              % (names[0] if names else "?", scribbles))
        failed += 1
    if not empty:
        print("FAIL no file without a page")
        failed += 1
    print("%d files checked, %d failed" % (len(names), failed))
    return failed == 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--check", action="store_true", help="only read the files back and check them")
    ap.add_argument("--data", default=DEFAULT_DATA, help="the hanzi-writer-data package folder")
    ap.add_argument("--out", default=DEFAULT_OUT, help="where the sample files go")
    args = ap.parse_args()
    if not args.check:
        generate(args.data, args.out)
    sys.exit(0 if check(args.out) else 1)


if __name__ == "__main__":
    main()
