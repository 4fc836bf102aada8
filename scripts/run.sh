#!/usr/bin/env bash
# Sets up the machine, builds the program and runs it with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
BUILD_TARGET=Lumivex bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
exec "$root/build/Lumivex" "$@"
