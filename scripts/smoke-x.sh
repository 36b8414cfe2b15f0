#!/usr/bin/env bash
# Black-box smoke runs: the program on a real X server (Xvfb) with a window
# manager, driven through the keyboard by xdotool, as a person would.
#   scripts/smoke-x.sh <program>
# Prints "smoke: N passed, N failed" and exits non-zero when a run failed.
set -uo pipefail
program="$(realpath "${1:?usage: smoke-x.sh <program>}")"
for tool in Xvfb xdotool xprop wmctrl matchbox-window-manager; do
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
matchbox-window-manager -use_titlebar yes >"$work/wm.log" 2>&1 &
wmpid=$!
sleep 0.5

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

passed=0; failed=0
fail() { echo "smoke: $1"; [ -n "${2:-}" ] && sed 's/^/  /' "$2"; failed=$((failed + 1)); }

# The main window of process $1 (its title), shown.
is_shown() { [[ "$(xprop -id "$1" WM_STATE 2>/dev/null)" == *Normal* ]]; }
find_main_window() { wait_for_window "$1" is_shown --name '^Tolvane4$'; }

# start_program DIR: the program in a fresh home with its data in DIR/base; sets $pid.
start_program() {
  local dir="$1"
  mkdir -p "$dir/run" && chmod 700 "$dir/run"
  (cd "$dir" && QT_QPA_PLATFORM=xcb HOME="$dir" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
     XDG_RUNTIME_DIR="$dir/run" TOLVANE4_BASE="$dir/base" exec "$program" >"$dir/out.log" 2>&1) &
  pid=$!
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
  start_program "$dir"
  if ! win="$(find_main_window "$pid")"; then
    fail "new receipt: the main window did not appear" "$dir/out.log"; kill "$pid" 2>/dev/null; return
  fi
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win" >/dev/null 2>&1
  sleep 0.5
  # A click into the list gives it the keyboard; Insert there makes a new receipt.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  sleep 0.3
  xdotool key --clearmodifiers Insert
  if ! editor="$(find_window "$pid" dialog-132)"; then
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
  wmctrl -i -c "$win"
  if ! wait_exit "$pid" || [ "$rc" -ne 0 ]; then
    fail "new receipt: the program did not end with 0 after its window closed (exit $rc)" "$dir/out.log"; return
  fi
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

run_new_receipt
run_second_start

echo "smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
