#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/ and runs one of them.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer option...]    e.g. scripts/fuzz.sh apsetini 600
#   scripts/fuzz.sh list                                     the targets
# The run starts from the committed seeds in fuzz/TARGET/corpus and keeps what it finds new in
# build-fuzz/fuzz/TARGET/corpus; a crash's reproducer lands in build-fuzz/fuzz/TARGET/. Replay
# one with build-fuzz/bin/fuzz_TARGET FILE; once mended, add it to the committed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

targets() {
    for dir in "$root"/fuzz/*/corpus; do basename "$(dirname "$dir")"; done
}

if [ "${1:-}" = list ]; then
    targets
    exit 0
fi
if [ $# -lt 2 ]; then
    echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer option...]; targets:" $(targets) >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
if [ ! -d "$root/fuzz/$target/corpus" ]; then
    echo "no fuzz target $target; targets:" $(targets) >&2
    exit 2
fi

"$root/scripts/build.sh" fuzz
work="$root/build-fuzz/fuzz/$target"
mkdir -p "$work/corpus"
options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/")
[ -f "$root/fuzz/$target/dict" ] && options+=(-dict="$root/fuzz/$target/dict")

export ASAN_OPTIONS=abort_on_error=1
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
exec "$root/build-fuzz/bin/fuzz_$target" "${options[@]}" "$@" \
    "$work/corpus" "$root/fuzz/$target/corpus"
