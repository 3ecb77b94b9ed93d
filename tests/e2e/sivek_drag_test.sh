#!/usr/bin/env bash
# End-to-end test of the mouse over the drawing window: starts the desktop program under Xvfb (with openbox
# when it is installed) on a script, drags across the picture with xdotool, and checks from screenshots that
# the picture changed and the angle bars moved, and from the main window's title that the view turned.
# Usage: sivek_drag_test.sh SIVEK SCRIPT SCREENSHOT_PREFIX   (exit 77 = skipped: a tool or the program is missing)
# SIVEK_E2E_DISPLAY=N uses display :N instead of a free one chosen at random.
set -uo pipefail
program=$1
script=$2
screenshots=$3
timeout_seconds=${SIVEK_E2E_TIMEOUT:-60}
# The drag: 120 pixels right and 60 down, in steps, turns the view to longitude 300 and latitude 30 degrees.
drag_dx=120
drag_dy=60
expected_view="Vue(300,30,0)"
# Wider than the drawing window's panel on any screen density the test meets.
panel_width=200
min_changed_pixels=500

skip() { echo "SKIPPED: $*"; exit 77; }
convert=/usr/bin/convert
compare=/usr/bin/compare
for tool in Xvfb xdotool xwd xprop; do command -v $tool >/dev/null || skip "$tool is not installed"; done
[ -x "$convert" ] && [ -x "$compare" ] || skip "ImageMagick is not installed"
[ -x "$program" ] || skip "the desktop program $program has not been built"
[ -f "$script" ] || { echo "FAIL: no script $script"; exit 1; }

work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
pids=()
stop() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

display_listened() { grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null; }
start_xvfb() {
  [ -e "/tmp/.X$1-lock" ] && return 1
  display_listened "$1" && return 1
  Xvfb ":$1" -screen 0 1400x900x24 -nolisten tcp 2>"$work/xvfb.log" &
  local pid=$!
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 1
    if display_listened "$1"; then pids+=("$pid"); return 0; fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  return 1
}
display=${SIVEK_E2E_DISPLAY:-}
if [ -n "$display" ]; then
  start_xvfb "$display" || { echo "FAIL: Xvfb did not start on :$display"; exit 1; }
else
  for _ in $(seq 10); do
    candidate=$((100 + RANDOM % 900))
    start_xvfb "$candidate" && { display=$candidate; break; }
  done
  [ -n "$display" ] || { echo "FAIL: Xvfb did not start on a free display"; cat "$work/xvfb.log"; exit 1; }
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The window manager is up before the program maps its windows, so that it manages them from the start.
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

"$program" "$script" >"$work/sivek.log" 2>&1 &
sivek_pid=$!
pids+=("$sivek_pid")

window_named() { xdotool search --name "$1" 2>/dev/null | head -1; }
title_of() { xdotool getwindowname "$1" 2>/dev/null; }
# WIDTH HEIGHT X Y of a window's inside.
geometry_of() {
  xdotool getwindowgeometry --shell "$1" 2>/dev/null | awk -F= '
    /^X=/ { x = $2 } /^Y=/ { y = $2 } /^WIDTH=/ { w = $2 } /^HEIGHT=/ { h = $2 }
    END { if (w) print w, h, x, y }'
}
screenshot() { xwd -root -silent >"$work/screen.xwd" 2>/dev/null && "$convert" "$work/screen.xwd" "$1" 2>/dev/null; }
crop() { "$convert" "$1" -crop "$2" +repage "$3"; }
changed_pixels() { "$compare" -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }

drawing=
main=
deadline=$((SECONDS + timeout_seconds))
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$sivek_pid" 2>/dev/null || { echo "FAIL: the program ended early"; cat "$work/sivek.log"; exit 1; }
  drawing=$(window_named '^ Sivek  ')
  main=$(window_named '^Sivek Vue')
  [ -n "$drawing" ] && [ -n "$main" ] && break
  sleep 0.5
done
if [ -z "$drawing" ] || [ -z "$main" ]; then
  echo "FAIL: the windows did not come up in ${timeout_seconds} s on $DISPLAY"
  xwininfo -root -tree 2>/dev/null | grep '"'
  cat "$work/sivek.log"
  exit 1
fi
sleep 1  # the first picture and the window manager's placement
read -r w h x y < <(geometry_of "$drawing")
[ -n "${w:-}" ] && [ "$w" -gt $((panel_width + 2 * drag_dx)) ] && [ "$h" -gt $((2 * drag_dy + 100)) ] ||
  { echo "FAIL: the drawing window is too small for the drag: ${w:-?}x${h:-?}"; exit 1; }
title_before=$(title_of "$main")
picture="$((w - panel_width))x$h+$((x + panel_width))+$y"
panel="${panel_width}x$((h < 360 ? h : 360))+$x+$y"

screenshot "$work/before.png"
start_x=$((x + panel_width + (w - panel_width) / 2 - drag_dx / 2))
start_y=$((y + h / 2 - drag_dy / 2))
xdotool mousemove "$start_x" "$start_y"
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((start_x + drag_dx * step / 10)) $((start_y + drag_dy * step / 10))
  sleep 0.05
done
sleep 0.2
xdotool mouseup 1
sleep 1
screenshot "$work/after.png"
title_after=$(title_of "$main")
cp "$work/before.png" "$screenshots-before.png"
cp "$work/after.png" "$screenshots-after.png"

crop "$work/before.png" "$picture" "$work/picture-before.png"
crop "$work/after.png" "$picture" "$work/picture-after.png"
crop "$work/before.png" "$panel" "$work/panel-before.png"
crop "$work/after.png" "$panel" "$work/panel-after.png"
picture_changed=$(changed_pixels "$work/picture-before.png" "$work/picture-after.png")
panel_changed=$(changed_pixels "$work/panel-before.png" "$work/panel-after.png")
echo "screenshots: $screenshots-before.png $screenshots-after.png"
echo "main window title before: $title_before"
echo "main window title after:  $title_after"
echo "changed pixels: picture $picture_changed, angle bars' panel $panel_changed"
failed=false
[[ $title_after == *"$expected_view"* ]] || { echo "FAIL: the title does not show $expected_view"; failed=true; }
[ "${picture_changed:-0}" -ge $min_changed_pixels ] || { echo "FAIL: the picture did not change"; failed=true; }
[ "${panel_changed:-0}" -ge 20 ] || { echo "FAIL: the angle bars did not move"; failed=true; }
$failed && { cat "$work/sivek.log"; exit 1; }
echo "OK: the drag turned the part"
