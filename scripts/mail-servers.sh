#!/usr/bin/env bash
# Throwaway mail servers on loopback for the tests of the mail transport: OpenSMTPD accepts mail for
# the domain qiv.test and delivers it to maildirs that Dovecot serves by POP3 and IMAP.
#   mail-servers.sh start   writes the configuration into the folder, starts both servers and prints
#                           the variables the tests read, as "export NAME=value" lines for eval;
#   mail-servers.sh stop    stops both and removes the folder.
# The folder (QIV_MAIL_DIR) and the ports (QIV_SMTP_PORT, QIV_POP3_PORT, QIV_IMAP_PORT) may be set
# from outside; free ports are chosen otherwise. Two mailboxes exist, alice and bob (passwords in
# the printed lines); they must never hold real mail.
# On 127.0.0.1 both servers speak plain text only (a server that offers no TLS). On the same ports
# of further loopback addresses Dovecot offers STARTTLS for POP3, IMAP and mail submission (SMTP
# on QIV_SUBMISSION_PORT, which wants a login and hands the mail to OpenSMTPD; OpenSMTPD 6.8 cannot
# make TLS connections with Debian's OpenSSL 3), each address with a certificate made here from a
# test authority (QIV_MAIL_TLS_CA): a good one on 127.0.0.2 and one the client must refuse on each
# of the others (QIV_MAIL_TLS_HOSTS names them).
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

# The certificate cases: name=loopback address. Every name but "good" must be refused.
tls_hosts="good=127.0.0.2 selfsigned=127.0.0.3 otherhost=127.0.0.4 expired=127.0.0.5 badintermediate=127.0.0.6 forgedroot=127.0.0.7"

# A test authority (root and intermediate) and the servers' certificate chains, NAME.chain with
# NAME.key: good (for 127.0.0.2, under the intermediate), selfsigned, otherhost (for another
# name), expired, badintermediate (its intermediate carries the root's name but another key
# signed it) and forgedroot (signed by a key of ours under the name of the system's first trusted
# root, that genuine root sent along).
make_certificates() {
  local t=$1
  mkdir -p "$t" "$t/ca-db"
  ( cd "$t"
    key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }
    # sign NAME ISSUER-CERT ISSUER-KEY SUBJECT EXTENSIONS [START END]
    sign() {
      local name=$1 ca=$2 cakey=$3 subj=$4 ext=$5 start=${6:-} end=${7:-}
      openssl req -new -key "$name.key" -subj "$subj" -out "$name.csr" 2>/dev/null
      printf '%s\n' "$ext" >"$name.ext"
      if [ -n "$start" ]; then
        # Only "openssl ca" sets a validity in the past.
        : >ca-db/index
        echo 01 >ca-db/serial
        printf '[ca]\ndefault_ca = test\n[test]\ndatabase = %s/ca-db/index\nserial = %s/ca-db/serial\nnew_certs_dir = %s/ca-db\ndefault_md = sha256\npolicy = any\nunique_subject = no\n[any]\ncommonName = supplied\n' \
          "$t" "$t" "$t" >ca-db/conf
        openssl ca -batch -config ca-db/conf -cert "$ca" -keyfile "$cakey" -in "$name.csr" -extfile "$name.ext" \
          -startdate "$start" -enddate "$end" -notext -out "$name.crt" 2>/dev/null
      else
        openssl x509 -req -in "$name.csr" -CA "$ca" -CAkey "$cakey" -CAcreateserial -days 3650 -sha256 \
          -extfile "$name.ext" -out "$name.crt" 2>/dev/null
      fi
    }
    leaf_ext() { printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$1"; }
    ca_ext=$'basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\nsubjectKeyIdentifier=hash'
    key ca.key
    openssl req -x509 -new -key ca.key -subj "/CN=Qiv Test Root CA" -days 3650 -sha256 \
      -addext "keyUsage=critical,keyCertSign,cRLSign" -out ca.crt 2>/dev/null
    key int.key
    sign int ca.crt ca.key "/CN=Qiv Test Intermediate CA" "$ca_ext"
    key leaf.key
    for entry in $tls_hosts; do cp leaf.key "${entry%%=*}.key"; done
    sign good int.crt int.key "/CN=127.0.0.2" "$(leaf_ext 'IP:127.0.0.2,DNS:localhost')"
    cat good.crt int.crt >good.chain
    openssl req -x509 -new -key leaf.key -subj "/CN=127.0.0.3" -days 3650 -sha256 \
      -addext "subjectAltName=IP:127.0.0.3" -out selfsigned.chain 2>/dev/null
    sign otherhost int.crt int.key "/CN=mail.other.test" "$(leaf_ext 'DNS:mail.other.test')"
    cat otherhost.crt int.crt >otherhost.chain
    sign expired int.crt int.key "/CN=127.0.0.5" "$(leaf_ext 'IP:127.0.0.5')" 20200101000000Z 20210101000000Z
    cat expired.crt int.crt >expired.chain
    key fakeroot.key
    openssl x509 -in ca.crt -signkey fakeroot.key -out fakeroot.crt 2>/dev/null
    key badint.key
    sign badint fakeroot.crt fakeroot.key "/CN=Qiv Test Intermediate CA" "$ca_ext"
    sign badintermediate badint.crt badint.key "/CN=127.0.0.6" "$(leaf_ext 'IP:127.0.0.6')"
    cat badintermediate.crt badint.crt >badintermediate.chain
    awk '/BEGIN CERTIFICATE/{p=1} p{print} /END CERTIFICATE/{exit}' /etc/ssl/certs/ca-certificates.crt >public-root.crt
    key forger.key
    openssl x509 -in public-root.crt -signkey forger.key -out forger.crt 2>/dev/null
    sign forgedroot forger.crt forger.key "/CN=127.0.0.7" "$(leaf_ext 'IP:127.0.0.7')"
    cat forgedroot.crt public-root.crt >forgedroot.chain
    chmod 600 ./*.key
    chmod 644 ./*.crt ./*.chain
  )
  # Called in a test of its own result, the function runs without errexit: every file is checked.
  for entry in $tls_hosts; do
    openssl x509 -in "$t/${entry%%=*}.chain" -noout 2>/dev/null && [ -s "$t/${entry%%=*}.key" ] || return 1
  done
  openssl x509 -in "$t/ca.crt" -noout 2>/dev/null
}

start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "OpenSMTPD 只能以 root 身份运行：请以 root 执行测试，或在 sudo 下运行 $0" >&2
    exit 1
  fi
  for prog in /usr/sbin/smtpd /usr/sbin/dovecot /usr/lib/dovecot/submission /usr/bin/openssl; do
    [ -x "$prog" ] || { echo "找不到 $prog（请安装 opensmtpd、dovecot-pop3d、dovecot-imapd、dovecot-submissiond 和 openssl 软件包）" >&2; exit 1; }
  done
  smtp_port="${QIV_SMTP_PORT:-$(free_port)}"
  pop3_port="${QIV_POP3_PORT:-$(free_port)}"
  imap_port="${QIV_IMAP_PORT:-$(free_port)}"
  submission_port="${QIV_SUBMISSION_PORT:-$(free_port)}"
  rm -rf "$dir"
  mkdir -p "$dir/Maildir" "$dir/home" "$dir/smtpd-run" "$dir/smtpd-spool" "$dir/dovecot-run" "$dir/dovecot-state"
  chmod 755 "$dir"
  chown nobody:nogroup "$dir/Maildir" "$dir/home"
  for u in alice bob; do
    mkdir -p "$dir/Maildir/$u/cur" "$dir/Maildir/$u/new" "$dir/Maildir/$u/tmp" "$dir/home/$u"
    chown -R nobody:nogroup "$dir/Maildir/$u" "$dir/home/$u"
  done

  make_certificates "$dir/tls" || { echo "测试证书无法生成" >&2; exit 1; }

  # Every mailbox of qiv.test belongs to the system user nobody, who owns the maildirs.
  printf 'alice@qiv.test nobody\nbob@qiv.test nobody\n' >"$dir/vusers"
  # Messages up to 100 MB (OpenSMTPD takes 35 MB by default): the mail memory bench sends one of
  # 200,000 parts, 38.7 MB as it goes out.
  cat >"$dir/smtpd.conf" <<CONF
table vusers file:$dir/vusers
smtp max-message-size 100M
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
protocols = pop3 imap submission
listen = $host$(for entry in $tls_hosts; do printf ', %s' "${entry#*=}"; done)
# TLS is on everywhere but on $host (below), where the servers offer none.
ssl = yes
ssl_cert = <$dir/tls/good.chain
ssl_key = <$dir/tls/good.key
# Each login attempt is logged with its user name, so that a test sees whether one was made; a
# refused one is answered at once.
auth_verbose = yes
auth_failure_delay = 0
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
# Mail submitted (after a login) goes on to OpenSMTPD on $host.
submission_relay_host = $host
submission_relay_port = $smtp_port
submission_relay_trusted = yes
hostname = qiv.test
service pop3-login {
  inet_listener pop3 {
    port = $pop3_port
  }
  inet_listener pop3s {
    port = 0
  }
}
service submission-login {
  inet_listener submission {
    port = $submission_port
  }
}
service submission-login {
  chroot =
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
local $host {
  ssl = no
}
CONF
  for entry in $tls_hosts; do
    cat >>"$dir/dovecot.conf" <<CONF
local ${entry#*=} {
  ssl_cert = <$dir/tls/${entry%%=*}.chain
  ssl_key = <$dir/tls/${entry%%=*}.key
}
CONF
  done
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
        echo "export QIV_SUBMISSION_PORT=$submission_port"
        echo "export QIV_MAIL_TLS_CA=$dir/tls/ca.crt"
        echo "export QIV_MAIL_TLS_HOSTS=$(echo $tls_hosts | tr ' ' ',')"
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
