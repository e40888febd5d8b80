#!/usr/bin/env bash
# windows-smoke.sh [ZIP]: unpacks the portable Windows program (default
# build/windows-dist/Kelvor_W.zip) into a folder with a Russian name and runs
# the real Kelvor_W.exe under Wine with Qt's Windows platform plugin, on an
# X server of its own (Xvfb) with a window manager (openbox), in a fresh Wine
# prefix under the Russian locale: the window appears with its title, a
# second copy is refused with the program's message, an act-order is created
# through the window and saved (Windows-1251, CR LF), and closing through the
# window manager (WM_DELETE_WINDOW) writes section ABOUT with the Windows
# program folder. Fails when any of it does not happen. Screenshots are left
# in build/windows-smoke/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
zip="${1:-$root/build/windows-dist/Kelvor_W.zip}"
if [ -z "${KW_SMOKE_DISPLAY_READY:-}" ]; then
  exec env KW_SMOKE_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$zip"
fi
source "$root/scripts/lib/windows-env.sh"
# A window manager, as on a desktop: it gives the program's windows the
# keyboard and closes them the way a user's close button does.
# Its log goes to a home of its own in the build tree, never the user's.
wm_home="$root/build/windows-smoke-home"
mkdir -p "$wm_home"
HOME="$wm_home" XDG_CACHE_HOME="$wm_home/.cache" XDG_CONFIG_HOME="$wm_home/.config" \
  openbox >/dev/null 2>&1 &
wm=$!

out="$root/build/windows-smoke"
mkdir -p "$out"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kw-wine-smoke.XXXXXX")"
trap 'kw_wine_cleanup "$scratch"; kill "$wm" 2>/dev/null || true' EXIT
trap 'echo "SMOKE FAILED: the step at line $LINENO of windows-smoke.sh failed" >&2' ERR
kw_wine_setup "$scratch" "$root/build/windows/locale"

parent="$scratch/Программы"
mkdir -p "$parent"
(cd "$parent" && cmake -E tar xf "$zip")
folder="$parent/Kelvor_W"
# The folder as the program sees it: Wine's drive Z: is the root.
win_folder="Z:$(echo "$folder" | tr / '\\')\\"

fail() {
  echo "SMOKE FAILED: $*" >&2
  local id
  for id in $(xdotool search --onlyvisible --classname '\.exe$' 2>/dev/null); do
    echo "  shown: $id \"$(title_of "$id")\"" >&2
  done
  import -window root "$out/failed.png" 2>/dev/null || true
  exit 1
}
# title_of WINDOW: its UTF-8 title (this xdotool matches only the Latin-1
# WM_NAME, where Wine leaves "?" for every Russian letter).
title_of() {
  xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' |
    sed 's/\\"/"/g'
}
# wait_window TITLE SECONDS: prints the X window id of a shown window of a
# Wine program with that exact title.
wait_window() {
  local id i
  for ((i = 0; i < $2 * 2; i++)); do
    for id in $(xdotool search --onlyvisible --classname '\.exe$' 2>/dev/null); do
      [ "$(title_of "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.5
  done
  return 1
}
# The text of the message box WINDOW: a Qt message box copies its caption
# and text to the clipboard on Ctrl+C, and Wine hands the clipboard to X.
box_text() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" || true
  sleep 0.5
  xdotool key --clearmodifiers ctrl+c
  sleep 1
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r'
}
# cp1251_has FILE TEXT: FILE holds TEXT (given in UTF-8) as Windows-1251 bytes.
cp1251_has() {
  grep -qF -- "$(printf '%s' "$2" | iconv -f UTF-8 -t CP1251)" "$1"
}
# crlf_only FILE: every line of FILE ends in CR LF.
crlf_only() {
  [ -s "$1" ] && ! grep -qav $'\r$' "$1"
}

# new_act_in_window WINDOW NUMBER: the new-act button, then the number typed
# into the dialog it opens.
new_act_in_window() {
  local y dialog=""
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  sleep 1
  # The button is the first of the tool bar under the two rows of tabs:
  # walk down the window's left edge until its dialog opens (the tabs met
  # on the way are the ones already shown).
  for ((y = 30; y <= 120; y += 8)); do
    xdotool mousemove --window "$1" 20 "$y" click 1
    dialog="$(wait_window "Новый Акт-Наряд" 3)" && break
  done
  [ -n "$dialog" ] || return 1
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool type --delay 50 "$2"
  xdotool key Return
}

title="Акт-Наряды (заполнение и печать)"
echo "Starting Kelvor_W.exe in $win_folder (the first start of a fresh prefix takes up to a minute)"
(cd "$folder" && run_wine ./Kelvor_W.exe) >"$scratch/first.log" 2>&1 &
first=$!
window="$(wait_window "$title" 150)" || fail "no window titled \"$title\""
echo "ok: the window \"$title\" appeared"
for ((i = 0; i < 40; i++)); do [ -f "$folder/Kelvor_W.ini" ] && break; sleep 0.5; done
sleep 2
import -window root "$out/window.png" 2>/dev/null || true
[ -d "$folder/Acts" ] && [ -d "$folder/!SYS" ] || fail "Acts or !SYS missing beside the program"
crlf_only "$folder/Kelvor_W.ini" || fail "Kelvor_W.ini missing or not CR LF"
cp1251_has "$folder/Kelvor_W.ini" 'NameAO=АО "Ворскелан"' || fail "defaults not written in Windows-1251"
echo "ok: Acts, !SYS and Kelvor_W.ini (Windows-1251, CR LF) made beside the program"

# A new act-order through the window: the new-act button, number 77.
new_act_in_window "$window" 77 || fail "could not create act-order 77 in the window"
act="$folder/Acts/77"
for ((i = 0; i < 20; i++)); do [ -f "$act/ThisAct.ini" ] && break; sleep 0.5; done
[ -f "$act/ThisAct.ini" ] || fail "no act folder Acts/77"
crlf_only "$act/ThisAct.ini" || fail "ThisAct.ini not CR LF"
tr -d '\r' <"$act/ThisAct.ini" | grep -qx 'NumAct=77' || fail "ThisAct.ini does not hold the number"
echo "ok: act-order 77 created through the window"

# A second copy: refused with the program's message, and it ends.
(cd "$folder" && run_wine ./Kelvor_W.exe) >"$scratch/second.log" 2>&1 &
second=$!
box="$(wait_window "Kelvor_W" 60)" || fail "the second copy showed no message"
text="$(box_text "$box")"
expected='Одна копия приложения : "Kelvor_W.exe" - уже работает'
grep -qF -- "$expected" <<<"$text" || fail "second copy said: [$text], expected [$expected]"
xdotool key --window "$box" Return 2>/dev/null || true
xdotool windowactivate "$box" key Return 2>/dev/null || true
for ((i = 0; i < 40; i++)); do kill -0 "$second" 2>/dev/null || break; sleep 0.5; done
kill -0 "$second" 2>/dev/null && fail "the second copy did not end after its message"
echo "ok: a second copy was refused: $expected"

# Closed through the window manager (WM_DELETE_WINDOW); the program saves
# the act-order and writes ABOUT.
updated_before="$(tr -d '\r' <"$act/ThisAct.ini" | grep '^DateUpdate=' || true)"
sleep 1.1  # so the save on closing bears a later time
wmctrl -i -c "$window"
for ((i = 0; i < 60; i++)); do kill -0 "$first" 2>/dev/null || break; sleep 0.5; done
kill -0 "$first" 2>/dev/null && fail "the window did not close on WM_DELETE_WINDOW"
ini="$folder/Kelvor_W.ini"
crlf_only "$ini" || fail "Kelvor_W.ini not CR LF after closing"
dir_line="$(tr -d '\r' <"$ini" | iconv -f CP1251 -t UTF-8 | sed -n '/^\[ABOUT\]/,/^\[/p' | grep '^Dir=' || true)"
[ "${dir_line#Dir=}" = "${win_folder^^}" ] || [ "${dir_line#Dir=}" = "$win_folder" ] ||
  fail "ABOUT Dir is [$dir_line], expected [$win_folder]"
tr -d '\r' <"$ini" | sed -n '/^\[ABOUT\]/,/^\[/p' | grep -q '^LastQuit=' || fail "no LastQuit in ABOUT"
[ "$(tr -d '\r' <"$act/ThisAct.ini" | grep '^DateUpdate=')" != "$updated_before" ] ||
  fail "the act-order was not saved on closing"
# The act-order as the companion program reads it: every file Windows-1251
# with CR LF line ends.
for f in "$act"/*; do
  case "$f" in *.ini|*.txt|*.TXT) [ -s "$f" ] && { crlf_only "$f" || fail "$(basename "$f") not CR LF"; } ;; esac
done
cp1251_has "$act/SG1_0.txt" 'Заказ принят' || fail "the stage table is missing or not Windows-1251"
echo "ok: act-order 77 saved on closing: $(cd "$act" && ls | wc -l) files, Windows-1251, CR LF"
rm -rf "$out/program-folder" && cp -r "$folder" "$out/program-folder"
echo "ok: closed through WM_DELETE_WINDOW; ABOUT: $dir_line"
echo "Windows smoke run passed under Wine."
