#!/usr/bin/env bash
# print-queue.sh start|stop DIR
#
# A CUPS scheduler of its own in DIR (its own socket, spool, settings and
# logs; the system's scheduler is neither used nor changed) with one PDF
# printer (cups-pdf) as its default, for the printing tests. Clients reach it
# with CUPS_SERVER set to its socket. cups-pdf reads its settings from
# /etc/cups only: the queue's own file there is removed again by "stop".
#
# "start" always exits 0 and writes DIR/queue.env, which either says where the
# queue is (CUPS_SERVER; KW_PRINT_QUEUE; KW_PDF_OUT, cups-pdf's output;
# KW_PRINT_SPOOL, where each job's document is kept as the queue received it)
# or why there is none (KW_PRINT_QUEUE_SKIP), so a test can say it was
# skipped and why. "stop" ends the scheduler it started.
set -uo pipefail
action="${1:-}"
dir="${2:-}"
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
if ! mkdir -p "$dir" || ! dir="$(cd "$dir" && pwd)" || [ ! -w "$dir" ]; then
  echo "print queue: cannot use the folder $dir" >&2
  exit 0
fi
env_file="$dir/queue.env"
# One queue name per folder, so two build trees never share a cups-pdf setting.
queue="kwpdf$(printf '%s' "$dir" | cksum | cut -d' ' -f1)"
# cups-pdf reads its settings from /etc/cups only: one file for this queue.
pdf_conf="/etc/cups/cups-pdf-$queue.conf"

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    local pid
    pid="$(cat "$dir/cupsd.pid")"
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$dir/cupsd.pid"
  fi
  [ -w "$(dirname "$pdf_conf")" ] && rm -f "$pdf_conf"
  return 0
}

skip() {
  echo "KW_PRINT_QUEUE_SKIP='$*'" >"$env_file"
  echo "print queue: not started: $*"
  stop
  exit 0
}

case "$action" in
  stop)
    stop
    rm -f "$env_file"
    exit 0
    ;;
  start) ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

stop
[ "$(id -u)" -eq 0 ] || skip "not root: the cups-pdf backend runs only under a scheduler started as root"
command -v cupsd >/dev/null || skip "cupsd is not installed (package cups)"
command -v lpadmin >/dev/null || skip "lpadmin is not installed (package cups-client)"
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "cups-pdf is not installed (package printer-driver-cups-pdf)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -f "$ppd" ] || skip "the cups-pdf printer description $ppd is missing"

rm -rf "$dir/etc" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" "$dir/out"
mkdir -p "$dir/etc/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp" "$dir/out"
# The filters run as lp: they must reach the spool.
chmod 755 "$dir"
chmod 1777 "$dir/tmp"
socket="$dir/cups.sock"
if [ "${#socket}" -gt 100 ]; then  # a socket's path has a short limit
  socket="$(mktemp -d /tmp/kw-cups.XXXXXX)/cups.sock"
  chmod 755 "$(dirname "$socket")"
fi

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
SystemGroup root
FileDevice No
CONF
cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel info
Listen $socket
Browsing Off
WebInterface No
# The documents of finished jobs stay in the spool: what each job carried.
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat >"$pdf_conf" <<CONF
Out $dir/out
AnonDirName $dir/out
Label 2
Grp root
Log $dir/log
CONF

cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
for _ in $(seq 100); do
  [ -S "$socket" ] && break
  kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
  sleep 0.1
done
[ -S "$socket" ] || skip "cupsd did not start (see $dir/log)"
export CUPS_SERVER="$socket"
lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" >>"$dir/log/cupsd.out" 2>&1 ||
  skip "lpadmin could not add the cups-pdf queue (see $dir/log/cupsd.out)"
lpadmin -d "$queue" >>"$dir/log/cupsd.out" 2>&1 || skip "lpadmin could not make the queue the default"
cupsenable "$queue" >/dev/null 2>&1
cupsaccept "$queue" >/dev/null 2>&1
cat >"$env_file" <<ENV
CUPS_SERVER='$socket'
KW_PRINT_QUEUE='$queue'
KW_PDF_OUT='$dir/out'
KW_PRINT_SPOOL='$dir/spool'
ENV
echo "print queue: $queue (cups-pdf) at $socket, PDF files in $dir/out"
