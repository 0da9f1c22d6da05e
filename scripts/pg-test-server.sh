#!/usr/bin/env bash
# A private PostgreSQL cluster on loopback for the network-edition tests.
#   pg-test-server.sh start DIR [LC_MESSAGES]   -> initdb into DIR, start on a free port, print "PORT=<n>"
#   pg-test-server.sh stop DIR
#   pg-test-server.sh restart DIR [fast|immediate]   -> the same cluster on the same port again
# The server's messages are in the locale LC_MESSAGES (or $TAVORA_PG_LC_MESSAGES; default C.UTF-8),
# e.g. zh_CN.UTF-8 for a server that answers in Chinese; the locale must exist on the machine.
# PostgreSQL refuses to run as root, so as root the cluster belongs to the user "nobody".
set -euo pipefail
cmd=${1:?start|stop|restart}
dir=${2:?folder}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  messages=${3:-${TAVORA_PG_LC_MESSAGES:-C.UTF-8}}
  mkdir -p "$dir"
  [ "$(id -u)" = 0 ] && chown nobody:nogroup "$dir"
  chmod 700 "$dir"
  as_owner "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --lc-messages="$messages" >"$dir/initdb.log" 2>&1
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null \
         || shuf -i 20000-60000 -n 1)
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" start >/dev/null
  echo "PORT=$port"
  ;;
restart)
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m "${3:-fast}" -w -t 60 restart >/dev/null
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
esac
