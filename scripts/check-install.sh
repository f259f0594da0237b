#!/usr/bin/env bash
# Installs a built tree into a temporary DESTDIR and checks what lands there as the desktop,
# man and the package tools will read it; runs the installed programs where they could harm a
# sample (each must refuse and change nothing) and, under strace when it is there, each writing
# command (it may write only the outputs it planned); then builds the Debian package and runs
# lintian on it.
# Usage: scripts/check-install.sh [BUILD_DIR]   (default: build, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root"
share="$root/usr/share"
id=org.qinsview.QINSView
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no configured build in $build" >&2; exit 2; }

echo "== install into a temporary DESTDIR"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expected=(
  usr/bin/qinsview
  usr/bin/qinstool
  "usr/share/applications/$id.desktop"
  "usr/share/mime/packages/$id.xml"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/man/man1/qinsview.1.gz
  usr/share/man/man1/qinstool.1.gz
  usr/share/doc/qinsview/README.md
  usr/share/doc/qinsview/cluster.md
  usr/share/doc/qinsview/formats.md
  usr/share/doc/qinsview/suspects.md
  usr/share/doc/qinsview/LICENSE-data.txt
  usr/share/doc/qinsview/copyright
  usr/share/doc/qinsview/changelog.gz
  usr/share/qinsview/samples/01-tang-quatrains.qins
  usr/share/qinsview/samples/04-three-characters.qinl
)
# qinstool's drawing half, where the build makes one.
if [ -e "$build/bin/qinstool-draw" ]; then expected+=(usr/libexec/qinsview/qinstool-draw); fi
# The Python module, where the build makes one.
pymodule=$(cd "$build/python" 2>/dev/null && ls qins.*.so 2>/dev/null || true)
if [ -n "$pymodule" ]; then
  expected+=("usr/lib/python3/dist-packages/$pymodule" usr/lib/python3/dist-packages/qins.pyi
    usr/share/doc/qinsview/python.md usr/share/doc/qinsview/examples/dask_census.py)
fi
for f in "${expected[@]}"; do
  [ -f "$root/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  if ! file "$png" 2>/dev/null | grep -q "PNG image data, $size x $size,"; then
    fail "no ${size}x${size} PNG icon"
  fi
done

echo "== desktop entry"
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$share/applications/$id.desktop")
[ -x "$root/usr/bin/$exec_program" ] || fail "the desktop entry runs '$exec_program', not installed"

echo "== AppStream metainfo"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"

echo "== file types"
xmllint --noout "$share/mime/packages/$id.xml" || fail "xmllint on the MIME package"
data="$tmp/data"
mkdir -p "$data" "$tmp/home"
cp -r "$share/mime" "$share/applications" "$data/"
XDG_DATA_DIRS="$data" XDG_DATA_HOME="$tmp/home" update-mime-database "$data/mime" || fail "update-mime-database"
update-desktop-database "$data/applications" || fail "update-desktop-database"
cp "$share/qinsview/samples/04-three-characters.qinl" "$tmp/UPPER CASE.QINL"
# The generic road of xdg-mime (what runs outside a desktop session), on our tree alone.
xdg() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_DIRS="$data" XDG_DATA_HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home" xdg-mime "$@"
}
expect() { # what, got, wanted
  if [ "$2" = "$3" ]; then echo "$1: $2"; else fail "$1: '$2', not '$3'"; fi
}
expect "a .qins file" "$(xdg query filetype "$share/qinsview/samples/01-tang-quatrains.qins")" \
  application/x-qins
expect "a .QINL file" "$(xdg query filetype "$tmp/UPPER CASE.QINL")" application/x-qinl
expect "opens application/x-qins" "$(xdg query default application/x-qins)" "$id.desktop"
expect "opens application/x-qinl" "$(xdg query default application/x-qinl)" "$id.desktop"

echo "== manual pages"
for page in qinsview qinstool; do
  gz="$share/man/man1/$page.1.gz"
  warnings=$(zcat "$gz" | groff -man -t -ww -z 2>&1 || echo "groff failed")
  warnings+=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$gz" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then fail "$page(1): $warnings"; else echo "$page(1): no warnings"; fi
done
# Every command and option that qinstool's help names is in its manual page.
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$share/man/man1/qinstool.1.gz" 2>/dev/null | col -b)
help=$("$root/usr/bin/qinstool" --help) || fail "qinstool --help failed"
commands=$(grep -oE 'qinstool [a-z]+' <<<"$help" | cut -d' ' -f2 | sort -u)
for command in $commands; do
  help+=$'\n'$("$root/usr/bin/qinstool" "$command" --help 2>/dev/null) || true
done
undocumented=()
for word in $commands $(grep -oE -- '(^|[][ |,])--?[a-zA-Z0-9][a-zA-Z0-9-]*' <<<"$help" | sed 's/^[][ |,]//' | sort -u); do
  grep -qE -- "(^|[^a-zA-Z0-9-])$word([^a-zA-Z0-9-]|$)" <<<"$manual" || undocumented+=("$word")
done
if [ ${#undocumented[@]} -ne 0 ]; then
  fail "qinstool(1) does not name: ${undocumented[*]}"
else
  echo "qinstool(1) names every command and option of qinstool --help:" $commands
fi

echo "== no sample is harmed: the critical cases on the installed programs"
harm="$tmp/harm"
mkdir -p "$harm/ds/sub" "$harm/out"
cp "$share/qinsview/samples/01-tang-quatrains.qins" "$harm/ds/a.qins"
cp "$share/qinsview/samples/02-analects.qins" "$harm/ds/sub/b.qins"
printf '%s\n' "$harm/ds/a.qins" >"$harm/list.txt"
qinstool="$root/usr/bin/qinstool"
"$qinstool" stats --partial "$harm/ds" -o "$harm/part.json" || fail "stats --partial"
cp "$harm/ds/a.qins" "$harm/any.qins"
# Every path below the folder with its kind, size, inode, link target and contents' hash.
tree_of() {
  (cd "$1" && find . -printf '%p %y %s %i %l\n' | LC_ALL=C sort &&
    find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
before=$(tree_of "$harm")
refused() { # what, command...
  local what=$1 status=0
  shift
  "$@" >/dev/null 2>"$tmp/said" || status=$?
  if [ "$status" -ne 2 ]; then fail "$what: exit $status, not 2: $(cat "$tmp/said")"; fi
  if [ "$(tree_of "$harm")" != "$before" ]; then fail "$what: the files changed"; else echo "refused: $what"; fi
}
refused "stats -o a sample it reads" "$qinstool" stats "$harm/ds" -o "$harm/ds/a.qins"
refused "stats -r -o a sample it reads" "$qinstool" stats -r "$harm/ds" -o "$harm/ds/sub/b.qins"
refused "stats --files-from -o a sample listed" \
  "$qinstool" stats --files-from "$harm/list.txt" -o "$harm/ds/a.qins"
refused "stats --merge -o a sample" "$qinstool" stats --merge "$harm/part.json" -o "$harm/any.qins"

# Opens the window on a sample with the review file REVIEW (a name in the folder), until it waits
# for events (its main thread in poll or ppoll) or has ended; then ends it.
window_with_review() {
  (cd "$harm" && QT_QPA_PLATFORM=offscreen exec "$root/usr/bin/qinsview" --review "$1" ds/a.qins \
    >/dev/null 2>&1) &
  local window=$! call
  # Where the system call cannot be seen, the whole bound is waited: never ended early.
  for _ in $(seq 600); do
    kill -0 "$window" 2>/dev/null || break
    call=$(cut -d' ' -f1 "/proc/$window/syscall" 2>/dev/null || true)
    case "$call" in 7 | 271) break ;; esac
    sleep 0.05
  done
  kill "$window" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
  rm -f "$harm/$1.lock"
}
if [ -x "$root/usr/bin/qinsview" ]; then
  # A file that is no review (a JSON file) stays as it was.
  printf '{"name": "manifest"}' >"$harm/manifest.json"
  window_with_review manifest.json
  if [ "$(cat "$harm/manifest.json")" = '{"name": "manifest"}' ]; then
    echo "kept: a JSON file opened as the window's review"
  else
    fail "qinsview --review manifest.json cut the file to: '$(cat "$harm/manifest.json")'"
  fi
  # A link named as a review, to a sample whose page 1 is damaged: the sample stays whole.
  head -c 2000 "$harm/ds/a.qins" >"$harm/cut.qins"
  ln -s cut.qins "$harm/rev.jsonl"
  kept=$(sha256sum <"$harm/cut.qins")
  window_with_review rev.jsonl
  if [ "$(sha256sum <"$harm/cut.qins")" = "$kept" ]; then
    echo "kept: a damaged sample opened as the window's review through a link"
  else
    fail "qinsview --review rev.jsonl (a link to a damaged sample) changed the sample"
  fi
  rm -f "$harm/manifest.json" "$harm/cut.qins" "$harm/rev.jsonl"
fi

echo "== every file written is a planned output (strace)"
if ! command -v strace >/dev/null; then
  echo "skipped: strace is not installed"
else
  traced="$tmp/traced"
  mkdir -p "$traced/ds" "$traced/out/ink" "$traced/out/pages"
  cp "$share/qinsview/samples/01-tang-quatrains.qins" "$traced/ds/a.qins"
  cp "$share/qinsview/samples/02-analects.qins" "$traced/ds/b.qins"
  code=$("$qinstool" export "$traced/ds/a.qins" --format jsonl |
    python3 -c 'import json, sys; print(json.loads(sys.stdin.read().splitlines()[0])["lines"][0]["chars"][0]["code"])')
  python3 - "$traced/ds" "$code" <<'EOF'
import datetime, hashlib, json, os, sys
folder, code = sys.argv[1], sys.argv[2]
data = open(os.path.join(folder, "a.qins"), "rb").read()
entry = {"seq": 1, "time": datetime.datetime.utcnow().strftime("%Y-%m-%dT%H:%M:%SZ"),
         "user": "check", "action": "relabel",
         "sample": {"path": "a.qins", "size": len(data), "sha256": hashlib.sha256(data).hexdigest()},
         "page": 1, "page_number": 1, "line": 0, "char": 0, "old": code, "new": "b0a1" if code != "b0a1" else "b0a2"}
open(os.path.join(folder, "review.jsonl"), "w").write(json.dumps(entry, separators=(",", ":")) + "\n")
EOF
  # Each writing command, then the outputs it plans.
  while IFS='|' read -r command outputs; do
    trace="$tmp/trace"
    # shellcheck disable=SC2086
    (cd "$traced" && strace -f -qq -y -o "$trace" \
      -e trace=openat,rename,renameat,renameat2,unlink,unlinkat,truncate,ftruncate \
      "$qinstool" $command >/dev/null 2>"$tmp/said") || fail "$command: $(cat "$tmp/said")"
    stray=$(python3 - "$trace" "$traced" $outputs <<'EOF'
import os, re, sys
trace, base, planned = sys.argv[1], sys.argv[2], {os.path.join(sys.argv[2], p) for p in sys.argv[3:]}
def allowed(path):
    folder, name = os.path.split(path)
    if path in planned:
        return True
    # The new file an output is written to before it is renamed into place.
    return any(os.path.split(p)[0] == folder and name.startswith("." + os.path.basename(p) + ".")
               and name.endswith(".part") for p in planned)
def resolved(dirfd, name):
    if name.startswith("/"):
        return os.path.normpath(name)
    folder = re.match(r"\d+<(.*)>", dirfd).group(1) if dirfd.startswith(tuple("0123456789")) else base
    return os.path.normpath(os.path.join(folder, name))
for line in open(trace):
    call = re.match(r'\d+\s+(\w+)\((.*)', line)
    if not call or "resumed>" in line:
        continue
    name, rest = call.groups()
    args = re.findall(r'(\d+<[^>]*>|AT_FDCWD|"(?:[^"\\]|\\.)*")', rest)
    paths = []
    if name == "openat":
        if not re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", rest):
            continue
        paths = [resolved(args[0], args[1].strip('"'))]
    elif name in ("rename",):
        paths = [os.path.normpath(os.path.join(base, args[1].strip('"')))]
    elif name in ("renameat", "renameat2"):
        paths = [resolved(args[2], args[3].strip('"'))]
    elif name == "unlink":
        paths = [os.path.normpath(os.path.join(base, args[0].strip('"')))]
    elif name == "unlinkat":
        paths = [resolved(args[0], args[1].strip('"'))]
    elif name in ("truncate", "ftruncate"):
        paths = ["(" + name + ") " + rest.strip()]
    for path in paths:
        if not allowed(path):
            print(name, path)
EOF
    )
    if [ -n "$stray" ]; then fail "$command writes what it did not plan: $stray"; else echo "only its outputs: qinstool $command"; fi
  done <<EOF
stats ds -o out/stats.txt|out/stats.txt
stats --partial ds -o out/part.json|out/part.json
stats --merge out/part.json -o out/merged.json|out/merged.json
render ds/a.qins -o out/one.png|out/one.png
render ds --page 1 -o out/{name}.svg|out/a.svg out/b.svg
export ds --format jsonl -o out/pages.jsonl|out/pages.jsonl
export ds --format inkml -o out/ink|out/ink/a.inkml out/ink/b.inkml
gallery ds --code $code -o out/sheet.png|out/sheet.png
apply ds/review.jsonl -o out/copies -q|out/copies out/copies/.qinstool-apply.lock out/copies/a.qins out/copies/b.qins
EOF
fi

echo "== Debian package"
rm -f "$build"/qinsview_*.deb
cmake --build "$build" --target package >/dev/null
deb=$(ls "$build"/qinsview_*.deb)
dpkg-deb -c "$deb"
dpkg-deb -f "$deb" Package Version Depends
expect "package version" "$(dpkg-deb -f "$deb" Version)" "$version"
for font in fonts-liberation fonts-wqy-microhei; do
  dpkg-deb -f "$deb" Depends | grep -q "$font" || fail "the package does not depend on $font"
done
# The package holds exactly what cmake --install puts under /usr.
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) \
  <(cd "$root" && find . -not -type d | sed 's|^\./||' | sort) ||
  fail "the package and the install differ"
if [ -n "$pymodule" ]; then
  echo "== the Python module from the package"
  unpacked="$tmp/unpacked"
  dpkg-deb -x "$deb" "$unpacked"
  # Debian's own Python, as the package's users run it, on the package's files.
  (cd "$tmp" && PYTHONPATH="$unpacked/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
    "import qins; f = qins.open('$unpacked/usr/share/qinsview/samples/01-tang-quatrains.qins'); print('import qins:', qins.__file__, f.count(), 'pages')") ||
    fail "python3 -c 'import qins' from the package"
fi
echo "== lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

if [ "$failures" -ne 0 ]; then
  echo "install check: $failures failed" >&2
  exit 1
fi
echo "install check passed"
