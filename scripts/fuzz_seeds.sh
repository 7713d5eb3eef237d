#!/usr/bin/env bash
# Makes the fuzz targets' seed corpus in OUT/scan, OUT/engine, OUT/script and OUT/fast_path:
# every string literal of the lexer's and the reader's tests, and slices of the real scripts in
# the corpus, each behind settings bytes; and for the reader a few scripts that include each other.
#   scripts/fuzz_seeds.sh OUT [CORPUS_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: fuzz_seeds.sh OUT [CORPUS_DIR]}"
corpus="${2:-${QUILLSCAN_CORPUS_DIR:-$here/../shared/corpus}}"
rm -rf "$out/scan" "$out/engine" "$out/script" "$out/fast_path"
mkdir -p "$out/scan" "$out/engine" "$out/script" "$out/fast_path"

# The scan target's 3 settings bytes (encoding, flags, number of definitions), then its lines.
# Settings: UTF-8 with standard strings; escape strings; SJIS (masked); three variables that
# nest and recurse; GBK with callbacks and commands that eat their line; lines that may hold
# line feeds, with commands that reset; both lexer options; function bodies in SJIS; kept line
# comments with commands that turn them off and on; both options with a body from variables;
# UTF-8, SJIS with a command in a value, and BIG5 (the last with an option that commands turn
# off and on), each reading commands with the command lexer.
scan_settings=('\x01\x01\x00' '\x01\x00\x00' '\x0d\x01\x00'
               '\x01\x03\x03a=1 :b\nb=(:c;\nc=:a)\n' '\x0f\x13\x00' '\x01\x29\x00'
               '\x01\x01\x1b' '\x0d\x01\x09' '\x01\x81\x12'
               '\x01\x03\x1ea=create function f() begin atomic\nb=end\nc=:a; :b\n'
               '\x01\x01\x24' '\x0d\x03\x26c=\x5cecho :c `d`\nd=x y\n' '\x0e\x80\x2d')
# The script target's 2 settings bytes (encoding, flags): UTF-8 with everything on; SJIS with
# small reads; escape strings with the caller answering lookups and backquotes; BIG5 with
# includes off; GBK with includes, small reads and answered lookups.
script_settings=('\x00\x0f' '\x01\x1f' '\x00\x6e' '\x02\x0d' '\x03\x3f')
# The engine target's 2 settings bytes (condition, stream settings) come from its index.
engine_settings=('\x00' '\x2c' '\xf7' '\x45' '\x13' '\xa9')
# The fast path target's 4 settings bytes (encoding, flags, condition and definitions, stream
# capacity): UTF-8 with statements taken; SJIS with escape strings; GBK with variables; UTF-8
# with a command that resets; the condition and capacity come from the index.
fast_settings=('\x01\x11' '\x0d\x00' '\x0f\x13' '\x01\x05')

n=0
write_seed() {  # write_seed BYTES (printf %b escapes)
    local name
    name=$(printf '%05d' "$n")
    printf '%b' "${scan_settings[n % ${#scan_settings[@]}]}$1" >"$out/scan/$name"
    printf '%b' "${script_settings[n % ${#script_settings[@]}]}$1" >"$out/script/$name"
    printf '%b' "\\x$(printf '%02x' $((n % 12)))${engine_settings[n % ${#engine_settings[@]}]}$1" \
        >"$out/engine/$name"
    printf '%b' "${fast_settings[n % ${#fast_settings[@]}]}\\x$(printf '%02x' $((n % 12)))\\x$(printf '%02x' $((n % 8)))$1" \
        >"$out/fast_path/$name"
    n=$((n + 1))
}

# String literals of the tests that scan SQL: the lines of their case tables.
while IFS= read -r literal; do
    body=${literal:1:${#literal}-2}
    body=${body//\\\"/\"}
    [ -n "$body" ] && write_seed "$body"
done < <(cat "$here"/tests/rules/*_test.cpp "$here"/tests/variables/*_test.cpp \
             "$here"/tests/scan/*_test.cpp "$here"/tests/script/*_test.cpp \
             "$here"/tests/fast_paths/*_test.cpp |
         grep -o '"\([^"\\]\|\\.\)*"' | sort -u)

# Scripts that include each other (files after the first are f1.sql, f2.sql, ... at 0x1F).
for files in '\\set x 1\n\\if :x\n\\i f1.sql\n\\else\n\\q\n\\endif\nselect 1;\n\x1fselect 2 \\g\n\\ir f2.sql\n\x1f\\ir f1.sql\nselect (3\n' \
             '\\i f1.sql\n\\i f1.sql\n\x1fcopy t from stdin; select 1;\n1\n\\.\n\\if false\nselect :y;\n\\elif :x\n\\endif\n'; do
    for settings in "${script_settings[@]}"; do
        name=$(printf 'include-%05d' "$n")
        printf '%b' "$settings$files" >"$out/script/$name"
        n=$((n + 1))
    done
done

# Slices of real scripts, spread over each file: dollar quotes, comments, commands, COPY data.
if [ -d "$corpus" ]; then
    for script in "$corpus"/*.sql; do
        size=$(stat -c %s "$script")
        for i in 0 1 2 3 4 5 6 7 8 9 10 11; do
            text=$(dd if="$script" bs=4096 iflag=skip_bytes,count_bytes status=none \
                       skip=$((size / 12 * i)) count=2000 |
                   od -An -v -tx1 | tr -d ' \n' | sed 's/\(..\)/\\x\1/g')
            write_seed "$text"
        done
    done
else
    echo "fuzz_seeds.sh: no corpus at $corpus; seeds from the tests only" >&2
fi
echo "fuzz_seeds.sh: $n seeds in $out/scan, $out/engine, $out/script and $out/fast_path"
