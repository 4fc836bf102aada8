#!/usr/bin/env bash
# Makes DIR a fresh configuration directory holding only the shipped demo
# settings (demo/Lumivex.json) and prints its path: demo-config.sh DIR.
# A DIR that exists is replaced only when an earlier run of this script made it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:?usage: demo-config.sh DIR}"
marker=".lumivex-demo-config"
if [ -e "$dest" ]; then
  if [ ! -f "$dest/$marker" ]; then
    echo "demo-config.sh: $dest exists and was not made by this script; not replacing it" >&2
    exit 1
  fi
  rm -rf -- "$dest"
fi
mkdir -p -- "$dest"
touch -- "$dest/$marker"
cp -- "$root/demo/Lumivex.json" "$dest/Lumivex.json"
chmod 0600 -- "$dest/Lumivex.json"
echo "$dest"
