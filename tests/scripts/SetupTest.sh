#!/usr/bin/env bash
# scripts/setup.sh against fake package tools on PATH: the installed state is
# read with one dpkg-query call, and only what is missing is installed.
# SetupTest.sh SETUP_SCRIPT
set -euo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/bin"
# Every package is installed but those named in MISSING; each call is logged.
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
echo "dpkg-query" >> "$LOG"
shift 2    # -W -f=FORMAT
for p in "$@"; do
  case " $MISSING " in
    *" $p "*) echo "dpkg-query: no packages found matching $p" >&2 ;;
    *) printf '%s\tinstall ok installed\n' "$p" ;;
  esac
done
[ -z "$MISSING" ]
FAKE
for tool in apt-get debconf-set-selections sudo; do
  printf '#!/usr/bin/env bash\n[ "$1" = env ] && { shift; while [[ "$1" == *=* ]]; do shift; done; exec "$@"; }\necho "%s $*" >> "$LOG"\n' "$tool" > "$work/bin/$tool"
done
# The real one reads the answers it is given; a fake that left them unread
# could end before the writer, whose broken pipe would fail the script.
printf 'cat > /dev/null\n' >> "$work/bin/debconf-set-selections"
chmod +x "$work/bin"/*

failed=0
check() {    # name, missing packages, expected log
  local log="$work/$1.log"
  : > "$log"
  LOG="$log" MISSING="$2" PATH="$work/bin:$PATH" bash "$setup" >/dev/null 2>&1
  if [ "$(cat "$log")" != "$3" ]; then
    printf 'FAIL %s\nexpected:\n%s\ngot:\n%s\n' "$1" "$3" "$(cat "$log")"
    failed=1
  fi
}
check "all installed" "" "dpkg-query"
check "two missing" "lld jq" "dpkg-query
debconf-set-selections 
apt-get update -q
apt-get install -y -q --no-install-recommends lld jq"
# Qt's Chinese texts are among the packages.
check "Qt translations missing" "qt6-translations-l10n" "dpkg-query
debconf-set-selections 
apt-get update -q
apt-get install -y -q --no-install-recommends qt6-translations-l10n"
exit "$failed"
