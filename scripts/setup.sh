#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-qpa-plugins
  qt6-svg-dev libgl-dev
  qt6-translations-l10n   # Qt's own texts in Chinese: the dialogs' "确定" and "取消"
  libhidapi-dev libusb-1.0-0-dev libudev-dev
  nlohmann-json3-dev libcpp-httplib-dev libmbedtls-dev
  libpulse-dev libfftw3-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libsystemd-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core fonts-wqy-microhei
  tshark openssl    # reading test captures; certificates for the TLS lamp tests; the DTLS stream peer
  jq                # the demo configuration keeps the user's interface settings
  stress-ng         # the test runs under load (scripts/stress-test.sh)
)
# One query for all: a package dpkg does not know is simply not listed.
declare -A installed=()
while IFS=$'\t' read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed["$name"]=1; fi
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${PKGS[@]}" 2>/dev/null || true)
missing=()
for p in "${PKGS[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # sudo resets the environment: the front end is passed through env.
  SUDO="env DEBIAN_FRONTEND=noninteractive"
  [ "$(id -u)" -ne 0 ] && SUDO="sudo env DEBIAN_FRONTEND=noninteractive"
  # tshark reads capture files only: no capture group, no question asked.
  echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
  $SUDO apt-get update -q >&2
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi
