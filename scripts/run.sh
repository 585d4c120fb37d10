#!/usr/bin/env bash
# Builds the program and starts it on the emulated camera. Further arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" plain
exec "$root/build/bin/KoraSetting" --emulated "$@"
