#!/usr/bin/env bash
# print-queue.sh start|stop DIR
#
# A CUPS scheduler of its own (its own socket, spool, settings and logs; the
# system's scheduler is neither used nor changed) with one PDF printer
# (cups-pdf) as its default, for the printing tests. Clients reach it with
# CUPS_SERVER set to its socket. CUPS runs its filters as the user lp, who
# must reach the spool: the queue's folders are in a fresh folder of mode 755
# under /tmp, whatever the folders above DIR allow (a checkout in a home of
# mode 700). cups-pdf reads its settings from /etc/cups only: the queue's own
# file there is removed again by "stop".
#
# "start" always exits 0 and writes DIR/queue.env, which either says where the
# queue is (CUPS_SERVER; KW_PRINT_QUEUE; KW_PDF_OUT, cups-pdf's output;
# KW_PRINT_SPOOL, where each job's document is kept as the queue received it)
# or why there is none (KW_PRINT_QUEUE_SKIP), so a test can say it was
# skipped and why. "stop" ends the scheduler it started, keeps its logs in
# DIR/log and removes its folder.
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
root_file="$dir/queue.root"  # where the running queue's folder is
# One queue name per folder, so two build trees never share a cups-pdf setting.
queue="kwpdf$(printf '%s' "$dir" | cksum | cut -d' ' -f1)"
# cups-pdf reads its settings from /etc/cups only: one file for this queue.
pdf_conf="/etc/cups/cups-pdf-$queue.conf"

stop() {
  local work
  work="$(cat "$root_file" 2>/dev/null || true)"
  if [ -n "$work" ] && [ -d "$work" ]; then
    if [ -f "$work/cupsd.pid" ]; then
      local pid
      pid="$(cat "$work/cupsd.pid")"
      if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        local deadline=$((SECONDS + 30))
      while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
      fi
    fi
    rm -rf "$dir/log"
    cp -r "$work/log" "$dir/log" 2>/dev/null
    rm -rf "$work"
  fi
  rm -f "$root_file"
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

work="$(mktemp -d /tmp/kw-cups.XXXXXX)" || skip "cannot make a folder under /tmp"
echo "$work" >"$root_file"
mkdir -p "$work/etc/ppd" "$work/spool" "$work/cache" "$work/state" "$work/log" "$work/tmp" "$work/out"
# The filters run as lp: they must reach the spool.
chmod 755 "$work"
chmod 1777 "$work/tmp"
if id lp >/dev/null 2>&1 && command -v runuser >/dev/null &&
  ! runuser -u lp -- test -x "$work/spool"; then
  skip "the user lp, who runs CUPS' filters, cannot reach $work"
fi
socket="$work/cups.sock"

cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/state/printcap
SystemGroup root
FileDevice No
CONF
cat >"$work/etc/cupsd.conf" <<CONF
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
Out $work/out
AnonDirName $work/out
Label 2
Grp root
Log $work/log
CONF

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
echo $! >"$work/cupsd.pid"
# A minute on the clock: a busy machine starts it slowly.
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  [ -S "$socket" ] && break
  kill -0 "$(cat "$work/cupsd.pid")" 2>/dev/null || break
  sleep 0.1
done
[ -S "$socket" ] || skip "cupsd did not start (see $dir/log)"
export CUPS_SERVER="$socket"
lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" >>"$work/log/cupsd.out" 2>&1 ||
  skip "lpadmin could not add the cups-pdf queue (see $dir/log/cupsd.out)"
lpadmin -d "$queue" >>"$work/log/cupsd.out" 2>&1 || skip "lpadmin could not make the queue the default"
cupsenable "$queue" >/dev/null 2>&1
cupsaccept "$queue" >/dev/null 2>&1
cat >"$env_file" <<ENV
CUPS_SERVER='$socket'
KW_PRINT_QUEUE='$queue'
KW_PDF_OUT='$work/out'
KW_PRINT_SPOOL='$work/spool'
ENV
echo "print queue: $queue (cups-pdf) at $socket, PDF files in $work/out"
