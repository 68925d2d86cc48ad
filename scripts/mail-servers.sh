#!/usr/bin/env bash
# Throwaway mail servers on loopback for the tests of the mail transport: OpenSMTPD accepts mail for
# the domain qiv.test and delivers it to maildirs that Dovecot serves by POP3 and IMAP.
#   mail-servers.sh start   writes the configuration into the folder, starts both servers and prints
#                           the variables the tests read, as "export NAME=value" lines for eval;
#   mail-servers.sh stop    stops both and removes the folder.
# The folder (QIV_MAIL_DIR) and the ports (QIV_SMTP_PORT, QIV_POP3_PORT, QIV_IMAP_PORT) may be set
# from outside; free ports are chosen otherwise. Two mailboxes exist, alice and bob (passwords in
# the printed lines); they must never hold real mail.
# OpenSMTPD runs only as root and keeps its control socket and queue at fixed paths; it therefore
# runs in a mount namespace of its own with those paths on private folders, so that runs side by
# side (and a system's own smtpd) never meet. Dovecot runs with a configuration of its own.
set -euo pipefail

dir="${QIV_MAIL_DIR:-/tmp/qiv-mail-servers}"
host=127.0.0.1

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

print_env() {
  cat "$dir/env"
}

start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "OpenSMTPD 只能以 root 身份运行：请以 root 执行测试，或在 sudo 下运行 $0" >&2
    exit 1
  fi
  for prog in /usr/sbin/smtpd /usr/sbin/dovecot; do
    [ -x "$prog" ] || { echo "找不到 $prog（请安装 opensmtpd、dovecot-pop3d 和 dovecot-imapd 软件包）" >&2; exit 1; }
  done
  smtp_port="${QIV_SMTP_PORT:-$(free_port)}"
  pop3_port="${QIV_POP3_PORT:-$(free_port)}"
  imap_port="${QIV_IMAP_PORT:-$(free_port)}"
  rm -rf "$dir"
  mkdir -p "$dir/Maildir" "$dir/home" "$dir/smtpd-run" "$dir/smtpd-spool" "$dir/dovecot-run" "$dir/dovecot-state"
  chmod 755 "$dir"
  chown nobody:nogroup "$dir/Maildir" "$dir/home"
  for u in alice bob; do
    mkdir -p "$dir/Maildir/$u/cur" "$dir/Maildir/$u/new" "$dir/Maildir/$u/tmp" "$dir/home/$u"
    chown -R nobody:nogroup "$dir/Maildir/$u" "$dir/home/$u"
  done

  # Every mailbox of qiv.test belongs to the system user nobody, who owns the maildirs.
  printf 'alice@qiv.test nobody\nbob@qiv.test nobody\n' >"$dir/vusers"
  cat >"$dir/smtpd.conf" <<CONF
table vusers file:$dir/vusers
listen on $host port $smtp_port
action "deliver" maildir "$dir/Maildir/%{dest.user:lowercase}" virtual <vusers>
match from any for domain "qiv.test" action "deliver"
CONF
  chmod 644 "$dir/smtpd.conf" "$dir/vusers"
  /usr/sbin/smtpd -n -f "$dir/smtpd.conf" >"$dir/smtpd-check.log" 2>&1 \
    || { echo "OpenSMTPD 的配置无效：" >&2; cat "$dir/smtpd-check.log" >&2; exit 1; }
  # The spool must belong to root and be searchable by the queue process, as in /var/spool.
  chmod 711 "$dir/smtpd-spool"
  if unshare --mount --propagation private true 2>/dev/null; then
    unshare --mount --propagation private bash -c "
      mount --bind '$dir/smtpd-spool' /var/spool/smtpd 2>/dev/null || { mkdir -p /var/spool/smtpd && mount --bind '$dir/smtpd-spool' /var/spool/smtpd; }
      mount --bind '$dir/smtpd-run' /run
      exec /usr/sbin/smtpd -d -f '$dir/smtpd.conf'" >"$dir/smtpd.log" 2>&1 &
  else
    # Where no mount namespace may be made (a container without the right), OpenSMTPD uses its
    # fixed paths, so only one run at a time can have a mail server.
    mkdir -p /var/spool/smtpd
    /usr/sbin/smtpd -d -f "$dir/smtpd.conf" >"$dir/smtpd.log" 2>&1 &
  fi
  echo $! >"$dir/smtpd.pid"

  printf 'alice:{PLAIN}alice-pass-1\nbob:{PLAIN}bob-pass-1\n' >"$dir/passwd"
  cat >"$dir/dovecot.conf" <<CONF
base_dir = $dir/dovecot-run
state_dir = $dir/dovecot-state
log_path = $dir/dovecot.log
protocols = pop3 imap
listen = $host
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain login
passdb {
  driver = passwd-file
  args = username_format=%n $dir/passwd
}
userdb {
  driver = static
  args = uid=nobody gid=nogroup home=$dir/home/%n
}
mail_location = maildir:$dir/Maildir/%n
pop3_uidl_format = %08Xu%08Xv
service pop3-login {
  inet_listener pop3 {
    port = $pop3_port
  }
  inet_listener pop3s {
    port = 0
  }
}
service imap-login {
  inet_listener imap {
    port = $imap_port
  }
  inet_listener imaps {
    port = 0
  }
}
service anvil {
  chroot =
}
service imap-login {
  chroot =
}
service pop3-login {
  chroot =
}
CONF
  /usr/sbin/dovecot -c "$dir/dovecot.conf" \
    || { echo "Dovecot 无法启动：" >&2; cat "$dir/dovecot.log" >&2 2>/dev/null; exit 1; }

  # Both must answer before the tests begin.
  for i in $(seq 1 100); do
    if python3 - "$smtp_port" "$pop3_port" "$imap_port" <<'PY' 2>/dev/null
import socket, sys
for p in sys.argv[1:]:
    s = socket.create_connection(("127.0.0.1", int(p)), timeout=1)
    s.recv(64)
    s.close()
PY
    then
      {
        echo "export QIV_MAIL_DIR=$dir"
        echo "export QIV_SMTP_SERVER=$host:$smtp_port"
        echo "export QIV_POP3_SERVER=$host:$pop3_port"
        echo "export QIV_IMAP_SERVER=$host:$imap_port"
        echo "export QIV_MAIL_USERS=alice:alice-pass-1,bob:bob-pass-1"
        echo "export QIV_MAIL_DOMAIN=qiv.test"
      } >"$dir/env"
      print_env
      return 0
    fi
    if ! kill -0 "$(cat "$dir/smtpd.pid")" 2>/dev/null; then
      echo "OpenSMTPD 无法启动：" >&2
      cat "$dir/smtpd.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "邮件测试服务器在 10 秒内没有应答：" >&2
  cat "$dir/smtpd.log" "$dir/dovecot.log" >&2 2>/dev/null || true
  exit 1
}

stop() {
  if [ -f "$dir/dovecot.conf" ]; then
    /usr/sbin/dovecot -c "$dir/dovecot.conf" stop >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/smtpd.pid" ]; then
    pid=$(cat "$dir/smtpd.pid")
    # The namespace's shell became smtpd (exec): its parent process ends its children.
    kill "$pid" 2>/dev/null || true
    for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env) print_env ;;
  *)
    echo "用法: $0 start|env|stop" >&2
    exit 2 ;;
esac
