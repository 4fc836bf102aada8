#!/usr/bin/env bash
# Makes DIR a fresh configuration directory holding the shipped demo settings
# (demo/Lumivex.json) and prints its path: demo-config.sh DIR.
# A DIR that exists is replaced only when an earlier run of this script made it;
# the user's interface choices in it (the "UserInterface" section and the
# window's language) are carried over into the fresh copy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:?usage: demo-config.sh DIR}"
marker=".lumivex-demo-config"
kept=""
if [ -e "$dest" ]; then
  if [ ! -f "$dest/$marker" ]; then
    echo "demo-config.sh: $dest exists and was not made by this script; not replacing it" >&2
    exit 1
  fi
  old="$dest/Lumivex.json"
  # Only a regular file is read; one that does not parse keeps nothing.
  if [ -f "$old" ] && [ ! -L "$old" ]; then
    kept="$(jq -c 'if type != "object" then {} else
        (if (.UserInterface | type) == "object" then {UserInterface: .UserInterface} else {} end)
      + (if (.Kervani | type) == "object" and (.Kervani.language | type) == "string"
         then {Kervani: {language: .Kervani.language}} else {} end) end' "$old" 2>/dev/null || true)"
  fi
  rm -rf -- "$dest"
fi
mkdir -p -- "$dest"
touch -- "$dest/$marker"
if [ -n "$kept" ] && [ "$kept" != "{}" ]; then
  jq --indent 4 --argjson kept "$kept" '. + $kept' "$root/demo/Lumivex.json" > "$dest/Lumivex.json"
else
  cp -- "$root/demo/Lumivex.json" "$dest/Lumivex.json"
fi
chmod 0600 -- "$dest/Lumivex.json"
echo "$dest"
