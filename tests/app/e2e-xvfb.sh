#!/usr/bin/env bash
# End-to-end check in a real X server: start the viewer on the first demo file, press Down and
# Page Down, read the caption after each, and look for the page's ink on the screen. The demo
# files are browsed in a copy of their folder with a damaged file after the first, which Page
# Down reports and then passes.
# Usage: e2e-xvfb.sh QINSVIEW GRAB_SCREEN SAMPLES_FOLDER
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside "$@"
fi
qinsview=$2 grab=$3 samples=$4

home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home
mkdir "$home/samples"
cp "$samples"/*.qins "$home/samples/"
printf 'damaged' >"$home/samples/01-z-damaged.qins"
"$qinsview" "$home/samples/01-tang-quatrains.qins" &
viewer=$!
stop_viewer() {
    kill "$viewer" 2>/dev/null || true
    wait "$viewer" 2>/dev/null || true
    rm -rf "$home"
}
trap stop_viewer EXIT

window=$(timeout 20 xdotool search --sync --name ' - QINSView$' | head -n 1)
xdotool windowfocus --sync "$window"

expect_caption() {
    local pattern=$1 caption
    for _ in $(seq 50); do
        caption=$(xdotool getwindowname "$window")
        [[ $caption =~ $pattern ]] && { echo "caption: $caption"; return 0; }
        sleep 0.1
    done
    echo "caption '$caption' does not match '$pattern'" >&2
    return 1
}

expect_caption '^01-tang-quatrains\.qins - P[0-9]+-Page1 - File: 1/5  - QINSView$'
ink=$("$grab" "$home/shot.png" | sed -n 's/^ink pixels: //p')
echo "ink pixels on screen: $ink"
[ "$ink" -gt 1000 ] || { echo "the page's ink is not on the screen" >&2; exit 1; }

xdotool key --window "$window" Down
expect_caption '^01-tang-quatrains - P[0-9]+-Page2 - File: 1/5  - QINSView$'
xdotool key --window "$window" Next
# The message box, modal, takes the keyboard: Return closes it.
timeout 20 xdotool search --sync --onlyvisible --name '^QINSView$' >/dev/null
echo "the damaged file was reported"
sleep 0.3
xdotool key Return
xdotool windowfocus --sync "$window"
xdotool key --window "$window" Next
expect_caption '^02-analects\.qins - P[0-9]+-Page1 - File: 3/5  - QINSView$'
echo "the window answered Down and Page Down, past a damaged file"
