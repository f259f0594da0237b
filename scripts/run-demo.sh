#!/usr/bin/env bash
# What `make run` does after the build: opens the viewer on the first demo file, which lists
# the folder's other demo files and shows the first page. Without a display it draws that page
# to an image instead and says where.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
first=samples/01-tang-quatrains.qins

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build"/bin/qinsview "$first"
fi

echo "No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."
echo "Drawing the first page of $first as the window would show it instead."
"$build"/bin/qinstool render "$first" -o "$build"/demo-page.png
echo "Wrote $(cd "$build" && pwd)/demo-page.png"
