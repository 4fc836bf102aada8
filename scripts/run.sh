#!/usr/bin/env bash
# Sets up the machine, builds the program and runs it with the given arguments.
# A first argument --demo runs it on a fresh copy of the demo settings
# (demo/Lumivex.json) in build/demo-config, followed by the other arguments;
# the interface settings of the last demo run (the language among them) stay.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
BUILD_TARGET=Lumivex bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
if [ "${1:-}" = "--demo" ]; then
  shift
  config="$(bash "$root/scripts/demo-config.sh" "$root/build/demo-config")"
  # A server already running here would hand over its devices instead.
  exec "$root/build/Lumivex" --config "$config" --noautoconnect "$@"
fi
exec "$root/build/Lumivex" "$@"
