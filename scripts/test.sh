#!/usr/bin/env bash
# Builds and runs the whole test suite.
#   scripts/test.sh            plain build
#   scripts/test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan       ThreadSanitizer
#   scripts/test.sh all        the three, one after the other
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variants=("${@:-plain}")
[ "${variants[0]}" = all ] && variants=(plain asan tsan)

for v in "${variants[@]}"; do
    echo "=== $v build and tests ==="
    "$root/scripts/build.sh" "$v"
    dir=build
    [ "$v" != plain ] && dir=build-$v
    ctest --test-dir "$root/$dir" --output-on-failure -j"$(nproc)"
done
