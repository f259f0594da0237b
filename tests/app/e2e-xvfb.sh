#!/usr/bin/env bash
# End-to-end check in a real X server: start the viewer on the first demo file, press Down and
# Page Down, read the caption after each, and look for the page's ink on the screen. The demo
# files are browsed in a copy of their folder with a damaged file after the first, which Page
# Down reports and then passes.
# Every step waits for what it needs to see (a window, a caption, ink, a box gone), never for a
# time, so that a loaded machine only makes it slower.
# Usage: e2e-xvfb.sh QINSVIEW GRAB_SCREEN SAMPLES_FOLDER
set -euo pipefail
qinsview=$1 grab=$2 samples=$3

home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home
server=
viewer=
stop() {
    local status=$?
    [ "$status" -eq 0 ] || [ ! -s "$home/xvfb.log" ] || { echo "Xvfb said:" >&2; cat "$home/xvfb.log" >&2; }
    [ -z "$viewer" ] || { kill "$viewer" 2>/dev/null || true; wait "$viewer" 2>/dev/null || true; }
    [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    rm -rf "$home"
}
trap stop EXIT

# The server picks a free display itself and names it once it takes connections, so that
# checks run by others on the same machine never race it for a display number.
mkfifo "$home/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" 2>"$home/xvfb.log" &
server=$!
read -r number <"$home/display" || true
[ -n "${number:-}" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number

# Runs the command until it succeeds, as long as the server and the viewer run. Only a hang
# reaches the guard, which is there to say what was awaited before the test's own time runs out.
wait_until() {
    local what=$1
    shift
    for _ in $(seq 1000); do
        "$@" && return 0
        kill -0 "$server" 2>/dev/null || { echo "the X server ended while waiting for $what" >&2; exit 1; }
        [ -z "$viewer" ] || kill -0 "$viewer" 2>/dev/null ||
            { echo "the viewer ended while waiting for $what" >&2; exit 1; }
        sleep 0.05
    done
    echo "still waiting for $what" >&2
    exit 1
}

# The server takes connections once it answers one.
server_answers() {
    xdotool getdisplaygeometry >/dev/null 2>&1
}
wait_until "the X server to answer" server_answers

mkdir "$home/samples"
cp "$samples"/*.qins "$home/samples/"
printf 'damaged' >"$home/samples/01-z-damaged.qins"
"$qinsview" "$home/samples/01-tang-quatrains.qins" &
viewer=$!

# The id of the first visible window whose name matches, on stdout.
visible_window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .
}
no_visible_window() {
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
caption_matches() {
    caption=$(xdotool getwindowname "$window")
    [[ $caption =~ $1 ]]
}
expect_caption() {
    wait_until "the caption '$1' (last '${caption:-}')" caption_matches "$1"
    echo "caption: $caption"
}
ink_on_screen() {
    ink=$("$grab" "$home/shot.png" | sed -n 's/^ink pixels: //p')
    [ "${ink:-0}" -gt 1000 ]
}

# Gives the window the keyboard focus, once it has it, types the key: a real key press, as a
# user's would be (a key sent to a window that lacks the focus can be dropped).
press() {
    xdotool windowfocus --sync "$1"
    xdotool key "$2"
}

wait_until "the main window" visible_window ' - QINSView$' >/dev/null
window=$(visible_window ' - QINSView$')

expect_caption '^01-tang-quatrains\.qins - P[0-9]+-Page1 - File: 1/5  - QINSView$'
wait_until "the page's ink on the screen" ink_on_screen
echo "ink pixels on screen: $ink"

press "$window" Down
expect_caption '^01-tang-quatrains - P[0-9]+-Page2 - File: 1/5  - QINSView$'
press "$window" Next
# The message box is modal: it takes the keys until it is closed, so Return goes to the box
# itself, and the next key waits until the box is gone.
wait_until "the message box" visible_window '^QINSView$' >/dev/null
box=$(visible_window '^QINSView$')
echo "the damaged file was reported"
press "$box" Return
wait_until "the message box to close" no_visible_window '^QINSView$'
press "$window" Next
expect_caption '^02-analects\.qins - P[0-9]+-Page1 - File: 3/5  - QINSView$'
echo "the window answered Down and Page Down, past a damaged file"
