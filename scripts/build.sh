#!/usr/bin/env bash
# Configures and builds one build tree: build.sh DIR [cmake options...]
# BUILD_TARGET names a single target to build (default: everything).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
