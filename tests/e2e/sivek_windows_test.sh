#!/usr/bin/env bash
# End-to-end test of the desktop program: starts it under Xvfb with a script on its command line, waits for
# the first picture, and checks from screenshots that both windows are up and that the drawing is not blank.
# Usage: sivek_windows_test.sh SIVEK SCRIPT SCREENSHOT_PNG   (exit 77 = skipped: a tool or the program is missing)
set -uo pipefail
program=$1
script=$2
screenshot=$3
timeout_seconds=${SIVEK_E2E_TIMEOUT:-60}
# The shaded example covers a few thousand blue pixels at the start-up scale; a few hundred prove a drawing.
min_blue_pixels=300
# The drawing window's control panel (148 pixels at 96 dpi, wider on denser screens) is left out of the count.
panel_width=200

skip() { echo "SKIPPED: $*"; exit 77; }
# ImageMagick's own convert: another program of that name may come first in PATH.
convert=/usr/bin/convert
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v xwd >/dev/null || skip "xwd is not installed (Debian package x11-apps)"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (Debian package x11-utils)"
[ -x "$convert" ] || skip "$convert is not installed (Debian package imagemagick)"
[ -x "$program" ] || skip "the desktop program $program has not been built"
[ -f "$script" ] || { echo "FAIL: no script $script"; exit 1; }

work=$(mktemp -d)
# The program remembers window places between sessions: each run starts from settings of its own.
export XDG_CONFIG_HOME=$work/config
xvfb_pid=
sivek_pid=
stop() {
  local pid
  for pid in $sivek_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

# A display number is free when no lock file claims it and no one listens on its abstract socket: programs in
# other mount namespaces share the abstract sockets without seeing our lock files.
display_listened() { grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null; }
# True once the server process pid listens on the display's abstract socket itself.
display_served_by() {
  local inode
  [ -r /proc/net/unix ] || { [ -e "/tmp/.X$1-lock" ]; return; }
  inode=$(awk -v path="@/tmp/.X11-unix/X$1" '$NF == path { print $7; exit }' /proc/net/unix 2>/dev/null)
  [ -n "$inode" ] && ls -l "/proc/$2/fd" 2>/dev/null | grep -q "socket:\[$inode\]"
}
display=
for _ in $(seq 10); do
  candidate=$((100 + RANDOM % 900))
  [ -e "/tmp/.X$candidate-lock" ] && continue
  display_listened "$candidate" && continue
  Xvfb ":$candidate" -screen 0 1400x900x24 -nolisten tcp 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    display_served_by "$candidate" "$xvfb_pid" && { display=$candidate; break; }
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
done
[ -n "$display" ] || { echo "FAIL: Xvfb did not start on a free display"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$program" "$script" >"$work/sivek.log" 2>&1 &
sivek_pid=$!

# A top-level window whose title starts with the given text: prints its id.
window_titled() {
  xwininfo -root -children 2>/dev/null | awk -v prefix="\"$1" 'index($0, prefix) { print $1; exit }'
}
# Absolute geometry of a viewable window as WIDTHxHEIGHT+X+Y, nothing when it is not viewable.
geometry_of() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State:/ { state = $NF }
    END { if (state == "IsViewable") printf "%dx%d+%d+%d\n", w, h, x, y }'
}
# Pixels of a PNG that are clearly blue: the shades of the blue ramp have no red or green.
blue_pixels() {
  "$convert" "$1" -depth 8 -format %c histogram:info:- 2>/dev/null | awk '
    { count = $1; sub(/:$/, "", count)
      if (match($0, /\( *[0-9.]+, *[0-9.]+, *[0-9.]+/)) {
        split(substr($0, RSTART + 1, RLENGTH - 1), rgb, ",")
        r = rgb[1] + 0; g = rgb[2] + 0; b = rgb[3] + 0
        if (b >= 64 && r <= 48 && g <= 48 && b - (r > g ? r : g) >= 48) total += count } }
    END { print total + 0 }'
}

drawing_ok=false
state="no window yet"
deadline=$((SECONDS + timeout_seconds))
while [ $SECONDS -lt $deadline ]; do
  if ! kill -0 "$sivek_pid" 2>/dev/null; then
    echo "FAIL: the program ended early, on display $DISPLAY"
    kill -0 "$xvfb_pid" 2>/dev/null || echo "(the X server had ended: $(cat "$work/xvfb.log"))"
    cat "$work/sivek.log"
    exit 1
  fi
  drawing=$(window_titled " Sivek  ")
  main=$(window_titled "Sivek ")
  drawing_geometry=
  main_geometry=
  [ -n "$drawing" ] && drawing_geometry=$(geometry_of "$drawing")
  [ -n "$main" ] && main_geometry=$(geometry_of "$main")
  if [ -n "$drawing_geometry" ] && [ -n "$main_geometry" ]; then
    xwd -root -silent >"$work/screen.xwd" 2>/dev/null && "$convert" "$work/screen.xwd" "$screenshot" 2>/dev/null
    read -r w h x y < <(tr 'x+' '  ' <<<"$drawing_geometry")
    blue=0
    if [ -f "$screenshot" ] && [ "$w" -gt "$panel_width" ]; then
      "$convert" "$screenshot" -crop "$((w - panel_width))x$h+$((x + panel_width))+$y" +repage "$work/picture.png"
      blue=$(blue_pixels "$work/picture.png")
    fi
    state="main window $main_geometry, drawing window $drawing_geometry, $blue blue pixels in the picture"
    if [ "$blue" -ge "$min_blue_pixels" ]; then
      drawing_ok=true
      break
    fi
  else
    state="main window: ${main_geometry:-not up}, drawing window: ${drawing_geometry:-not up}"
  fi
  sleep 0.5
done

echo "screenshot: $screenshot"
xwininfo -root -children 2>/dev/null | grep '"' || true
if ! $drawing_ok; then
  echo "FAIL: after ${timeout_seconds} s, $state"
  cat "$work/sivek.log"
  exit 1
fi
echo "OK: $state"
