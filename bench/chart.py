#!/usr/bin/env python3
"""Draws the throughput chart of bench/README.md from one run's Google Benchmark JSON.

    chart.py BENCHMARKS_JSON OUTPUT_PNG

One group of bars per script: the lexer in UTF8 and in SJIS, the table walk, sqlite3_complete
and the copy floor, in MB/s (10^6 bytes) on a logarithmic axis, from the medians of the
repetitions.
Python's standard library only: the PNG is written with zlib, the labels with a small
bitmap font of its own.
"""
import json
import math
import struct
import sys
import zlib

# 5x7 glyphs with two rows below for descenders: nine rows of five bits, two hex digits a row.
GLYPHS = {
    'A': "0e11111f1111110000",
    'B': "1e11111e11111e0000",
    'C': "0e11101010110e0000",
    'D': "1c12111111121c0000",
    'E': "1f10101e10101f0000",
    'F': "1f10101e1010100000",
    'G': "0e11101711110f0000",
    'H': "1111111f1111110000",
    'I': "0e04040404040e0000",
    'J': "0702020202120c0000",
    'K': "111214181412110000",
    'L': "1010101010101f0000",
    'M': "111b15151111110000",
    'N': "111119151311110000",
    'O': "0e11111111110e0000",
    'P': "1e11111e1010100000",
    'Q': "0e11111115120d0000",
    'R': "1e11111e1412110000",
    'S': "0f10100e01011e0000",
    'T': "1f0404040404040000",
    'U': "1111111111110e0000",
    'V': "11111111110a040000",
    'W': "1111111515150a0000",
    'X': "11110a040a11110000",
    'Y': "11110a040404040000",
    'Z': "1f01020408101f0000",
    'a': "00000e010f110f0000",
    'b': "1010161911111e0000",
    'c': "00000e1010110e0000",
    'd': "01010d1311110f0000",
    'e': "00000e111f100e0000",
    'f': "0609081c0808080000",
    'g': "00000f1111110f010e",
    'h': "101016191111110000",
    'i': "04000c0404040e0000",
    'j': "02000602020202120c",
    'k': "101012141814120000",
    'l': "0c04040404040e0000",
    'm': "00001a151511110000",
    'n': "000016191111110000",
    'o': "00000e1111110e0000",
    'p': "00001e1111111e1010",
    'q': "00000f1111110f0101",
    'r': "000016191010100000",
    's': "00000e100e011e0000",
    't': "08081c080809060000",
    'u': "0000111111130d0000",
    'v': "00001111110a040000",
    'w': "0000111115150a0000",
    'x': "0000110a040a110000",
    'y': "0000111111110f010e",
    'z': "00001f0204081f0000",
    '0': "0e11131519110e0000",
    '1': "040c040404040e0000",
    '2': "0e11010204081f0000",
    '3': "1f02040201110e0000",
    '4': "02060a121f02020000",
    '5': "1f101e0101110e0000",
    '6': "0608101e11110e0000",
    '7': "1f0102040808080000",
    '8': "0e11110e11110e0000",
    '9': "0e11110f01020c0000",
    '.': "00000000000c0c0000",
    ',': "00000000000c0c0408",
    '-': "0000001f0000000000",
    '_': "0000000000001f0000",
    '/': "000102040810000000",
    '(': "020408080804020000",
    ')': "080402020204080000",
    ':': "000c0c000c0c000000",
    '%': "181902040813030000",
    '+': "0004041f0404000000",
    '=': "00001f001f00000000",
    "'": "0c0408000000000000",
}

MEASURES = [  # (benchmark measure, legend, colour)
    ("lexer", "quillscan UTF8", (31, 119, 180)),
    ("lexer_sjis", "quillscan SJIS", (174, 199, 232)),
    ("table_walk", "table walk", (152, 223, 138)),
    ("sqlite3_complete", "sqlite3_complete", (255, 127, 14)),
    ("copy_floor", "copy floor", (150, 150, 150)),
]


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(b"\xff" * (width * height * 3))

    def rect(self, x0, y0, x1, y1, colour):
        x0, x1 = max(0, int(x0)), min(self.width, int(x1))
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            row = (y * self.width + x0) * 3
            self.pixels[row:row + (x1 - x0) * 3] = bytes(colour) * (x1 - x0)

    def text(self, x, y, text, scale=2, colour=(0, 0, 0)):
        for ch in text:
            bits = GLYPHS.get(ch)
            if bits is not None:
                for r in range(9):
                    value = int(bits[2 * r:2 * r + 2], 16)
                    for c in range(5):
                        if value & (0x10 >> c):
                            self.rect(x + c * scale, y + r * scale, x + (c + 1) * scale,
                                      y + (r + 1) * scale, colour)
            x += 6 * scale

    @staticmethod
    def text_width(text, scale=2):
        return len(text) * 6 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 3:(y + 1) * self.width * 3])
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def medians(path):
    with open(path) as f:
        data = json.load(f)
    rates = {}
    for b in data["benchmarks"]:
        median = b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"
        if median or (b.get("run_type") == "iteration" and b["run_name"] not in rates):
            rates[b["run_name"]] = b.get("bytes_per_second", 0.0) / 1e6
    return rates


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rates = medians(sys.argv[1])
    # By name, the generated scripts last.
    scripts = sorted({name.split("/")[1] for name in rates if name.startswith("corpus/")},
                     key=lambda script: (script.startswith("synthetic"), script))
    values = [rates.get(f"corpus/{script}/{measure}", 0.0) for script in scripts
              for measure, _, _ in MEASURES]
    values = [v for v in values if v > 0]
    low = 10 ** math.floor(math.log10(min(values)))
    high = 10 ** math.ceil(math.log10(max(values)))

    bar, gap, right, top = 12, 20, 60, 110
    left = 24 + max(Canvas.text_width(script) for script in scripts)
    legend_width = sum(24 + Canvas.text_width(legend) + 36 for _, legend, _ in MEASURES)
    group = bar * len(MEASURES) + gap
    width = max(1000, left + legend_width + right)
    height = top + group * len(scripts) + 50
    canvas = Canvas(width, height)
    plot = width - left - right

    def x_of(value):
        return left + plot * (math.log10(value) - math.log10(low)) / (
            math.log10(high) - math.log10(low))

    canvas.text(left, 12, "Throughput per script, MB/s (log scale)", scale=3)
    x = left
    for _, legend, colour in MEASURES:
        canvas.rect(x, 56, x + 18, 70, colour)
        canvas.text(x + 24, 57, legend)
        x += 24 + canvas.text_width(legend) + 36
    decade = low
    while decade <= high:
        for step in range(1, 10):
            value = decade * step
            if low <= value <= high:
                shade = (200, 200, 200) if step == 1 else (235, 235, 235)
                canvas.rect(x_of(value), top - 6, x_of(value) + 1, height - 40, shade)
        label = f"{decade:g}"
        canvas.text(x_of(decade) - canvas.text_width(label) / 2, height - 32, label)
        decade *= 10
    for i, script in enumerate(scripts):
        y = top + i * group
        canvas.text(left - 12 - canvas.text_width(script), y + bar * 1.5, script)
        for j, (measure, _, colour) in enumerate(MEASURES):
            value = rates.get(f"corpus/{script}/{measure}", 0.0)
            if value > 0:
                canvas.rect(left, y + j * bar, x_of(value), y + (j + 1) * bar - 2, colour)
                canvas.text(x_of(value) + 6, y + j * bar, f"{value:,.0f}", scale=1)
    with open(sys.argv[2], "wb") as f:
        f.write(canvas.png())


if __name__ == "__main__":
    main()
