#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of ours in the build's
# compile_commands.json, and over our headers they include (not the build's generated files).
# Exit status 0 when nothing is found.
# Usage: run-clang-tidy.sh [BUILD_DIR]  (default build; JOBS=N, every core by default)
set -euo pipefail
build="${1:-build}"
root=$(cd "$(dirname "$0")/.." && pwd)
ours="(app|bench|browse|dataset|display|fuzz|output|platform|res|sample|tests|tools|version)"
run-clang-tidy -p "$build" -j "${JOBS:-$(nproc)}" -quiet \
    -header-filter="^$root/$ours/" "^$root/$ours/.*\.cpp$"
