#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the program and the tests need and is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev
  zlib1g-dev libicu-dev fonts-wqy-microhei libsodium-dev libqscintilla2-qt6-dev
  # Where the X server has a window whose place Qt lost.
  libxcb1-dev
  # Qt's own dialogs in Chinese (qtbase_zh_CN).
  qt6-translations-l10n
  # Reports to PDF and their checks; charts; bar codes; workbook packages; mail; the web node and its editor.
  poppler-utils qt6-charts-dev qt6-pdf-dev libzint-dev libminizip-dev libvmime-dev qt6-webengine-dev qt6-webchannel-dev
  # Mail servers' certificates are checked with GnuTLS against the system's authorities.
  libgnutls28-dev ca-certificates
  # Printing spreadsheet reports and importing older .xls workbooks (headless, no desktop).
  libreoffice-calc-nogui
  # The media player: Qt Multimedia and the GStreamer plugins that decode and play its files.
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # The X display the test of the web views runs on, and a font with bold and italic faces for
  # the HTML editor's font dialog there; the real keys and clicks the busy-file tests type on it.
  xvfb fonts-dejavu-core xdotool
  libbenchmark-dev lua5.4 sqlite3 libsqlite3-dev postgresql libpq-dev
  # The sanitizer leg: clang, its sanitizer and libFuzzer runtimes (only recommended by clang, so
  # named here) and llvm-symbolizer for readable stacks.
  clang libclang-rt-dev llvm
)
# The mail servers the mail transport's tests run against (scripts/mail-servers.sh): only the test
# command asks for them (--test), so that installing the program alone starts no mail server.
if [ "${1:-}" = "--test" ]; then
  # openssl makes the test authority and the servers' certificates; Dovecot's submission service
  # is the SMTP server with TLS.
  packages+=(opensmtpd dovecot-pop3d dovecot-imapd dovecot-submissiond openssl)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "安装缺少的软件包: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q || true
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
