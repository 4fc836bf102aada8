#!/usr/bin/env bash
# Configures and builds one build tree: build.sh DIR [cmake options...]
# BUILD_TARGET names the targets to build, separated by spaces (default: everything);
# BUILD_JOBS the number of parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
# Paths under the checkout hash relative, so a clone elsewhere reuses the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Debug info would otherwise put the build folder into every hash.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
# The four trees of a full test run (ASan, TSan, fuzz, main) together pass
# ccache's default 5 GB, which would evict one tree's objects for another's.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
# A tree already configured with the same options is not configured again:
# ninja re-runs CMake itself when a build file changes.
stamp="$dir/.lumivex-configure-args"
wanted="$(printf '%s\n' "$root" "$@")"
if [ ! -f "$dir/build.ninja" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  printf '%s' "$wanted" > "$stamp"
fi
args=()
if [ -n "${BUILD_TARGET:-}" ]; then
  read -ra targets <<< "$BUILD_TARGET"
  args=(--target "${targets[@]}")
fi
cmake --build "$dir" --parallel "${BUILD_JOBS:-$(nproc)}" "${args[@]}"
