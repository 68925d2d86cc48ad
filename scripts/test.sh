#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless. The tests that run on the server
# driver get a throwaway PostgreSQL cluster on loopback for this run, the mail transport's tests an
# SMTP server and a POP3/IMAP server, in plain text and with TLS under certificates of a test
# authority (scripts/mail-servers.sh), and the test of the web views an X
# display of its own (Xvfb); when any cannot start, the run says so and fails rather than skipping
# them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" --test
bash "$root/scripts/build.sh"
build="${QIV_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen

# A cluster of its own per run: a folder and port that no other run on this machine uses.
export QIV_PG_DIR="${QIV_PG_DIR:-$(mktemp -d /tmp/qiv-pg-XXXXXX)}"
if [ -z "${QIV_PG_PORT:-}" ]; then
  QIV_PG_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null || echo 54329)
  export QIV_PG_PORT
fi
export QIV_MAIL_DIR="${QIV_MAIL_DIR:-$(mktemp -d /tmp/qiv-mail-XXXXXX)}"
xvfb_pid=
cleanup() {
  bash "$root/scripts/pg-cluster.sh" stop >/dev/null 2>&1 || true
  bash "$root/scripts/mail-servers.sh" stop >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
if ! pg_env=$(bash "$root/scripts/pg-cluster.sh" start); then
  echo "PostgreSQL 测试服务器无法启动：依赖服务器的测试不能运行，本次测试失败。" >&2
  exit 1
fi
eval "$pg_env"
if ! mail_env=$(bash "$root/scripts/mail-servers.sh" start); then
  echo "邮件测试服务器（OpenSMTPD、Dovecot）无法启动：邮件收发的测试不能运行，本次测试失败。" >&2
  exit 1
fi
eval "$mail_env"

# A display no other run uses: Xvfb picks a free number and writes it to the descriptor it is given.
if [ -z "${QIV_TEST_DISPLAY:-}" ]; then
  display_file=$(mktemp /tmp/qiv-xvfb-XXXXXX)
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  number=$(tr -dc '0-9' <"$display_file")
  rm -f "$display_file"
  if [ -z "$number" ]; then
    echo "Xvfb 无法启动：网页视图的测试不能运行，本次测试失败。" >&2
    exit 1
  fi
  export QIV_TEST_DISPLAY=":$number"
fi

cd "$build"
ctest --output-on-failure -j"$(nproc)" -LE bench "$@"
