"""quillscan.split against sqlparse.split, and against the library alone, in one process.

    python bench/benchmark.py [--corpus DIR] [--synthetic-mb 64] [--repeat 5]
                              [--chart PATH] [--skip-sqlparse] [--stream-gb 1]

For every corpus script and a synthetic script made by the corpus's make_synthetic.py (into a
temporary folder; it is not kept), on the same bytes: megabytes per second of sqlparse.split,
of quillscan.split, and of the library alone doing the same split without making any Python
object (the binding's cost per statement is the difference); the ratios; and whether the
statement counts match the corpus README's (the generator's own count for the synthetic one).
quillscan is timed as the best of --repeat runs, sqlparse once (it takes minutes). Prints a
Markdown table and, with --chart, draws the figures (matplotlib, or a plain SVG without it).
With --stream-gb, statements() also reads a file that large from its path, and the peak memory
before and after shows whether it streams.
"""

from __future__ import annotations

import argparse
import gc
import re
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

import quillscan
from quillscan import _quillscan

HERE = Path(__file__).resolve().parent
DEFAULT_CORPUS = HERE.parents[2].parent / "shared" / "corpus"

# The statement counts of the corpus README.
README_COUNTS = {
    "pagila-schema.sql": 388,
    "pagila-inserts.sql": 46474,
    "chinook.sql": 59,
    "ledgersmb.sql": 5540,
    "musicbrainz-admin.sql": 18756,
}


@dataclass
class Row:
    name: str  # the script's file name
    size: int  # its bytes
    expected: int  # the statement count it should give
    quillscan_mbps: float  # quillscan.split, best run
    library_mbps: float  # the same split in the library alone, best run
    quillscan_count: int  # statements holding more than blanks and comments
    sqlparse_mbps: float | None  # sqlparse.split, one run (None when skipped)
    sqlparse_count: int | None  # sqlparse.split's pieces that count by the same rule


def counted(statements: list[str]) -> int:
    """The corpus's counting rule: a statement holds more than blanks, block comments and ;."""
    return sum(1 for s in statements if _holds_statement(s))


# Blanks and line comments: sqlparse keeps line comments in its pieces, quillscan only inside a
# statement, so both are counted by the same rule.
_LEADING_BLANKS_AND_COMMENTS = re.compile(r"(?:\s|--[^\n]*)*")


def _holds_statement(text: str) -> bool:
    i = 0
    while True:
        i = _LEADING_BLANKS_AND_COMMENTS.match(text, i).end()
        if not text.startswith("/*", i):
            break
        depth = 0
        while i < len(text):
            if text.startswith("/*", i):
                depth, i = depth + 1, i + 2
            elif text.startswith("*/", i):
                depth, i = depth - 1, i + 2
                if depth == 0:
                    break
            else:
                i += 1
    return text[i:] not in ("", ";")


def best_seconds(run, repeat: int) -> float:
    """The best time of run() over repeat calls; freeing what it returned is not timed."""
    best = float("inf")
    for _ in range(repeat):
        gc.collect()
        start = time.perf_counter()
        result = run()
        best = min(best, time.perf_counter() - start)
        del result
    return best


def measure(name: str, data: bytes, expected: int, repeat: int, with_sqlparse: bool) -> Row:
    mb = len(data) / 1e6
    statements = quillscan.split(data)
    # Interleaved, so both see the same machine conditions.
    quillscan_s = library_s = float("inf")
    for _ in range(repeat):
        quillscan_s = min(quillscan_s, best_seconds(lambda: quillscan.split(data), 1))
        library_s = min(library_s, best_seconds(lambda: _quillscan.count_statements(data, 1, True), 1))
    sqlparse_mbps = sqlparse_count = None
    if with_sqlparse:
        import sqlparse

        text = data.decode("utf-8", "surrogateescape")
        start = time.perf_counter()
        pieces = sqlparse.split(text)
        sqlparse_mbps = mb / (time.perf_counter() - start)
        sqlparse_count = counted(pieces)
        del pieces
    return Row(name, len(data), expected, mb / quillscan_s, mb / library_s, counted(statements),
               sqlparse_mbps, sqlparse_count)


def make_synthetic(generator: Path, megabytes: int, folder: Path) -> tuple[Path, int]:
    out = folder / f"synthetic-{megabytes}mb.sql"
    done = subprocess.run(
        [sys.executable, str(generator), str(megabytes), "-o", str(out)],
        check=True, capture_output=True, text=True)
    found = re.search(r"statements (\d+)", done.stderr)
    if not found:
        sys.exit(f"benchmark: make_synthetic.py gave no statement count: {done.stderr!r}")
    return out, int(found.group(1))


# The peak comes from VmHWM, which belongs to the process's own memory map: ru_maxrss would
# also count the benchmark process that it was forked from.
_STREAM_CHILD = """
import pathlib, re, sys, time
import quillscan
start = time.perf_counter()
count = sum(1 for _ in quillscan.statements(pathlib.Path(sys.argv[1])))
seconds = time.perf_counter() - start
status = pathlib.Path("/proc/self/status").read_text()
print(count, seconds, re.search(r"VmHWM:\\s*(\\d+)", status).group(1))
"""


def stream_memory(script: bytes, gigabytes: float, folder: Path) -> str:
    """statements() over a file of at least the given size made of copies of script, read from
    its path in a process of its own: the rate, and that process's peak memory."""
    path = folder / "large.sql"
    copies = max(1, -(-int(gigabytes * 2**30) // len(script)))
    with open(path, "wb") as out:
        for _ in range(copies):
            out.write(script)
    size = path.stat().st_size
    try:
        done = subprocess.run([sys.executable, "-c", _STREAM_CHILD, str(path)], check=True,
                              capture_output=True, text=True)
    finally:
        path.unlink()
    count, seconds, peak_kib = done.stdout.split()
    return (f"statements() on a {size / 2**30:.2f} GiB file ({int(count):,} statements), read "
            f"from its path: {size / 1e6 / float(seconds):,.0f} MB/s, peak memory of the process "
            f"{int(peak_kib) / 1024:,.0f} MiB")


def table(rows: list[Row]) -> str:
    lines = [
        "| script | MB | sqlparse MB/s | quillscan.split MB/s | library alone MB/s | "
        "× sqlparse | library ÷ binding | statements: README | quillscan | sqlparse |",
        "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |",
    ]
    for r in rows:
        sp = f"{r.sqlparse_mbps:.2f}" if r.sqlparse_mbps else "–"
        ratio = f"{r.quillscan_mbps / r.sqlparse_mbps:,.0f}×" if r.sqlparse_mbps else "–"
        q_mark = "" if r.quillscan_count == r.expected else " ✗"
        s_count = "–" if r.sqlparse_count is None else f"{r.sqlparse_count:,}"
        if r.sqlparse_count is not None and r.sqlparse_count != r.expected:
            s_count += " ✗"
        lines.append(
            f"| {r.name} | {r.size / 1e6:.1f} | {sp} | {r.quillscan_mbps:,.0f} | "
            f"{r.library_mbps:,.0f} | {ratio} | {r.library_mbps / r.quillscan_mbps:.2f} | "
            f"{r.expected:,} | {r.quillscan_count:,}{q_mark} | {s_count} |")
    return "\n".join(lines)


def chart(rows: list[Row], path: Path) -> None:
    series = [("sqlparse.split", [r.sqlparse_mbps or 0 for r in rows], "#c44e52"),
              ("quillscan.split", [r.quillscan_mbps for r in rows], "#4c72b0"),
              ("library alone", [r.library_mbps for r in rows], "#8172b2")]
    names = [r.name.removesuffix(".sql") for r in rows]
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        path = path.with_suffix(".svg")
        path.write_text(_svg_chart(names, series))
        print(f"chart: {path}", file=sys.stderr)
        return
    fig, ax = plt.subplots(figsize=(7.5, 0.22 * len(rows) * len(series) + 1.2))
    height = 0.8 / len(series)
    for k, (label, values, colour) in enumerate(series):
        ys = [i + k * height for i in range(len(rows))]
        ax.barh(ys, values, height=height, label=label, color=colour)
        for y, v in zip(ys, values):
            if v:
                ax.text(v * 1.08, y, f"{v:,.1f}" if v < 10 else f"{v:,.0f}", va="center", fontsize=7)
    ax.set_yticks([i + height for i in range(len(rows))], names)
    ax.invert_yaxis()
    ax.set_xscale("log")
    ax.set_xlim(0.1, max(r.library_mbps for r in rows) * 40)
    ax.set_xlabel("MB/s (log scale), one process, same bytes")
    ax.set_title("Splitting SQL scripts in Python")
    ax.legend(loc="upper right", fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    print(f"chart: {path}", file=sys.stderr)


def _svg_chart(names: list[str], series) -> str:
    """A log-scale bar chart as plain SVG, for machines without matplotlib."""
    import math

    bar, gap, left, width = 12, 10, 150, 420
    top = max(max(v for v in values) for _, values, _ in series)
    scale = lambda v: 0 if v <= 0.1 else width * math.log10(v / 0.1) / math.log10(top * 4 / 0.1)
    out, y = [], 20
    for i, name in enumerate(names):
        out.append(f'<text x="4" y="{y + bar * 2}" font-size="11">{name}</text>')
        for label, values, colour in series:
            w = scale(values[i])
            out.append(f'<rect x="{left}" y="{y}" width="{w:.1f}" height="{bar - 2}" fill="{colour}"/>')
            out.append(f'<text x="{left + w + 4:.1f}" y="{y + bar - 3}" font-size="9">'
                       f'{values[i]:,.1f} {label}</text>')
            y += bar
        y += gap
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{left + width + 160}" height="{y + 10}">'
            + "".join(out) + "</svg>\n")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--corpus", type=Path, default=DEFAULT_CORPUS)
    parser.add_argument("--synthetic-mb", type=int, default=64, help="0: no synthetic script")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--chart", type=Path)
    parser.add_argument("--skip-sqlparse", action="store_true")
    parser.add_argument("--stream-gb", type=float, default=0,
                        help="also stream a file this large (copies of the synthetic script)")
    args = parser.parse_args()

    rows = []
    for name, expected in README_COUNTS.items():
        data = (args.corpus / name).read_bytes()
        rows.append(measure(name, data, expected, args.repeat, not args.skip_sqlparse))
        print(f"{name}: done", file=sys.stderr)
    streamed = None
    if args.synthetic_mb > 0:
        with tempfile.TemporaryDirectory() as folder:
            path, expected = make_synthetic(args.corpus / "make_synthetic.py", args.synthetic_mb,
                                            Path(folder))
            data = path.read_bytes()
            path.unlink()
            rows.append(measure(f"synthetic {args.synthetic_mb} MB", data, expected,
                                max(1, args.repeat // 2), not args.skip_sqlparse))
            if args.stream_gb > 0:
                streamed = stream_memory(data, args.stream_gb, Path(folder))
    print(f"quillscan {quillscan.__version__}, Python {sys.version.split()[0]}")
    print(table(rows))
    if streamed:
        print()
        print(streamed)
    if args.chart:
        chart(rows, args.chart)


if __name__ == "__main__":
    main()
