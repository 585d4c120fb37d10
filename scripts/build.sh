#!/usr/bin/env bash
# Configures and builds one variant of the tree: plain (default), asan (AddressSanitizer +
# UndefinedBehaviorSanitizer) or tsan (ThreadSanitizer), each in its own build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-plain}

case "$variant" in
plain) dir=build; sanitize="" ;;
asan) dir=build-asan; sanitize=address ;;
tsan) dir=build-tsan; sanitize=thread ;;
*) echo "unknown build variant: $variant (plain, asan or tsan)" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$sanitize" >/dev/null
cmake --build "$root/$dir" -- -j"$(nproc)"
