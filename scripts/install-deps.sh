#!/usr/bin/env bash
# Installs every Debian package that building, testing and running QINSView needs,
# and only those that are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build, and the format, clang-tidy and layer checks
  cmake ninja-build g++ make pkg-config clang-format clang-tidy python3
  # core tests, benchmarks, sanitizer build and fuzz target
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # qinstool's JSON output
  nlohmann-json3-dev
  # the Qt shell
  qt6-base-dev qt6-svg-dev libx11-dev
  # the review file: SHA-256 of the samples it names
  nettle-dev
  # suspects: the eigen-decomposition of the shapes' within-code covariance (header-only)
  libeigen3-dev
  # qinstool: the PNG encoder (igzip, and zlib for its CRC)
  libisal-dev zlib1g-dev
  # fonts: a metric-compatible face for "Arial" and a CJK face for the codes
  fonts-liberation fonts-wqy-microhei fontconfig
  # window tests and screenshots without a real display
  xvfb xauth xdotool
  # benchmarks: peak memory of a run
  time
  # installing: the icons drawn from the SVG, the Debian package's library dependencies
  librsvg2-bin dpkg-dev file
  # checking what is installed (scripts/check-install.sh)
  desktop-file-utils appstream libxml2-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  groff-base man-db lintian
  # ... and that each writing command opens for writing only what it planned
  strace
  # the coverage build's report (CMakePresets.json: coverage)
  gcovr
  # the qins Python module, its tests and the cluster example
  pybind11-dev python3-dev python3-numpy python3-pytest python3-distributed
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another apt-get on the machine holds the package lock for a while: wait for it to let go
# (it may well be installing what looked missing here) rather than fail.
wait_for_lock=(-o DPkg::Lock::Timeout=3600)
"${sudo[@]}" apt-get "${wait_for_lock[@]}" update -q
"${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
