# Sourced by the build scripts: a ccache that survives fresh clones of the tree. $root is the
# tree's root.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# Header times may differ between clones; __DATE__ and __TIME__ are not used.
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR="${CCACHE_DIR:-/var/cache/qiv-ccache}"
mkdir -p "$CCACHE_DIR" 2>/dev/null || export CCACHE_DIR="$HOME/.cache/qiv-ccache"
# Two builds of the tree (the release build and the sanitizer build) must both stay cached.
ccache -M 12G >/dev/null 2>&1 || true
