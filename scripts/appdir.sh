#!/usr/bin/env bash
# Prepares the application folder build/qiv-app: the program, the modules it loads on first use (the
# web views when a web view first opens, the mail engine when mail is first sent or read, the charts
# when the first chart opens, the media playback when a media player first opens a file, the PDF
# pages when a workbook's printed pages are first shown), its INI file and the files beside it.
# An INI file already there is kept, so settings survive rebuilds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QIV_BUILD_DIR:-$root/build}"
app="$build/qiv-app"
mkdir -p "$app" "$app/报表"
cp -f "$build/bin/qiv" "$app/qiv"
cp -f "$build/bin/libqiv_webviews.so" "$app/libqiv_webviews.so"
cp -f "$build/bin/libqiv_mailengine.so" "$app/libqiv_mailengine.so"
cp -f "$build/bin/libqiv_charts.so" "$app/libqiv_charts.so"
cp -f "$build/bin/libqiv_mediaplayback.so" "$app/libqiv_mediaplayback.so"
cp -f "$build/bin/libqiv_pdfpages.so" "$app/libqiv_pdfpages.so"
# The program loads a module only from a file that no group or other account may write, whatever
# umask the build ran with.
chmod go-w "$app/qiv" "$app"/libqiv_*.so
# Its own account alone reads it: it holds the database settings and credentials.
[ -f "$app/qiv.InI" ] || install -m 600 "$root/resources/qiv.InI" "$app/qiv.InI"
mkdir -p "$app/bde"
cp -f "$root/resources/bde/borland.rdf" "$app/bde/borland.rdf"
echo "$app"
