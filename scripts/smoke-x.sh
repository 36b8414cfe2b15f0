#!/usr/bin/env bash
# Black-box smoke runs: the program on a real X server (Xvfb) with a window
# manager, driven through the keyboard by xdotool, as a person would.
#   scripts/smoke-x.sh <program>
# Prints "smoke: N passed, N failed" and exits non-zero when a run failed.
set -uo pipefail
program="$(realpath "${1:?usage: smoke-x.sh <program>}")"
for tool in Xvfb xdotool xprop matchbox-window-manager; do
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

# The window of process $1 whose role is $2, waited for up to 20 s.
find_window() {
  local pid="$1" role="$2" id
  for _ in $(seq 200); do
    for id in $(xdotool search --pid "$pid" 2>/dev/null); do
      if [ "$(xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null)" = "WM_WINDOW_ROLE(STRING) = \"$role\"" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

passed=0; failed=0
# run NAME KEYS EXPECTED: start the program in a fresh folder, wait for the
# start dialog, type KEYS into it and expect EXPECTED in its output and exit 0.
run() {
  local name="$1" keys="$2" expected="$3" dir pid win rc
  dir="$(mktemp -d "$work/run.XXXX")"
  (cd "$dir" && QT_QPA_PLATFORM=xcb HOME="$dir" XDG_CONFIG_HOME="$dir/config" \
     exec "$program" >"$dir/out.log" 2>&1) &
  pid=$!
  if ! win="$(find_window "$pid" dialog-24682)"; then
    echo "smoke: $name: the start dialog did not appear"; sed "s/^/  /" "$dir/out.log"; kill "$pid" 2>/dev/null
    failed=$((failed + 1)); return
  fi
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win" >/dev/null 2>&1
  sleep 0.3
  xdotool key --clearmodifiers --window "$win" $keys
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "smoke: $name: the program did not end after the keys '$keys'"; kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null; failed=$((failed + 1)); return
  fi
  wait "$pid"; rc=$?
  if [ "$rc" -eq 0 ] && grep -q "$expected" "$dir/out.log"; then
    passed=$((passed + 1))
  else
    echo "smoke: $name: exit $rc, output:"; sed 's/^/  /' "$dir/out.log"
    failed=$((failed + 1))
  fi
}

run "Escape cancels the start dialog" Escape "closed (cancelled)"
run "Return confirms the start dialog" Return "closed (OK)"

echo "smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
