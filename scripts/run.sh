#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), prepares the application folder and
# starts the program in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" qiv
app=$(bash "$root/scripts/appdir.sh")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "没有图形显示（DISPLAY 未设置）：程序以 offscreen 方式运行，按 Ctrl+C 结束。"
  export QT_QPA_PLATFORM=offscreen
fi
cd "$app"
exec ./qiv
