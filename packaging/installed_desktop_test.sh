#!/usr/bin/env bash
# The installed desktop program as a person meets it, under Xvfb and openbox: a drawing named .cad opened as
# from the file manager (xdg-open, through the file type and the menu entry's command) shows in Sivek, and the
# menu "Aide" opens the installed help in the desktop's viewer of CHM files.
# Usage: installed_desktop_test.sh OUTPUT_FOLDER   (exit 77 = skipped: no X server can be started)
set -uo pipefail
program=/usr/bin/sivek
output=$1
screen_width=1600
screen_height=1000
source "$(dirname "$0")/../tests/e2e/x_session.sh"

cp /usr/share/sivek/examples/bride.CAD "$work/piece.cad"
SIVEK_CONTROL_MAP=$map QT_QPA_PLATFORM=xcb xdg-open "$work/piece.cad" >"$work/sivek.log" 2>&1 &
opener_pid=$!
# xdg-open runs the menu entry's command and waits for it: the program is its child.
program_started() {
  local pid
  pid=$(pgrep -P "$opener_pid" -x sivek) || return 1
  sivek_pid=$pid
}
sivek_pid=$opener_pid
wait_for "$timeout_seconds" program_started || fail "xdg-open did not start $program on piece.cad"
wait_for "$timeout_seconds" windows_up || fail "the windows did not come up"
wait_for "$timeout_seconds" picture_drawn || fail "no drawing appeared"
check "the drawing window shows piece.cad" "$([ "$(title_of "$(drawing_window)")" = " Sivek  piece.cad" ]; echo $?)"
screenshot "$output/installed-start.png"

# The viewer is started by the desktop's opener, detached from the program: it is found by its window.
read -r x y w h < <(menu_item Aide)
click_at_centre "$x" "$y" "$w" "$h"
help_window() { window_named 'Aide de Sivek' >/dev/null; }
wait_for "$timeout_seconds" help_window
screenshot "$output/installed-help.png"
viewer=$(window_named 'Aide de Sivek')
viewer_pid=$([ -n "$viewer" ] && xdotool getwindowpid "$viewer")
check "the menu Aide opens the installed help /usr/share/sivek/Sivek.chm" \
  "$(tr '\0' ' ' <"/proc/${viewer_pid:-0}/cmdline" 2>/dev/null | grep -q /usr/share/sivek/Sivek.chm; echo $?)"
stop_process "$viewer_pid"
stop_process "$sivek_pid"
stop_process "$opener_pid"
echo "screenshots in $output"
[ "$failures" -eq 0 ]
