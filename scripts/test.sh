#!/usr/bin/env bash
# Builds and runs the whole test suite.
#   scripts/test.sh            plain build
#   scripts/test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan       ThreadSanitizer
#   scripts/test.sh fuzz       the fuzz targets (clang, libFuzzer): replay each seed corpus, then
#                              fuzz each target briefly (FUZZ_SECONDS in build-fuzz, 25 s)
#   scripts/test.sh all        the four, one after the other
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variants=("${@:-plain}")
[ "${variants[0]}" = all ] && variants=(plain asan tsan fuzz)

for v in "${variants[@]}"; do
    echo "=== $v build and tests ==="
    "$root/scripts/build.sh" "$v"
    dir=build
    [ "$v" != plain ] && dir=build-$v
    ctest --test-dir "$root/$dir" --output-on-failure -j"$(nproc)"
done
