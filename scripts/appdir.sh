#!/usr/bin/env bash
# Prepares the application folder build/qiv-app: the program, the web views' module it loads when a
# web view first opens, its INI file and the files beside it.
# An INI file already there is kept, so settings survive rebuilds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QIV_BUILD_DIR:-$root/build}"
app="$build/qiv-app"
mkdir -p "$app" "$app/报表"
cp -f "$build/bin/qiv" "$app/qiv"
cp -f "$build/bin/libqiv_webviews.so" "$app/libqiv_webviews.so"
[ -f "$app/qiv.InI" ] || cp "$root/resources/qiv.InI" "$app/qiv.InI"
mkdir -p "$app/bde"
cp -f "$root/resources/bde/borland.rdf" "$app/bde/borland.rdf"
echo "$app"
