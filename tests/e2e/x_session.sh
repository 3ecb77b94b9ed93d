# What every end-to-end test of the desktop program shares, sourced by each: Xvfb on a free display (of
# screen_width x screen_height, 96 dpi) with the openbox window manager, the program started with its control
# map (SIVEK_CONTROL_MAP), the windows found by their titles, clicks on controls and menus, screenshots, and
# the checks counted in failures. The sourcing script sets program, output and the screen size first.
# SIVEK_E2E_DISPLAY=N runs on display :N instead of a free one found at random.
timeout_seconds=${SIVEK_E2E_TIMEOUT:-30}
skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
  echo "FAIL: $*"
  [ -f "$work/sivek.log" ] && cat "$work/sivek.log"
  exit 1
}
command -v Xvfb >/dev/null || skip "no X server: Xvfb is not installed (Debian package xvfb)"
# ImageMagick's own convert and compare: other programs of those names may come first in PATH.
convert=/usr/bin/convert
compare=/usr/bin/compare
for tool in openbox:openbox xdotool:xdotool xwd:x11-apps xwininfo:x11-utils xprop:x11-utils xmessage:x11-utils \
  "$convert":imagemagick "$compare":imagemagick; do
  command -v "${tool%%:*}" >/dev/null || { echo "FAIL: ${tool%%:*} is missing (Debian package ${tool##*:})"; exit 1; }
done
[ -x "$program" ] || { echo "FAIL: the desktop program $program has not been built"; exit 1; }
mkdir -p "$output"

work=$(mktemp -d)
# The program remembers window places between sessions: each run starts from settings of its own.
export XDG_CONFIG_HOME=$work/config
xvfb_pid=
wm_pid=
sivek_pid=
stop_process() {
  local pid=$1
  [ -n "$pid" ] || return
  kill "$pid" 2>/dev/null || return
  for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
stop() {
  stop_process "$sivek_pid"
  stop_process "$wm_pid"
  stop_process "$xvfb_pid"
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
start_xvfb() {
  [ -e "/tmp/.X$1-lock" ] && return 1
  display_listened "$1" && return 1
  Xvfb ":$1" -screen 0 "${screen_width}x${screen_height}x24" -dpi 96 -nolisten tcp 2>"$work/xvfb.log" &
  xvfb_pid=$!
  # A loaded machine may take seconds to bring the server up; it is ready once a client is answered.
  for _ in $(seq 150); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    display_served_by "$1" "$xvfb_pid" && xprop -display ":$1" -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  stop_process "$xvfb_pid"
  xvfb_pid=
  return 1
}
display=
if [ -n "${SIVEK_E2E_DISPLAY:-}" ]; then
  start_xvfb "$SIVEK_E2E_DISPLAY" && display=$SIVEK_E2E_DISPLAY
else
  for _ in $(seq 10); do
    candidate=$((100 + RANDOM % 900))
    start_xvfb "$candidate" && { display=$candidate; break; }
  done
fi
[ -n "$display" ] || skip "Xvfb could not start on a free display: $(cat "$work/xvfb.log")"
export DISPLAY=":$display"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -m 700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_up=false
for _ in $(seq 150); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm_up=true; break; }
  kill -0 "$wm_pid" 2>/dev/null || break
  sleep 0.1
done
$wm_up || fail "openbox did not start: $(cat "$work/openbox.log")"

failures=0
check() {  # check CONDITION_TEXT RESULT(0 = passed)
  if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "NOT OK: $1"; failures=$((failures + 1)); fi
}

# Waits until a command succeeds, at most the given number of seconds.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    kill -0 "$sivek_pid" 2>/dev/null || return 1
    sleep 0.2
  done
}

map=$work/controls.tsv
# start_program [ARGUMENT...]: the program on a script (or none), once its windows are up and its picture drawn.
start_program() {
  rm -f "$map"
  SIVEK_CONTROL_MAP=$map QT_QPA_PLATFORM=xcb "$program" "$@" >"$work/sivek.log" 2>&1 &
  sivek_pid=$!
  wait_for "$timeout_seconds" windows_up || fail "the windows did not come up with $*"
  [ $# -eq 0 ] || wait_for "$timeout_seconds" picture_drawn || fail "no drawing appeared with $*"
}
# The ids of the viewable top-level windows whose titles match an extended regular expression.
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
window_named() {
  local id
  id=$(windows_named "$1" | head -n 1)
  [ -n "$id" ] && echo "$id"
}
main_window() { window_named '^(Sivek (Vue|[0-9])|Kesto  )'; }
drawing_window() {
  local id
  id=$(windows_named '^ ?Sivek( |$)' | grep -vx "$(main_window)" | head -n 1)
  [ -n "$id" ] && echo "$id"
}
windows_up() { main_window >/dev/null && drawing_window >/dev/null && [ -s "$map" ]; }
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p'; }

# A control's place from the map: prints x y width height shown.
control() { awk -F'\t' -v name="$1" '$1 == name { print $3, $4, $5, $6, $7; exit }' "$map"; }
menu_item() { awk -F'\t' -v caption="$1" '$1 == "menu" && $8 == caption { print $3, $4, $5, $6; exit }' "$map"; }
click_at_centre() {  # x y width height
  xdotool mousemove --sync $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}
click() {
  local place
  place=$(control "$1")
  [ -n "$place" ] || fail "no control $1 in the map"
  click_at_centre $place
}

# Client area of a window: x y width height; its frame's top-left corner: x y.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
frame_corner() {
  local x y w h left right top bottom
  read -r x y w h < <(client_geometry "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
  echo $((x - ${left:-0})) $((y - ${top:-0}))
}

screenshot() { xwd -root -silent >"$work/screen.xwd" && "$convert" "$work/screen.xwd" "$1"; }
# The picture (Image1) cut out of a screenshot.
picture_of() {
  local x y w h shown
  read -r x y w h shown < <(control Image1)
  "$convert" "$1" -crop "${w}x${h}+${x}+${y}" +repage "$2"
}
# Pixels of an image, or of the part WIDTHxHEIGHT+X+Y of it, that are not white.
ink_pixels() {
  "$convert" "$1" -crop "${2:-100%x100%+0+0}" +repage -threshold 99% -negate -format '%[fx:round(mean*w*h)]' info:
}
picture_drawn() {
  screenshot "$work/now.png" || return 1
  picture_of "$work/now.png" "$work/now-picture.png" || return 1
  [ "$(ink_pixels "$work/now-picture.png")" -ge 300 ]
}
picture_sum() { "$convert" "$1" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
# Waits until the picture differs from the one whose sum is given, and stays so for a moment.
picture_changed_from() {
  picture_drawn && [ "$(picture_sum "$work/now-picture.png")" != "$1" ]
}

