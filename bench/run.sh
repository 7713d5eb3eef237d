#!/bin/sh
# Builds the benchmarks, prepares their inputs, runs them and writes the results: Google
# Benchmark's JSON, quillsplit's time and peak memory, instructions per byte under callgrind,
# a markdown report and a chart.
#
#   bench/run.sh [--build-dir DIR] [--repetitions N] [--quick] [--no-1gb] [--no-callgrind]
#                [--update-readme]
#
# Generated inputs go to DIR/bench-inputs (never into the source tree), results to
# DIR/bench-results. --quick runs each case once, for trying the script out; --update-readme
# writes the report into bench/README.md and the chart to bench/throughput.png.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
repetitions=7
min_time=0.5
quick=no
with_1gb=yes
with_callgrind=yes
update_readme=no
while [ $# -gt 0 ]; do
    case $1 in
        --build-dir) build=$2; shift ;;
        --repetitions) repetitions=$2; shift ;;
        --quick) quick=yes; repetitions=1; min_time=0.05 ;;
        --no-1gb) with_1gb=no ;;
        --no-callgrind) with_callgrind=no ;;
        --update-readme) update_readme=yes ;;
        *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
corpus=${QUILLSCAN_CORPUS_DIR:-$root/../shared/corpus}
inputs=$build/bench-inputs
results=$build/bench-results
if [ ! -d "$corpus" ]; then
    echo "run.sh: no corpus at $corpus (set QUILLSCAN_CORPUS_DIR)" >&2
    exit 2
fi
mkdir -p "$inputs" "$results"

echo "== build ($build)"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUILLSCAN_BUILD_BENCHMARKS=ON -DQUILLSCAN_BUILD_TESTS=OFF \
        -DQUILLSCAN_WARNINGS_AS_ERRORS=ON
fi
cmake --build "$build"

# The generator is deterministic, so an input of the right name is the right input.
synthetic() {
    file=$inputs/synthetic-$1MB.sql
    if [ ! -s "$file" ]; then
        echo "== generating $file"
        python3 "$corpus/make_synthetic.py" "$1" -o "$file.part"
        mv "$file.part" "$file"
    fi
}
synthetic 64
if [ "$with_1gb" = yes ]; then
    synthetic 1024
fi

# Every timed program runs on the same core, when taskset is there: on a shared machine cores
# differ by tens of percent, and the ratios compare programs with one another.
pin=""
if command -v taskset > /dev/null; then
    pin="taskset -c $(($(nproc) - 1))"
fi

echo "== benchmarks"
$pin "$build/bench/quillscan_bench" --corpus="$corpus" --script="$inputs/synthetic-64MB.sql" \
    --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$results/benchmarks.json" --benchmark_out_format=json

echo "== quillsplit"
quillsplit=$build/tools/quillsplit/quillsplit
measure=$build/bench/quillscan_process_measure
rm -f "$results/quillsplit.json"
if [ -x "$quillsplit" ]; then
    runs=5
    [ "$quick" = yes ] && runs=1
    # Beside each quillsplit run, the library alone as a whole process on the same file
    # (quillscan_drive --stream: block reads, lines, the lexer with the reader's options).
    sizes="64"
    [ "$with_1gb" = yes ] && sizes="64 1024"
    {
        echo "["
        separator=""
        for size in $sizes; do
            file="$inputs/synthetic-${size}MB.sql"
            n=$runs
            [ "$size" = 1024 ] && n=1
            echo "$separator"
            # Read once first, so that neither side pays for reading the file from disk (a
            # 1 GB file, measured once, was 16 % slower on its first run than on its next).
            cat "$file" > /dev/null
            $pin "$measure" quillsplit "$file" "$n" "$quillsplit" "$file"
            echo ","
            $pin "$measure" library "$file" "$n" "$build/bench/quillscan_drive" --stream "$file"
            separator=","
        done
        echo "]"
    } > "$results/quillsplit.json"
    cat "$results/quillsplit.json"
else
    echo "no quillsplit at $quillsplit: skipped"
fi

echo "== instructions per byte"
rm -f "$results/callgrind.json"
if [ "$with_callgrind" = yes ] && command -v valgrind > /dev/null; then
    {
        echo '{"files": ['
        separator=""
        for file in "$corpus"/*.sql; do
            count=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
                        --toggle-collect='quillscan::bench::drive*' \
                        "$build/bench/quillscan_drive" "$file" 2>&1 |
                    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p')
            printf '%s{"name": "%s", "bytes": %s, "instructions": %s}\n' "$separator" \
                "$(basename "$file")" "$(wc -c < "$file" | tr -d ' ')" "$count"
            separator=","
        done
        echo "]}"
    } > "$results/callgrind.json"
    cat "$results/callgrind.json"
else
    echo "no valgrind, or --no-callgrind: skipped"
fi

cpu=$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo 2>/dev/null | head -n 1)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if ! git -C "$root" diff --quiet HEAD 2>/dev/null; then
    commit="$commit with local changes"
fi
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
cat > "$results/context.json" <<JSON
{"date": "$(date -u '+%Y-%m-%d %H:%M UTC')", "machine": "$(uname -srm)",
 "cpu": "${cpu:-unknown}", "cores": "$(nproc 2>/dev/null || echo '?')",
 "compiler": "$("$compiler" --version | head -n 1)",
 "commit": "$commit",
 "repetitions": "$repetitions"}
JSON

echo "== report"
if [ "$update_readme" = yes ]; then
    python3 "$root/bench/report.py" "$results" --update-readme "$root/bench/README.md" \
        > "$results/report.md"
    python3 "$root/bench/chart.py" "$results/benchmarks.json" "$root/bench/throughput.png"
else
    python3 "$root/bench/report.py" "$results" > "$results/report.md"
    python3 "$root/bench/chart.py" "$results/benchmarks.json" "$results/throughput.png"
fi
cat "$results/report.md"
