#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of ours in the build's
# compile_commands.json, and over our headers they include (not the build's generated files).
# Exit status 0 when nothing is found.
# Usage: run-clang-tidy.sh [BUILD_DIR]  (default build; JOBS=N, every core by default)
set -euo pipefail
build="${1:-build}"
root=$(cd "$(dirname "$0")/.." && pwd)
ours="(app|bench|browse|dataset|display|fuzz|output|platform|python|res|sample|tests|tools|version)"
# clang does not know GCC's vectoriser options (a few sources ask for one): the checks read the
# build's commands without them.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
sed -E 's/ -fvect-cost-model=[a-z-]+//g' "$build/compile_commands.json" >"$commands/compile_commands.json"
run-clang-tidy -p "$commands" -j "${JOBS:-$(nproc)}" -quiet \
    -header-filter="^$root/$ours/" "^$root/$ours/.*\.cpp$"
