#!/usr/bin/env bash
# Prepares the application folder build/qiv-app: the program, the libraries it is made of, the
# modules it loads on first use (the web views when a web view first opens, the mail engine when
# mail is first sent or read, the charts when the first chart opens, the media playback when a
# media player first opens a file, the PDF pages when a workbook's printed pages are first shown),
# its INI file and the files beside it. The program finds its libraries and modules in its own
# folder, so the folder runs on its own, wherever it is copied and after the build tree is gone.
# An INI file already there is kept, so settings survive rebuilds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QIV_BUILD_DIR:-$root/build}"
app="$build/qiv-app"
mkdir -p "$app" "$app/报表"
# The program, every library of it and every module (all are libqiv_*.so beside the program), each
# put in as a new file: a program still running from the folder keeps the files it has loaded.
install -m 755 "$build/bin/qiv" "$build"/bin/libqiv_*.so "$app"/
# The program loads a module only from a file that no group or other account may write, whatever
# umask the build ran with; its libraries are kept so too, since they run as whoever starts it.
chmod go-w "$app/qiv" "$app"/libqiv_*.so
# Its own account alone reads it: it holds the database settings and credentials.
[ -f "$app/qiv.InI" ] || install -m 600 "$root/resources/qiv.InI" "$app/qiv.InI"
# The program starts only from settings that, like its folder, no group or other account may
# write (they name the programs every login starts), whatever umask made them.
chmod go-w "$app" "$app/qiv.InI"
mkdir -p "$app/bde"
cp -f "$root/resources/bde/borland.rdf" "$app/bde/borland.rdf"
echo "$app"
