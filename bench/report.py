#!/usr/bin/env python3
"""Turns one run's results into the markdown report of bench/README.md.

    report.py RESULTS_DIR [--update-readme README]

RESULTS_DIR holds what bench/run.sh writes: benchmarks.json (Google Benchmark), and when
they were measured quillsplit.json, callgrind.json and context.json. The report goes to
standard output; with --update-readme it also replaces the part of README between the
markers "<!-- latest run: begin -->" and "<!-- latest run: end -->". Ratios compare medians
of the repetitions of one run of the benchmark program. MB is 10^6 bytes. Python's standard
library only.
"""
import json
import os
import sys

BEGIN = "<!-- latest run: begin -->"
END = "<!-- latest run: end -->"


def group_order(group):
    """Scripts by name with the generated ones last, growing statements by size."""
    parts = group.split("/")
    return (parts[0], parts[1].startswith("synthetic"), parts[1],
            *(int(p) if p.isdigit() else p for p in parts[2:]))


def load(path):
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def medians(benchmarks):
    """name -> (bytes_per_second, seconds per iteration), from the median of the repetitions,
    or from the single run when there was one."""
    out = {}
    for b in benchmarks["benchmarks"]:
        name = b["run_name"]
        is_median = b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"
        if is_median or (b.get("run_type") == "iteration" and name not in out):
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            out[name] = (b.get("bytes_per_second", 0.0), b["cpu_time"] * scale)
    return out


def mbs(value):
    return f"{value / 1e6:,.0f}" if value >= 1e7 else f"{value / 1e6:,.1f}"


def ratio(a, b):
    return f"{a / b:.2f}×" if a and b else "–"


def mark(ok):
    return "met" if ok else "**not met**"


class Report:
    def __init__(self, results):
        self.runs = medians(load(os.path.join(results, "benchmarks.json")))
        self.quillsplit = load(os.path.join(results, "quillsplit.json")) or []
        self.callgrind = load(os.path.join(results, "callgrind.json"))
        self.context = load(os.path.join(results, "context.json")) or {}
        self.lines = []
        self.targets = []

    def rate(self, group, measure):
        return self.runs.get(f"{group}/{measure}", (0.0, 0.0))[0]

    def groups(self, prefix):
        seen = {name.rsplit("/", 1)[0] for name in self.runs}
        return sorted((g for g in seen if g.startswith(prefix)), key=group_order)

    def add(self, *lines):
        self.lines.extend(lines)

    def table(self, header, rows):
        self.add("| " + " | ".join(header) + " |", "|" + "---|" * len(header))
        self.add(*("| " + " | ".join(row) + " |" for row in rows))
        self.add("")

    def machine(self):
        c = self.context
        self.add(f"Run of {c.get('date', '?')} on {c.get('machine', '?')}: "
                 f"{c.get('cpu', '?')}, {c.get('cores', '?')} cores; {c.get('compiler', '?')}; "
                 f"commit {c.get('commit', '?')}. Medians of {c.get('repetitions', '?')} "
                 "repetitions, CPU time; MB is 10^6 bytes.", "")

    def corpus(self):
        rows = []
        real_bytes = real_seconds = 0.0
        for group in self.groups("corpus/"):
            name = group.split("/", 1)[1]
            lexer, seconds = self.runs.get(group + "/lexer", (0.0, 0.0))
            sjis = self.rate(group, "lexer_sjis")
            sqlite = self.rate(group, "sqlite3_complete")
            floor = self.rate(group, "copy_floor")
            walk = self.rate(group, "table_walk")
            rows.append([name, mbs(lexer), mbs(sjis), ratio(sjis, lexer), mbs(walk),
                         ratio(lexer, walk), mbs(sqlite), ratio(lexer, sqlite), mbs(floor),
                         ratio(lexer, floor)])
            if not name.startswith("synthetic") and lexer:
                real_bytes += lexer * seconds
                real_seconds += seconds
            if name == "pagila-inserts.sql" or name.startswith("synthetic"):
                self.targets.append((f"{name}: at least 1.0× sqlite3_complete",
                                     ratio(lexer, sqlite), lexer >= sqlite))
                self.targets.append((f"{name}: at least 20 % of the copy floor",
                                     ratio(lexer, floor), lexer >= 0.2 * floor))
            if sjis and lexer:
                self.targets.append((f"{name}: SJIS at least 70 % of UTF8", ratio(sjis, lexer),
                                     sjis >= 0.7 * lexer))
        self.corpus_ns_per_byte = real_seconds / real_bytes * 1e9 if real_bytes else 0.0
        self.add("### Scripts (UTF8 and SJIS on the same bytes)", "")
        self.table(["script", "lexer MB/s", "SJIS MB/s", "SJIS/UTF8", "table walk MB/s",
                    "lexer/walk", "sqlite3_complete MB/s", "lexer/sqlite", "copy floor MB/s",
                    "lexer/floor"], rows)
        self.add(f"The five real scripts together: {self.corpus_ns_per_byte:.2f} ns per byte. "
                 "sqlite3_complete's rate is over the bytes it is given (the statements the lexer "
                 "found, called once each); the others' over the script's bytes. The table walk is "
                 "the matching alone: the generated tables walked token after token from the "
                 "statement condition's start state, no action run.", "")

    def variables(self):
        rows = []
        for group in self.groups("variables/"):
            lexer = self.rate(group, "lexer")
            rows.append([group.split("/", 1)[1], mbs(lexer), mbs(self.rate(group, "copy_floor")),
                         ratio(lexer, self.rate(group, "copy_floor")),
                         mbs(self.rate(group, "sqlite3_complete"))])
        if rows:
            self.add("### Variables", "")
            self.table(["input", "lexer MB/s", "copy floor MB/s", "lexer/floor",
                        "sqlite3_complete MB/s (on the expanded statements)"], rows)

    def growth(self):
        rows = []
        for group in self.groups("growth/"):
            _, shape, lines = group.split("/")
            lexer, seconds = self.runs.get(group + "/lexer", (0.0, 0.0))
            base = self.rate(f"growth/{shape}/1000", "lexer")
            each = self.rate(group, "sqlite3_complete_each_line")
            rows.append([shape, f"{int(lines):,}", mbs(lexer), f"{1e9 / lexer:.2f}" if lexer else "–",
                         ratio(base, lexer), mbs(self.rate(group, "sqlite3_complete")),
                         mbs(each) if each else "–"])
            if lines == "100000" and lexer and base:
                self.targets.append((f"growth {shape}: cost per byte at 100 000 lines within "
                                     "1.2× of 1 000", ratio(base, lexer), base / lexer <= 1.2))
        self.add("### One statement growing", "")
        self.table(["statement", "lines", "lexer MB/s", "ns/byte", "cost vs 1 000 lines",
                    "sqlite3_complete MB/s", "sqlite3_complete after every line MB/s"], rows)

    def adversarial(self):
        rows = []
        for group in self.groups("adversarial/"):
            lexer = self.rate(group, "lexer")
            ns = 1e9 / lexer if lexer else 0.0
            cost = ns / self.corpus_ns_per_byte if self.corpus_ns_per_byte else 0.0
            rows.append([group.split("/", 1)[1], mbs(lexer), f"{ns:.2f}", f"{cost:.2f}×",
                         mbs(self.rate(group, "copy_floor")),
                         mbs(self.rate(group, "sqlite3_complete"))])
            self.targets.append((f"adversarial {group.split('/', 1)[1]}: within 2× of the "
                                 "corpus's cost per byte", f"{cost:.2f}×", cost <= 2.0))
        self.add("### Adversarial input", "")
        self.table(["case", "lexer MB/s", "ns/byte", "cost vs corpus", "copy floor MB/s",
                    "sqlite3_complete MB/s"], rows)

    def long_bodies(self):
        rows = []
        for group in self.groups("long_bodies/"):
            lexer = self.rate(group, "lexer")
            floor = self.rate(group, "copy_floor")
            rows.append([group.split("/", 1)[1], mbs(lexer), mbs(floor), ratio(lexer, floor),
                         mbs(self.rate(group, "sqlite3_complete"))])
            self.targets.append((f"long bodies {group.split('/', 1)[1]}: at least 50 % of the "
                                 "copy floor", ratio(lexer, floor), lexer >= 0.5 * floor))
        if rows:
            self.add("### Long bodies (lines of 60 to 100 bytes)", "")
            self.table(["input", "lexer MB/s", "copy floor MB/s", "lexer/floor",
                        "sqlite3_complete MB/s"], rows)

    def tool(self):
        if not self.quillsplit:
            self.add("### quillsplit", "", "Not measured in this run (no quillsplit binary).", "")
            return
        rows = []
        # The library alone as a whole process on the same file, when run.sh measured it.
        alone = {m["input"]: m.get("bytes_per_cpu_second", m["bytes_per_second"])
                 for m in self.quillsplit if m.get("name") == "library"}
        for m in self.quillsplit:
            if m.get("name") == "library":
                continue
            library = alone.get(m["input"]) or self.rate("corpus/" + m["input"], "lexer")
            # CPU time, as the benchmarks report, so that the ratio is not the machine's load.
            cpu_rate = m.get("bytes_per_cpu_second", m["bytes_per_second"])
            peak = m["max_peak_rss_bytes"] / 2**20
            rows.append([m["input"], f"{m['bytes'] / 1e6:,.0f}", mbs(m["bytes_per_second"]),
                         mbs(cpu_rate), ratio(cpu_rate, library) if library else "–",
                         f"{peak:.1f}"])
            if library:
                self.targets.append((f"quillsplit on {m['input']}: at least 70 % of the "
                                     "library", ratio(cpu_rate, library),
                                     cpu_rate >= 0.7 * library))
            if m["bytes"] >= 2**30:
                self.targets.append((f"quillsplit on {m['input']}: under 64 MiB resident",
                                     f"{peak:.1f} MiB", peak < 64))
                # Flat: 16 times the input, hardly more memory than on the smallest one.
                smallest = min((q for q in self.quillsplit if q.get("name") != "library"),
                               key=lambda q: q["bytes"])
                small_peak = smallest["max_peak_rss_bytes"] / 2**20
                if smallest is not m:
                    self.targets.append((f"quillsplit on {m['input']}: peak within 1.25× of "
                                         f"{smallest['input']}'s", ratio(peak, small_peak),
                                         peak <= 1.25 * small_peak))
        self.add("### quillsplit as a whole process (output to /dev/null)", "")
        self.table(["input", "MB", "MB/s (wall)", "MB/s (CPU)", "CPU vs library",
                    "peak resident MiB"], rows)
        if alone:
            self.add("The library alone: `quillscan_drive --stream` on the same file as a "
                     "whole process (block reads, lines, the lexer with the script reader's "
                     "options), CPU time.", "")

    def instructions(self):
        if not self.callgrind:
            return
        rows = [[f["name"], f"{f['bytes']:,}", f"{f['instructions']:,}",
                 f"{f['instructions'] / f['bytes']:.1f}"] for f in self.callgrind["files"]]
        total_bytes = sum(f["bytes"] for f in self.callgrind["files"])
        total = sum(f["instructions"] for f in self.callgrind["files"])
        rows.append(["**corpus**", f"{total_bytes:,}", f"{total:,}", f"**{total / total_bytes:.1f}**"])
        self.add("### Instructions per byte (callgrind, the corpus driven once, UTF8)", "")
        self.table(["script", "bytes", "instructions", "per byte"], rows)

    def summary(self):
        self.add("### Targets", "")
        self.table(["target", "measured", ""], [[t, m, mark(ok)] for t, m, ok in self.targets])

    def render(self):
        self.machine()
        self.corpus()
        self.variables()
        self.growth()
        self.adversarial()
        self.long_bodies()
        self.tool()
        self.instructions()
        self.summary()
        return "\n".join(self.lines)


def update_readme(path, text):
    with open(path) as f:
        readme = f.read()
    if BEGIN not in readme or END not in readme:
        sys.exit(f"report.py: {path} has no latest-run markers")
    head, rest = readme.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(path, "w") as f:
        f.write(head + BEGIN + "\n" + text + "\n" + END + tail)


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        sys.exit(__doc__)
    text = Report(args[0]).render()
    print(text)
    if len(args) == 3 and args[1] == "--update-readme":
        update_readme(args[2], text)


if __name__ == "__main__":
    main()
