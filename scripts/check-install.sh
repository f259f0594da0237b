#!/usr/bin/env bash
# Installs a built tree into a temporary DESTDIR and checks what lands there as the desktop,
# man and the package tools will read it; then builds the Debian package and runs lintian on it.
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
