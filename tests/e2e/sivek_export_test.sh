#!/usr/bin/env bash
# End-to-end test of "Exporter le solide (STL, 3MF)..." as a person meets it, under Xvfb (1600 x 1000) and
# openbox: the save dialog titled as the command, the progress dialog wide enough for its whole title while a
# plate of holes is computed, and the box that says where the solid went with its triangles and volume.
# The screenshots are left in OUTPUT_FOLDER.
# Usage: sivek_export_test.sh SIVEK OUTPUT_FOLDER [HOLES]   (exit 77 = skipped: no X server can be started)
# HOLES (400 unless given) is lowered for the sanitizer build, whose boolean is some fifty times slower.
set -uo pipefail
program=$1
output=$2
holes=${3:-400}
screen_width=1600
screen_height=1000

source "$(dirname "$0")/x_session.sh"

# A plate with rows of 20 holes: long enough to compute that the progress dialog shows.
script=$work/plaque.CAD
{
  echo "Par(400,400,10); Fusion;"
  for ((i = 0; i < holes; i++)); do
    echo "Cyl(4,20); Tx($((10 + 20 * (i % 20)))); Ty($((10 + 20 * (i / 20)))); Tz(-5); Coupe;"
  done
} >"$script"
start_program "$script"
sleep 1

# The width the window manager gives a window's title: the frame must be wider than the title's text.
frame_width() { xwininfo -id "$1" -frame | awk '/Width:/ { print $NF; exit }'; }
# A dialog as shown: its title bar cut out of a screenshot of the whole screen, above its content captured
# alone by ImageMagick (xwd, alone or on the whole screen, shows a message box black).
capture() {
  local x y w h fx fy
  read -r x y w h < <(client_geometry "$1")
  read -r fx fy < <(frame_corner "$1")
  screenshot "$work/capture.png" &&
    "$convert" "$work/capture.png" -crop "${w}x$((y - fy))+${x}+${fy}" +repage "$work/title.png" &&
    import -window "$1" "$work/content.png" && "$convert" "$work/title.png" "$work/content.png" -append "$2"
}

# "Fichier" > "Exporter le solide (STL, 3MF)...", the seventh item.
click_at_centre $(menu_item "&Fichier")
sleep 0.5
xdotool key Down Down Down Down Down Down Down Return
wait_for 10 window_named '^Exporter le solide$' >/dev/null
check "the save dialog is titled \"Exporter le solide\"" $?
save=$(window_named '^Exporter le solide$')
sleep 0.5
capture "$save" "$output/e2e-export-save.png"
# The proposed name is selected in the name field: typed over with the whole path.
xdotool type --delay 20 "$work/plaque.stl"
xdotool key Return
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Exporter le solide\$' | grep -qx $save"

# The progress dialog, shown while the plate is computed.
progress=
for _ in $(seq 100); do
  progress=$(window_named '^Exporter le solide$')
  [ -n "$progress" ] && [ "$progress" != "$save" ] && break
  progress=
  sleep 0.1
done
check "a progress dialog titled \"Exporter le solide\" shows" $([ -n "$progress" ]; echo $?)
if [ -n "$progress" ]; then
  capture "$progress" "$output/e2e-export-progress.png"
  width=$(frame_width "$progress")
  check "the progress dialog is wide enough for its title and buttons ($width pixels)" $([ "$width" -ge 360 ]; echo $?)
fi

# Once written, a box says where and what; the file is there, with no temporary beside it.
done_box() {
  local id
  [ -s "$work/plaque.stl" ] || return 1
  id=$(windows_named '^Exporter le solide$' | grep -vx "${progress:-none}" | head -n 1)
  [ -n "$id" ] && echo "$id"
}
wait_for 120 done_box >/dev/null
sleep 1
box=$(done_box)
check "the export wrote plaque.stl and a box says so" $([ -n "$box" ] && [ -s "$work/plaque.stl" ]; echo $?)
[ -n "$box" ] && capture "$box" "$output/e2e-export-done.png"
check "no temporary file is left" $([ -z "$(find "$work" -maxdepth 1 -name '.plaque.stl.*')" ]; echo $?)
xdotool key Return
echo "screenshots in $output"
[ "$failures" -eq 0 ]
