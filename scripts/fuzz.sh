#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and runs each for a bounded time over its
# seed corpus and what earlier runs found. Exits non-zero when a target finds a crash.
#   scripts/fuzz.sh [--seconds N] [--jobs N] [TARGET...]
#     --seconds N  time per target (default 60); a long run is, say, --seconds 900 --jobs 4
#     --jobs N     parallel fuzzing processes per target (default 1)
#     TARGET       scan_fuzzer, engine_fuzzer, script_fuzzer, fast_path_fuzzer (default all four)
# FUZZ_BUILD_DIR picks the build folder (default build/fuzz). Corpus and crash inputs stay in
# it, under fuzz-corpus/ and fuzz-artifacts/, so that later runs go on from earlier ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
jobs=1
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
        *) targets+=("$1"); shift ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=(scan_fuzzer engine_fuzzer script_fuzzer fast_path_fuzzer)
build="$(realpath -m "${FUZZ_BUILD_DIR:-$root/build/fuzz}")"

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2; exit 2; }
cd "$root"
# The test suite's folder holds the fuzz targets, so it is configured too; only they are built.
cmake --preset fuzz -B "$build" -DQUILLSCAN_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target "${targets[@]}"
bash "$root/scripts/fuzz_seeds.sh" "$build/fuzz-seeds"

status=0
summary=()
for target in "${targets[@]}"; do
    kind="${target%_fuzzer}"
    corpus="$build/fuzz-corpus/$kind"
    artifacts="$build/fuzz-artifacts/$kind"
    logs="$build/fuzz-logs/$kind"
    mkdir -p "$corpus" "$artifacts" "$logs"
    rm -f "$logs"/*.log
    touch "$logs/started"
    echo "fuzz.sh: $target for ${seconds}s with $jobs job(s)"
    # Inputs up to 4 KiB with a 10 s limit each: a slower one is a hang worth reporting.
    # New finds go to the corpus; seeds and kept crash inputs are read only.
    set +e
    (cd "$logs" && "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1 -jobs="$jobs" \
        -workers="$jobs" -artifact_prefix="$artifacts/" "$corpus" "$build/fuzz-seeds/$kind" \
        "$root/tests/fuzz/regressions/$kind" >"$logs/main.log" 2>&1)
    result=$?
    set -e
    executions=$(cat "$logs"/*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
                 awk '{ n += $1 } END { print n + 0 }')
    found=$(find "$artifacts" -type f -newer "$logs/started" | wc -l)
    summary+=("$target: $executions executions in ${seconds}s x $jobs, $found crash input(s)")
    if [ "$result" -ne 0 ] || [ "$found" -ne 0 ]; then
        status=1
        echo "fuzz.sh: $target failed; its log:" >&2
        cat "$logs"/*.log | grep -v '^#[0-9]' | tail -n 60 >&2
        echo "fuzz.sh: reproduce with $build/tests/fuzz/$target $artifacts/<input>" >&2
    fi
done
printf '%s\n' "${summary[@]}"
exit $status
