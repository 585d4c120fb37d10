#!/usr/bin/env bash
# Configures and builds one variant of the tree: plain (default), asan (AddressSanitizer +
# UndefinedBehaviorSanitizer), tsan (ThreadSanitizer) or fuzz (the fuzz targets with clang's
# libFuzzer, ASan and UBSan; nothing else), each in its own build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-plain}

case "$variant" in
plain) dir=build; sanitize="" ;;
asan) dir=build-asan; sanitize=address ;;
tsan) dir=build-tsan; sanitize=thread ;;
fuzz) dir=build-fuzz; sanitize="" ;;
*) echo "unknown build variant: $variant (plain, asan, tsan or fuzz)" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
if [ "$variant" = fuzz ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/$dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORA_FUZZ=ON >/dev/null
    cmake --build "$root/$dir" --target fuzz -- -j"$(nproc)"
else
    cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$sanitize" >/dev/null
    cmake --build "$root/$dir" -- -j"$(nproc)"
fi
