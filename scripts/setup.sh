#!/usr/bin/env bash
# Installs the Debian packages the project needs, then configures and builds it in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build ccache pkg-config mold python3
  libxml2-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev
  libcairo2-dev libqpdf-dev libpcre2-dev zlib1g-dev libjpeg-dev libssl-dev
  libcpp-httplib-dev libcli11-dev libxlsxwriter-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev poppler-utils qpdf unzip fonts-dejavu-core openssl chromium-headless-shell
)
# The browser tests run on node; a node already on the machine is kept.
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_if_needed apt-get update
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The compiler cache keys on paths relative to the checkout, so that another clone
# builds from it; the precompiled headers of the tests need the sloppiness.
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVO_BENCHMARKS=ON
cmake --build build --parallel "$(nproc)"
