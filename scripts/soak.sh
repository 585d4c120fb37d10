#!/usr/bin/env bash
# The soak (outside CI): builds the soak program in the AddressSanitizer + UndefinedBehaviorSanitizer
# build (build-asan) and runs the whole window on the emulated camera for MINUTES (10 unless
# given), the camera unplugged and replugged every few seconds. The samples go to
# build-asan/soak/soak-<date>.csv; the exit code is the program's (non-zero on growth or error).
#   scripts/soak.sh [MINUTES] [SEED]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
seed=${2:-$(date +%s)}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=address >/dev/null
cmake --build "$root/build-asan" --target soak -- -j"$(nproc)"

mkdir -p "$root/build-asan/soak"
csv="$root/build-asan/soak/soak-$(date +%Y%m%d-%H%M%S).csv"
echo "soak: $minutes minutes, seed $seed, samples in $csv"
# A smaller quarantine than ASan's default: freed frames fill it within the warm-up, so that
# the resident memory after the warm-up is the program's own.
export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 fast_unwind_on_malloc=0 quarantine_size_mb=64"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
exec "$root/build-asan/bin/soak" --minutes "$minutes" --seed "$seed" --csv "$csv"
