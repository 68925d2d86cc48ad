#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests that run on the server driver.
#   pg-cluster.sh start   creates (once) and starts the cluster, creates the test database and prints
#                         the variables the tests read, as "export NAME=value" lines for eval;
#   pg-cluster.sh env     prints the same lines for a cluster that is running;
#   pg-cluster.sh stop    stops the cluster and removes its folder.
# It listens on loopback only and trusts every local login but one: the role qiv_pass must give its
# password (for the tests of libpq's password file), so it must never hold real data.
# The folder (QIV_PG_DIR, default /tmp/qiv-pg-cluster) and the port (QIV_PG_PORT, default 54329) may
# be set from outside. As root the server runs as the user "postgres", which PostgreSQL requires.
set -euo pipefail

dir="${QIV_PG_DIR:-/tmp/qiv-pg-cluster}"
port="${QIV_PG_PORT:-54329}"
host=127.0.0.1
user=postgres
db=qiv_test
pass_user=qiv_pass
pass_password=qiv-pass-1

bindir=""
if command -v pg_config >/dev/null 2>&1 && [ -x "$(pg_config --bindir)/initdb" ]; then
  bindir=$(pg_config --bindir)
else
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] && bindir="$d"
  done
fi
if [ -z "$bindir" ]; then
  echo "找不到 PostgreSQL 的 initdb（请安装 postgresql 软件包）" >&2
  exit 1
fi

# Runs a server program as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

print_env() {
  echo "export QIV_PG_HOST=$host"
  echo "export QIV_PG_PORT=$port"
  echo "export QIV_PG_USER=$user"
  echo "export QIV_PG_DB=$db"
  echo "export QIV_PG_PASS_USER=$pass_user"
  echo "export QIV_PG_PASS_PASSWORD=$pass_password"
}

running() {
  [ -f "$dir/data/postmaster.pid" ] && as_owner "$bindir/pg_ctl" -D "$dir/data" status >/dev/null 2>&1
}

start() {
  if ! running; then
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      mkdir -p "$dir"
      [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
      as_owner "$bindir/initdb" -D "$dir/data" -U "$user" -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
      # The first matching line wins: this role alone must give a password over TCP.
      as_owner sed -i "1i host all $pass_user $host/32 scram-sha-256" "$dir/data/pg_hba.conf"
    fi
    mkdir -p "$dir/sock"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir/sock"
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=$host -p $port -k $dir/sock -c fsync=off" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
  fi
  if ! as_owner "$bindir/psql" -h "$host" -p "$port" -U "$user" -d postgres -tAc \
      "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
    as_owner "$bindir/createdb" -h "$host" -p "$port" -U "$user" -E UTF8 -T template0 "$db"
  fi
  if ! as_owner "$bindir/psql" -h "$host" -p "$port" -U "$user" -d postgres -tAc \
      "SELECT 1 FROM pg_roles WHERE rolname = '$pass_user'" | grep -q 1; then
    as_owner "$bindir/psql" -h "$host" -p "$port" -U "$user" -d postgres -qc \
      "CREATE ROLE $pass_user LOGIN PASSWORD '$pass_password'" >/dev/null
  fi
  print_env
}

stop() {
  if running; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  env)
    running || { echo "PostgreSQL 测试集群没有运行（先执行 $0 start）" >&2; exit 1; }
    print_env ;;
  stop) stop ;;
  *)
    echo "用法: $0 start|env|stop" >&2
    exit 2 ;;
esac
