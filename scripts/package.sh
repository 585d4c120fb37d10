#!/usr/bin/env bash
# Builds the program for release in build-package/ and makes its Debian package there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-package" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-package" -- -j"$(nproc)"
cd "$root/build-package"
cpack -G DEB
