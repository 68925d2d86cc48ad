#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless. The tests that run on the server
# driver get a throwaway PostgreSQL cluster on loopback for this run, the mail transport's tests an
# SMTP server and a POP3/IMAP server (scripts/mail-servers.sh); when they cannot start, the run says
# so and fails rather than skipping them.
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
stop_servers() {
  bash "$root/scripts/pg-cluster.sh" stop >/dev/null 2>&1 || true
  bash "$root/scripts/mail-servers.sh" stop >/dev/null 2>&1 || true
}
trap stop_servers EXIT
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

cd "$build"
ctest --output-on-failure -j"$(nproc)" -LE bench "$@"
