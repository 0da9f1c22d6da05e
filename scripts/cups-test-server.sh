#!/usr/bin/env bash
# A private CUPS server on its own unix socket for the printing tests, with one cups-pdf queue.
#   cups-test-server.sh start DIR  -> configure and start cupsd in DIR, add the queue (the
#                                     server's default), print "CUPS_SERVER=<socket>",
#                                     "QUEUE=<name>", "DEVICE=<its device>" and "PDF=<folder>"
# Point a client at it with CUPS_SERVER=<socket>. Every job on a cups-pdf:/ device of this
# server becomes DIR/pdf/<title>-job_<id>.pdf.
#   cups-test-server.sh stop DIR
# cupsd and the cups-pdf backend need root; elsewhere start fails and the tests skip.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
queue=tavora-pdf

case "$cmd" in
start)
  [ "$(id -u)" = 0 ] || { echo "cupsd needs root" >&2; exit 1; }
  command -v cupsd >/dev/null && [ -x /usr/lib/cups/backend/cups-pdf ] \
    || { echo "cups or printer-driver-cups-pdf is not installed" >&2; exit 1; }
  mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state/certs,log,pdf}
  # The filters run as lp: they must reach the spool folders.
  chmod 755 "$dir" "$dir"/etc "$dir"/spool "$dir"/cache "$dir"/state "$dir"/log
  chmod 1777 "$dir"/spool/tmp "$dir"/pdf
  sock="$dir/cups.sock"
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
User lp
Group lp
SystemGroup root
FileDevice No
CONF
  cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  # cups-pdf reads its settings from the system's folder; its output goes to DIR/pdf through
  # a configuration named after this server's own instance, removed again by stop.
  inst="tavora-$(basename "$dir")"
  cat >"/etc/cups/cups-pdf-$inst.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Label 2
Log $dir/log
CONF
  echo "$inst" >"$dir/instance"
  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
  [ -S "$sock" ] || { echo "cupsd did not start" >&2; cat "$dir"/log/* >&2 || true; exit 1; }
  export CUPS_SERVER="$sock"
  lpadmin -p "$queue" -v "cups-pdf:/$inst" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E
  lpadmin -d "$queue"
  echo "CUPS_SERVER=$sock"
  echo "QUEUE=$queue"
  echo "DEVICE=cups-pdf:/$inst"
  echo "PDF=$dir/pdf"
  ;;
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  [ -f "$dir/instance" ] && rm -f "/etc/cups/cups-pdf-$(cat "$dir/instance").conf"
  rm -rf "$dir"
  ;;
esac
