#!/usr/bin/env bash
# Black-box smoke runs: the program on a real X server (Xvfb) with a window
# manager, driven through the keyboard by xdotool, as a person would.
#   scripts/smoke-x.sh <program>
# Prints "smoke: N passed, N failed" and exits non-zero when a run failed.
set -uo pipefail
program="$(realpath "${1:?usage: smoke-x.sh <program>}")"
for tool in Xvfb xdotool xprop xwininfo wmctrl openbox import convert compare pdfinfo pdftoppm; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool is missing (scripts/install-deps.sh installs it)"; exit 2; }
done

work="$(mktemp -d)"
xpid=""; wmpid=""
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number of our own: the first free one from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
# Openbox with its stock settings: it frames, places and offers what the
# window's hints allow, and says so in _NET_WM_ALLOWED_ACTIONS.
mkdir -p "$work/wm"
HOME="$work/wm" XDG_CONFIG_HOME="$work/wm/config" XDG_CACHE_HOME="$work/wm/cache" openbox --sm-disable \
  >"$work/wm.log" 2>&1 &
wmpid=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
sleep 0.3

# The first window of process $1 found by `xdotool search --pid $1 <$3...>` for
# which the check $2 (a function of the window id) holds, waited for up to 20 s.
wait_for_window() {
  local pid="$1" check="$2" id
  shift 2
  for _ in $(seq 200); do
    for id in $(xdotool search --pid "$pid" "$@" 2>/dev/null); do
      if "$check" "$id"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# The window of process $1 whose role is $2.
has_role() { [ "$(xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null)" = "WM_WINDOW_ROLE(STRING) = \"$role\"" ]; }
find_window() { local role="$2"; wait_for_window "$1" has_role; }

# A click into the list of main window $2 gives it the keyboard; Insert there
# opens the editor of a new receipt, whose id is printed.
open_new_receipt() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$2")"
  xdotool mousemove --window "$2" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  sleep 0.3
  xdotool key --clearmodifiers Insert
  find_window "$1" dialog-132
}

# close_main_window RUN PID WIN LOG: closes the main window as its user would;
# the run fails unless the program then ends with 0.
close_main_window() {
  wmctrl -i -c "$3"
  if ! wait_exit "$2" || [ "$rc" -ne 0 ]; then
    fail "$1: the program did not end with 0 after its window closed (exit $rc)" "$4"; return 1
  fi
}

passed=0; failed=0
fail() { echo "smoke: $1"; [ -n "${2:-}" ] && sed 's/^/  /' "$2"; failed=$((failed + 1)); }

# The main window of process $1 (its title), shown.
is_shown() { [[ "$(xprop -id "$1" WM_STATE 2>/dev/null)" == *Normal* ]]; }
find_main_window() { wait_for_window "$1" is_shown --name '^Tolvane4$'; }

# start_program DIR [ARG...]: the program in a fresh home with its data in
# DIR/base, given the arguments; sets $pid.
start_program() {
  local dir="$1"
  shift
  mkdir -p "$dir/run" && chmod 700 "$dir/run"
  (cd "$dir" && QT_QPA_PLATFORM=xcb HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
     XDG_RUNTIME_DIR="$dir/run" TOLVANE4_BASE="$dir/base" exec "$program" "$@" >"$dir/out.log" 2>&1) &
  pid=$!
}

# start_shown LABEL DIR: the program started in DIR, its main window shown and
# active in $win, at $wx,$wy and $ww wide; false, and told, when no window came.
start_shown() {
  start_program "$2"
  if ! win="$(find_main_window "$pid")"; then
    fail "$1: the main window did not appear" "$2/out.log"; kill "$pid" 2>/dev/null; return 1
  fi
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win" >/dev/null 2>&1
  sleep 0.5
  eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print "wx=" $4} /Absolute upper-left Y/ {print "wy=" $4} /Width:/ {print "ww=" $2}')"
}

# wait_exit PID: true when the process ends within 10 s; its exit code in $rc.
wait_exit() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; rc=-1; return 1; fi
  wait "$1"; rc=$?
  return 0
}

# A user starts the program, makes a new receipt with the Insert key, types the
# gross amount and the payer, confirms with Enter and closes the window; the
# record file then holds the receipt, and the next start finds it again.
run_new_receipt() {
  local dir win editor
  dir="$(mktemp -d "$work/run.XXXX")"
  start_shown "new receipt" "$dir" || return
  if ! editor="$(open_new_receipt "$pid" "$win")"; then
    fail "new receipt: Insert opened no editor" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  sleep 0.5
  # The editor opens on the gross amount; Tab goes on to the payer.
  xdotool type --delay 30 "119"
  xdotool key --clearmodifiers Tab
  xdotool type --delay 30 "Max Muster"
  sleep 0.3
  xdotool key --clearmodifiers Return
  for _ in $(seq 50); do xdotool search --pid "$pid" --role dialog-132 >/dev/null 2>&1 || break; sleep 0.1; done
  sleep 0.5
  close_main_window "new receipt" "$pid" "$win" "$dir/out.log" || return
  local file="$dir/base/daten/tolvane.vdt" dump
  dump="$("$(dirname "$program")/vdtdump" "$file" 2>&1)"
  if ! printf '%s' "$dump" | grep -q 'type 31' || ! grep -q 'Max Muster' "$file"; then
    fail "new receipt: the record file holds no receipt of Max Muster"; printf '%s\n' "$dump" | sed 's/^/  /' | head -20; return
  fi
  passed=$((passed + 1))
}

# A second start on the same data hands over to the first and ends.
run_second_start() {
  local dir win first
  dir="$(mktemp -d "$work/run.XXXX")"
  start_program "$dir"; first=$pid
  if ! win="$(find_main_window "$first")"; then
    fail "second start: the main window did not appear" "$dir/out.log"; kill "$first" 2>/dev/null; return
  fi
  mv "$dir/out.log" "$dir/first.log"
  start_program "$dir"
  if ! wait_exit "$pid" || [ "$rc" -ne 0 ]; then
    fail "second start: the second copy did not end with 0 (exit $rc)" "$dir/out.log"; kill "$first" 2>/dev/null; return
  fi
  if ! kill -0 "$first" 2>/dev/null; then
    fail "second start: the first copy ended too" "$dir/first.log"; return
  fi
  wmctrl -i -c "$win"
  if ! wait_exit "$first" || [ "$rc" -ne 0 ]; then
    fail "second start: the first copy did not end after its window closed (exit $rc)" "$dir/first.log"; return
  fi
  passed=$((passed + 1))
}

# The windows of process $1 whose role is $2, mapped or not.
windows_with_role() {
  local id
  for id in $(xdotool search --pid "$1" 2>/dev/null); do
    [ "$(xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null)" = "WM_WINDOW_ROLE(STRING) = \"$2\"" ] && echo "$id"
  done
}
# True when the window $1 is mapped.
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# Waits up to 5 s until no window of process $1 with role $2 is mapped.
wait_role_gone() {
  local id left
  for _ in $(seq 50); do
    left=""
    for id in $(windows_with_role "$1" "$2"); do is_mapped "$id" && left=1; done
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  return 1
}

# The search tile "Suchen" on the list page's tile bar, in the main window's
# client area: the bar's layout follows from its texts and the font.
search_tile_x=395
search_tile_y=16

# The search box drops down below the search tile as a popup: no window manager
# frames or places it, it sits at the tile's left edge just below the tile,
# takes the keys typed, and a click outside it closes it.
run_search_box() {
  local dir win box x y tx ty
  dir="$(mktemp -d "$work/run.XXXX")"
  start_shown "search box" "$dir" || return
  tx=$((wx + search_tile_x)); ty=$((wy + search_tile_y))
  xdotool mousemove "$tx" "$ty" click 1
  if ! box="$(find_window "$pid" dialog-144)"; then
    fail "search box: a click on the search tile opened no box" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  sleep 0.3
  local info; info="$(xwininfo -tree -id "$box")"
  if ! grep -q 'Override Redirect State: yes' <<<"$(xwininfo -id "$box")" || ! grep -q 'Parent window id: .*(the root window)' <<<"$info"; then
    fail "search box: the window manager framed the box"; xprop -id "$box" | sed 's/^/  /' | head -20
    kill "$pid" 2>/dev/null; return
  fi
  eval "$(xwininfo -id "$box" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}')"
  # The tile holds the point clicked; the box starts at its left edge, right below it.
  if [ "$x" -gt "$tx" ] || [ "$x" -lt $((tx - 150)) ] || [ "$y" -le "$ty" ] || [ "$y" -gt $((ty + 40)) ]; then
    fail "search box: the box is at $x,$y, not below the search tile clicked at $tx,$ty"; kill "$pid" 2>/dev/null; return
  fi
  # "Suchen" takes a text: Enter closes the box only when the keys arrived.
  xdotool type --delay 30 "Max"
  sleep 0.3
  xdotool key --clearmodifiers Return
  if ! wait_role_gone "$pid" dialog-144; then
    fail "search box: typing and Enter did not search (the keys did not reach the box)" "$dir/out.log"
    kill "$pid" 2>/dev/null; return
  fi
  sleep 0.3
  xdotool mousemove "$tx" "$ty" click 1
  if ! box="$(find_window "$pid" dialog-144)"; then
    fail "search box: the second click on the tile opened no box" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  # The pointer leaves the box for the list; the box takes the mouse and the
  # next click there closes it.
  xdotool mousemove "$((wx + 640))" "$((wy + 500))"
  sleep 0.5
  xdotool click 1
  if ! wait_role_gone "$pid" dialog-144; then
    fail "search box: a click outside did not close the box" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  close_main_window "search box" "$pid" "$win" "$dir/out.log" || return
  passed=$((passed + 1))
}

# What the window manager offers on window $1 (_NET_WM_ALLOWED_ACTIONS).
allowed_actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null; }

# The receipt editor keeps its size and offers neither minimising nor
# maximising in its hints; the window manager allows neither resizing nor
# maximising it. The main window keeps its sizing border and its boxes.
run_editor_frame() {
  local dir win editor hints motif functions decorations actions
  dir="$(mktemp -d "$work/run.XXXX")"
  start_shown "editor frame" "$dir" || return
  actions="$(allowed_actions "$win")"
  local a
  for a in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT MINIMIZE; do
    if [[ "$actions" != *"_NET_WM_ACTION_$a"* ]]; then
      fail "editor frame: the main window does not allow $a: $actions"; kill "$pid" 2>/dev/null; return
    fi
  done
  if ! editor="$(open_new_receipt "$pid" "$win")"; then
    fail "editor frame: Insert opened no editor" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  sleep 0.5
  hints="$(xprop -id "$editor" WM_NORMAL_HINTS)"
  local min max
  min="$(sed -n 's/.*program specified minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")"
  max="$(sed -n 's/.*program specified maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")"
  if [ -z "$min" ] || [ "$min" != "$max" ]; then
    fail "editor frame: the editor's size is not fixed"; sed 's/^/  /' <<<"$hints"; kill "$pid" 2>/dev/null; return
  fi
  # _MOTIF_WM_HINTS = flags, functions, decorations, ...: no minimise (functions
  # 0x08, decorations 0x20) and no maximise (0x10, 0x40).
  motif="$(xprop -id "$editor" _MOTIF_WM_HINTS | sed -n 's/.* = //p')"
  functions="$(cut -d, -f2 <<<"$motif")"; decorations="$(cut -d, -f3 <<<"$motif")"
  if [ -z "$motif" ] || (( functions & 0x18 )) || (( decorations & 0x60 )); then
    fail "editor frame: the editor's hints offer minimising or maximising: $motif"; kill "$pid" 2>/dev/null; return
  fi
  actions="$(allowed_actions "$editor")"
  if [ -z "$actions" ] || [[ "$actions" == *_NET_WM_ACTION_RESIZE* ]] || [[ "$actions" == *_NET_WM_ACTION_MAXIMIZE* ]]; then
    fail "editor frame: the window manager lets the editor be resized or maximised: $actions"; kill "$pid" 2>/dev/null; return
  fi
  xdotool key --clearmodifiers Escape
  wait_role_gone "$pid" dialog-132
  sleep 0.3
  close_main_window "editor frame" "$pid" "$win" "$dir/out.log" || return
  passed=$((passed + 1))
}

# add_receipt PID WIN AMOUNT PAYER: a new receipt through Insert in the list,
# typed and confirmed; true when the editor opened and closed again.
add_receipt() {
  local editor
  xdotool key --clearmodifiers Insert
  editor="$(find_window "$1" dialog-132)" || return 1
  sleep 0.5
  xdotool type --delay 30 "$3"
  xdotool key --clearmodifiers Tab
  xdotool type --delay 30 "$4"
  sleep 0.3
  xdotool key --clearmodifiers Return
  wait_role_gone "$1" dialog-132 || return 1
  sleep 0.5
}

# The window $1 as it shows on the screen, into the PNG file $2.
grab_window() { import -silent -window "$1" "$2"; }
# kept GRAB: a copy of the grab that outlives the run's folder, its path printed.
kept() { local to="${TMPDIR:-/tmp}/smoke-$(basename "$1")"; cp "$1" "$to" 2>/dev/null && echo "$to"; }

# pixels_of PNG X Y W H COLOUR: how many pixels of the area have the colour (#RRGGBB).
pixels_of() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- | grep -ci "$6"
}

# A row of the main list's receipts: its upper part in the window's client
# area, below the page title and the column header; rows follow each other.
list_row_y=160

# A click on one row of the receipt list, and End with the keyboard come back
# through Tab, move the selection and the focus; the row left behind is drawn
# as plain as any other, with no edge of the selection colour at its right or
# bottom (where the list's grid lines would be).
run_list_old_row() {
  local dir win x y top bottom h colour
  dir="$(mktemp -d "$work/run.XXXX")"
  start_shown "list old row" "$dir" || return
  xdotool mousemove "$((wx + ww / 2))" "$((wy + 500))" click 1
  sleep 0.3
  if ! add_receipt "$pid" "$win" 119 "Erste Zeile" || ! add_receipt "$pid" "$win" 238 "Zweite Zeile"; then
    fail "list old row: Insert made no receipt" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  # The click goes to an empty part of the first row (the middle column).
  x=$((ww / 2))
  xdotool mousemove "$((wx + x))" "$((wy + list_row_y))" click 1
  sleep 0.5
  grab_window "$win" "$dir/click.png"
  colour="$(convert "$dir/click.png" -crop "1x1+$x+$list_row_y" +repage -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -1)"
  if [ -z "$colour" ] || [ "${colour^^}" = "#FFFFFF" ]; then
    fail "list old row: the click selected no row (colour ${colour:-none}; $(kept "$dir/click.png"))"; kill "$pid" 2>/dev/null; return
  fi
  # The first row's extent: the run of the selection colour through the point clicked.
  read -r top bottom < <(convert "$dir/click.png" -crop "1x200+$x+$((list_row_y - 100))" +repage -depth 8 txt:- |
    awk -v c="${colour^^}" -v at=100 -v base=$((list_row_y - 100)) '
      /^[0-9]/ { split($1, p, "[,:]"); on[p[2]] = (toupper($3) == c) }
      END { t = at; while (t > 0 && on[t - 1]) t--; b = at; while (b < 199 && on[b + 1]) b++; print base + t, base + b }')
  h=$((bottom - top + 1))
  if [ "$h" -lt 10 ] || [ "$h" -gt 80 ]; then
    fail "list old row: no row of the selection colour $colour at the click ($top..$bottom; $(kept "$dir/click.png"))"
    kill "$pid" 2>/dev/null; return
  fi
  # The second row, selected before the click, shows no trace of it.
  local left; left="$(pixels_of "$dir/click.png" 0 "$((bottom + 1))" "$ww" "$h" "$colour")"
  if [ "$left" -ne 0 ]; then
    fail "list old row: after the click the row left keeps $left pixels of the selection colour ($(kept "$dir/click.png"))"
    kill "$pid" 2>/dev/null; return
  fi
  # Tab and back: the list drawn whole while it lost the keyboard, the first
  # row with it, then End from there.
  xdotool key --clearmodifiers Tab
  sleep 0.3
  xdotool key --clearmodifiers shift+Tab
  sleep 0.3
  xdotool key --clearmodifiers End
  sleep 0.5
  grab_window "$win" "$dir/end.png"
  if [ "$(pixels_of "$dir/end.png" "$x" "$((bottom + h / 2))" 1 1 "$colour")" -ne 1 ]; then
    fail "list old row: End did not select the last row ($(kept "$dir/end.png"))"; kill "$pid" 2>/dev/null; return
  fi
  left="$(pixels_of "$dir/end.png" 0 "$top" "$ww" "$h" "$colour")"
  if [ "$left" -ne 0 ]; then
    fail "list old row: after End the row left keeps $left pixels of the selection colour ($(kept "$dir/end.png"))"
    kill "$pid" 2>/dev/null; return
  fi
  close_main_window "list old row" "$pid" "$win" "$dir/out.log" || return
  passed=$((passed + 1))
}

# Another program hands over a receipt: "/import:" with a file name that holds
# a blank, unquoted, so that it arrives as two arguments. The receipt editor
# shows the file's receipt, Enter confirms it; the program ends with 1, the
# file then holds only the answer line with the path of the PDF it wrote, and
# the record file holds the receipt.
run_import() {
  local dir editor pdf answer expected
  dir="$(mktemp -d "$work/run.XXXX")"
  mkdir -p "$dir/Von Kasse"
  printf 'BRUTTO=1250\r\nMWST=1900\r\nVON=Smoke Import GmbH\r\nFUER=Wartung\r\nAUTOPDF=1\r\n' >"$dir/Von Kasse/Beleg.txt"
  start_program "$dir" "/import:$dir/Von" "Kasse/Beleg.txt"
  if ! editor="$(find_window "$pid" dialog-132)"; then
    fail "import: the receipt editor did not appear" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  xdotool windowactivate --sync "$editor" >/dev/null 2>&1 || xdotool windowfocus --sync "$editor" >/dev/null 2>&1
  sleep 0.5
  xdotool key --clearmodifiers Return
  if ! wait_exit "$pid" || [ "$rc" -ne 1 ]; then
    fail "import: the program did not end with 1 after Enter (exit $rc)" "$dir/out.log"; return
  fi
  pdf="$(realpath -m "$dir/base")/daten/Tolvane1.pdf"
  expected="$(printf 'PDF=%s\r\n.' "$pdf")"
  answer="$(cat "$dir/Von Kasse/Beleg.txt"; printf .)"
  if [ "$answer" != "$expected" ]; then
    fail "import: the file does not hold the answer line PDF=$pdf"; od -c "$dir/Von Kasse/Beleg.txt" | head -5 | sed 's/^/  /'
    return
  fi
  if ! pdfinfo "$pdf" 2>/dev/null | grep -q '^Pages: *1$' || ! grep -q 'Smoke Import GmbH' "$dir/base/daten/tolvane.vdt"; then
    fail "import: no one-page PDF at $pdf, or no receipt of Smoke Import GmbH in the record file"; return
  fi
  pdftoppm -png -r 50 -singlefile "$pdf" "$dir/import-pdf" 2>/dev/null && echo "smoke: import PDF as $(kept "$dir/import-pdf.png")"
  passed=$((passed + 1))
}

# The options tile, second from the right of the tile bar (its picture only,
# with its drop-down arrow): its centre, from the window's right edge.
options_tile_from_right=57

# choose_option KEY: the options tile's menu opened with a click in $win, the
# item of that access key chosen.
choose_option() {
  xdotool mousemove "$((wx + ww - options_tile_from_right))" "$((wy + 16))" click 1
  sleep 0.5
  xdotool key --clearmodifiers "$1"
}

# selected_tab PNG: the box of the selected tab (filled with 0x3C3C3C) below
# the tile bar, as "X1 Y1 X2 Y2" in the picture; nothing when there is none.
# Eroding by 3 pixels leaves the filled box only, not text of that colour.
selected_tab() {
  local box
  box="$(convert "$1" -crop "x200+0+40" +repage -fill black +opaque '#3C3C3C' -fill white -opaque '#3C3C3C' \
    -morphology Erode Square:3 -format '%@' info: 2>/dev/null)"
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [ "$w" -ge 20 ] && [ "$h" -ge 6 ] && [ "$h" -le 60 ] || return 1
  echo "$((x - 3)) $((y + 37)) $((x + w + 2)) $((y + 40 + h + 2))"
}
# colours_of PNG: how many different colours the picture holds.
colours_of() { convert "$1" -format '%k' info:; }

# The user opens the manual through the options tile's menu ("&Handbuch" by its
# key), sees the manual, switches to the release notes and back with the
# mouse; the window stays, and each tab shows a picture of its own.
run_manual_page() {
  local dir win x1 y1 x2 y2 u1 v1 u2 v2
  dir="$(mktemp -d "$work/run.XXXX")"
  start_shown "manual page" "$dir" || return
  choose_option h
  # The documents load after the page is shown.
  local tab=""
  for _ in $(seq 50); do
    sleep 0.2
    grab_window "$win" "$dir/manual.png" && tab="$(selected_tab "$dir/manual.png")" && break
  done
  if [ -z "$tab" ]; then
    fail "manual page: the options menu's Handbuch showed no page with tabs ($(kept "$dir/manual.png"))" "$dir/out.log"
    kill "$pid" 2>/dev/null; return
  fi
  sleep 1
  grab_window "$win" "$dir/manual.png"
  read -r x1 y1 x2 y2 <<<"$tab"
  # The tab beside the selected one: the release notes.
  xdotool mousemove "$((wx + x2 + 30))" "$((wy + (y1 + y2) / 2))" click 1
  sleep 1
  grab_window "$win" "$dir/updates.png"
  if ! read -r u1 v1 u2 v2 <<<"$(selected_tab "$dir/updates.png")" || [ "$u1" -lt "$x2" ]; then
    fail "manual page: a click on the second tab did not select it ($(kept "$dir/updates.png"))"; kill "$pid" 2>/dev/null; return
  fi
  xdotool mousemove "$((wx + (x1 + x2) / 2))" "$((wy + (y1 + y2) / 2))" click 1
  sleep 1
  grab_window "$win" "$dir/back.png"
  if [ "$(selected_tab "$dir/back.png")" != "$tab" ]; then
    fail "manual page: a click on the first tab did not select it again ($(kept "$dir/back.png"))"; kill "$pid" 2>/dev/null; return
  fi
  if ! kill -0 "$pid" 2>/dev/null || ! is_shown "$win"; then
    fail "manual page: the window went while the tabs were switched" "$dir/out.log"; return
  fi
  local c
  for c in manual updates; do
    if [ "$(colours_of "$dir/$c.png")" -lt 8 ]; then
      fail "manual page: the $c tab shows next to nothing ($(kept "$dir/$c.png"))"; kill "$pid" 2>/dev/null; return
    fi
  done
  if [ "$(compare -metric AE "$dir/manual.png" "$dir/updates.png" null: 2>&1)" -lt 2000 ]; then
    fail "manual page: the release notes look like the manual ($(kept "$dir/updates.png"))"; kill "$pid" 2>/dev/null; return
  fi
  close_main_window "manual page" "$pid" "$win" "$dir/out.log" || return
  passed=$((passed + 1))
}

# Override-redirect windows of process $1 that are mapped: its popups.
popup_windows() {
  local id
  for id in $(xdotool search --pid "$1" 2>/dev/null); do
    is_mapped "$id" && xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && echo "$id"
  done
}

# The options page through the options tile's menu ("&Einstellungen"), the
# program options from the first tile's link: a dialog of fixed size over the
# main window, whose line colour field drops its colour popup down below it.
# Positions follow from the page's layout at the maximised size.
options_link_x=146
run_options_page() {
  local dir win dlg dx dy dw dh popup px py found=""
  dir="$(mktemp -d "$work/run.XXXX")"
  start_shown "options page" "$dir" || return
  choose_option e
  sleep 1.5
  # The first tile's link, "Einstellungen öffnen", on its line below the tile's text.
  local y
  for y in 237 233 241 229 245; do
    xdotool mousemove "$((wx + options_link_x))" "$((wy + y))" click 1
    sleep 0.7
    dlg="$(windows_with_role "$pid" dialog-186 | head -1)"
    if [ -n "$dlg" ] && is_mapped "$dlg"; then found=1; break; fi
  done
  if [ -z "$found" ]; then
    grab_window "$win" "$dir/options.png"
    fail "options page: the first tile's link opened no program options ($(kept "$dir/options.png"))" "$dir/out.log"
    kill "$pid" 2>/dev/null; return
  fi
  sleep 0.3
  if [[ "$(xprop -id "$dlg" WM_TRANSIENT_FOR 2>/dev/null)" != *"window id"* ]]; then
    fail "options page: the program options are not held over the main window"; kill "$pid" 2>/dev/null; return
  fi
  local hints min max
  hints="$(xprop -id "$dlg" WM_NORMAL_HINTS)"
  min="$(sed -n 's/.*program specified minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")"
  max="$(sed -n 's/.*program specified maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")"
  if [ -z "$min" ] || [ "$min" != "$max" ]; then
    fail "options page: the program options' size is not fixed"; sed 's/^/  /' <<<"$hints"; kill "$pid" 2>/dev/null; return
  fi
  eval "$(xwininfo -id "$dlg" | awk '/Absolute upper-left X/ {print "dx=" $4} /Absolute upper-left Y/ {print "dy=" $4}')"
  # The line colour field, "Linienfarbe:".
  xdotool mousemove "$((dx + 290))" "$((dy + 241))" click 1
  sleep 0.7
  popup="$(popup_windows "$pid" | head -1)"
  if [ -z "$popup" ]; then
    grab_window "$dlg" "$dir/program.png"
    fail "options page: a click on the line colour opened no popup ($(kept "$dir/program.png"))"; kill "$pid" 2>/dev/null; return
  fi
  eval "$(xwininfo -id "$popup" | awk '/Absolute upper-left X/ {print "px=" $4} /Absolute upper-left Y/ {print "py=" $4}')"
  # The popup starts at the field's left edge, right below the field.
  if [ "$px" -gt "$((dx + 290))" ] || [ "$px" -lt "$((dx + 150))" ] || [ "$py" -le "$((dy + 241))" ] || [ "$py" -gt "$((dy + 280))" ]; then
    fail "options page: the colour popup is at $px,$py, not below the field clicked at $((dx + 290)),$((dy + 241))"
    kill "$pid" 2>/dev/null; return
  fi
  xdotool key --clearmodifiers Escape
  sleep 0.3
  xdotool key --clearmodifiers Escape
  if ! wait_role_gone "$pid" dialog-186; then
    fail "options page: Escape did not close the popup and then the program options"; kill "$pid" 2>/dev/null; return
  fi
  sleep 0.3
  close_main_window "options page" "$pid" "$win" "$dir/out.log" || return
  passed=$((passed + 1))
}

run_new_receipt
run_import
run_second_start
run_search_box
run_editor_frame
run_list_old_row
run_manual_page
run_options_page

echo "smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
