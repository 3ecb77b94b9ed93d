#!/usr/bin/env bash
# End-to-end test of the desktop program as a person meets it: under Xvfb (1600 x 1000, 96 dpi) with the
# openbox window manager, driven with xdotool, checked with window geometry and screenshots. The program
# writes where its controls are (SIVEK_CONTROL_MAP), so no pixel position is assumed here.
# Usage: sivek_windows_test.sh SIVEK OUTPUT_FOLDER   (exit 77 = skipped: no X server can be started)
set -uo pipefail
program=$1
output=$2
screen_width=1600
screen_height=1000

source "$(dirname "$0")/x_session.sh"

# Both hint lines of a screenshot hold text, and no glyph touches either one's bottom edge: descenders and
# underscores show whole.
hint_lines_whole() {  # IMAGE WHEN
  local label x y w h ink bottom
  for label in Label1 Label2; do
    read -r x y w h _ < <(control $label)
    ink=$(ink_pixels "$1" "${w}x$h+$x+$y")
    bottom=$(ink_pixels "$1" "${w}x1+$x+$((y + h - 1))")
    check "$label $2: text ($ink pixels of ink) clear of its bottom edge ($bottom there)" \
      $([ "$ink" -gt 50 ] && [ "$bottom" = 0 ]; echo $?)
  done
}
# The title bar of a window's frame, cut out of a screenshot.
title_bar() {  # IMAGE WINDOW OUTPUT
  local x y w h left right top
  read -r x y w h < <(client_geometry "$2")
  read -r left right top _ < <(xprop -id "$2" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
  "$convert" "$1" -crop "$((w + left + right))x$top+$((x - left))+$((y - top))" +repage "$3"
}

# ---- Start-up with the reproducer of the held Enter: the windows where they belong, a readable panel.
start_program examples/bride.CAD
sleep 1
main=$(main_window)
drawing=$(drawing_window)
screenshot "$output/e2e-start.png"
read -r panel_x panel_y panel_w panel_h _ < <(control Panel)
"$convert" "$output/e2e-start.png" -crop "${panel_w}x${panel_h}+${panel_x}+${panel_y}" +repage "$output/e2e-panel.png"
echo "screenshots in $output"

# The drawing window's frame starts where the lower hint line ends.
read -r _ hint_y _ hint_h _ < <(control Label2)
hints_bottom=$((hint_y + hint_h))
width=$((1200 + panel_w))
[ $width -gt $((screen_width - 40)) ] && width=$((screen_width - 40))
height=820
[ $height -gt $((screen_height - hints_bottom)) ] && height=$((screen_height - hints_bottom))
read -r mx my < <(frame_corner "$main")
read -r _ _ mw mh < <(client_geometry "$main")
read -r dx dy < <(frame_corner "$drawing")
read -r _ _ dw dh < <(client_geometry "$drawing")
check "main window's frame at 0,0 (is $mx,$my), client ${width}x$((screen_height / 3)) (is ${mw}x$mh)" \
  $([ "$mx,$my,$mw,$mh" = "0,0,$width,$((screen_height / 3))" ]; echo $?)
check "drawing window's frame at 0,$hints_bottom below the hint lines (is $dx,$dy), client ${width}x$height (is ${dw}x$dh)" \
  $([ "$dx,$dy,$dw,$dh" = "0,$hints_bottom,$width,$height" ]; echo $?)
hint_lines_whole "$output/e2e-start.png" "at start-up"

# Controls of one sub-panel (siblings) never overlap; every one lies inside the panel.
overlaps=$(awk -F'\t' -v px="$panel_x" -v pw="$panel_w" '
  $2 ~ /^(Panel[123]|RadioGroup1)$/ && $7 == 1 { n++; name[n] = $1; parent[n] = $2; x[n] = $3; y[n] = $4; w[n] = $5; h[n] = $6 }
  END {
    for (i = 1; i <= n; i++) {
      if (x[i] < px || x[i] + w[i] > px + pw) print name[i] " leaves the panel"
      for (j = i + 1; j <= n; j++)
        if (parent[i] == parent[j] && x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i])
          print name[i] " overlaps " name[j]
    } }' "$map")
check "no panel control overlaps another${overlaps:+: $overlaps}" $([ -z "$overlaps" ]; echo $?)

# "1 vue coupée", its prompt answered with Enter held as a person holds it.
picture_drawn
before=$(picture_sum "$work/now-picture.png")
click SpeedButton1
wait_for 10 window_named '^Sivek$' >/dev/null || fail "the cut prompt did not show"
prompt=$(window_named '^Sivek$')
prompt_transient=$(xprop -id "$prompt" WM_TRANSIENT_FOR | awk '{ print $NF }')
check "the cut prompt belongs to the drawing window" $([ "$((prompt_transient))" = "$drawing" ]; echo $?)
# A prompt offers no minimise or maximise: the Motif hints' functions leave out 8 and 16 (openbox itself keeps
# those buttons on every window; window managers that follow the hints drop them).
functions=$(xprop -id "$prompt" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f2)
check "the cut prompt asks for no minimise or maximise button (functions $functions)" \
  $([ -n "$functions" ] && [ $((functions & 0x18)) = 0 ]; echo $?)
xdotool keydown Return
sleep 0.15
xdotool keyup Return
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Sivek\$' >/dev/null" || fail "the cut prompt stayed"
sleep 0.5
active=$(xdotool getactivewindow 2>/dev/null)
check "the drawing window is active after the prompt (active: $(title_of "$active"))" $([ "$active" = "$drawing" ]; echo $?)
caption=$(title_of "$main")
check "the main caption shows the model summary ($caption)" $([[ $caption == "Sivek Vue("* ]]; echo $?)
wait_for 10 picture_changed_from "$before"
screenshot "$output/e2e-cut.png"
picture_drawn
before=$(picture_sum "$work/now-picture.png")
click BitBtn3
wait_for 10 picture_changed_from "$before"
check "\"écran\" still redraws after the prompt" $?

# "coupées": three prompts in a row, each answered with Enter held. The window manager gives the drawing window
# the focus back only a moment after each prompt closes, when the next one is already up: each must still
# belong to the drawing window, and the drawing window be active at the end, not the main one.
picture_drawn
before=$(picture_sum "$work/now-picture.png")
click SpeedButton3
for view in 1 2 3; do
  wait_for 10 window_named '^Sivek$' >/dev/null || fail "cut prompt $view of \"coupées\" did not show"
  prompt=$(window_named '^Sivek$')
  prompt_transient=$(xprop -id "$prompt" WM_TRANSIENT_FOR | awk '{ print $NF }')
  check "cut prompt $view of \"coupées\" belongs to the drawing window" $([ "$((prompt_transient))" = "$drawing" ]; echo $?)
  xdotool keydown Return
  sleep 0.15
  xdotool keyup Return
  wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Sivek\$' | grep -qx $prompt" ||
    fail "cut prompt $view of \"coupées\" stayed"
done
wait_for 10 picture_changed_from "$before"
sleep 0.5
active=$(xdotool getactivewindow 2>/dev/null)
check "the drawing window is active after \"coupées\" (active: $(title_of "$active"))" $([ "$active" = "$drawing" ]; echo $?)
screenshot "$output/e2e-cut-views.png"

# "3 vues" on this screen: the whole picture, no scroll bar.
picture_drawn
before=$(picture_sum "$work/now-picture.png")
click SpeedButton2
wait_for 10 picture_changed_from "$before"
sleep 0.3
screenshot "$output/e2e-three-views.png"
read -r vx vy vw vh bars < <(control ScrollBox1.viewport)
check "the three views show whole: viewport ${vw}x$vh, scroll bars shown: $bars, bottom at $((vy + vh))" \
  $([ "$vw" -ge 1200 ] && [ "$vh" -ge 800 ] && [ "$bars" = 0 ] && [ $((vy + vh)) -le $screen_height ]; echo $?)

# "A propos" opens the about box, whose title bar shows its title whole: the title as the window manager draws
# it on a wide window is found in it.
xmessage -title "A propos" -geometry 600x80+300+300 "A propos" 2>/dev/null &
reference_pid=$!
wait_for 10 window_named '^A propos$' >/dev/null || fail "the reference window did not show"
sleep 0.5
screenshot "$work/reference.png"
title_bar "$work/reference.png" "$(window_named '^A propos$')" "$work/reference-bar.png"
stop_process "$reference_pid"
read -r bar_w bar_h < <("$convert" "$work/reference-bar.png" -format '%w %h' info:)
# The white title in the middle of the bar, away from its icon and buttons.
"$convert" "$work/reference-bar.png" -crop "$((bar_w / 2))x$bar_h+$((bar_w / 4))+0" +repage "$work/reference-middle.png"
title_place=$("$convert" "$work/reference-middle.png" -threshold 90% -format '%@' info:)
"$convert" "$work/reference-middle.png" -crop "$title_place" +repage "$work/reference-title.png"
click_at_centre $(menu_item "A propos")
wait_for 10 window_named '^A propos$' >/dev/null
check "\"A propos\" opens the about box" $?
sleep 0.5
screenshot "$output/e2e-about-screen.png"
title_bar "$output/e2e-about-screen.png" "$(window_named '^A propos$')" "$output/e2e-about-title.png"
differing=$("$compare" -metric AE -fuzz 5% -dissimilarity-threshold 1 -subimage-search "$output/e2e-about-title.png" \
  "$work/reference-title.png" null: 2>&1 | awk '{ print $1; exit }')
check "the about box's title bar shows \"A propos\" whole ($differing pixels differ from the title as drawn on a wide window)" \
  $([ -n "$differing" ] && [ "${differing%.*}" -le 3 ] 2>/dev/null; echo $?)
# The box alone: a capture of the whole screen shows windows of another depth black.
xwd -id "$(window_named '^A propos$')" -frame -silent >"$work/about.xwd" && "$convert" "$work/about.xwd" "$output/e2e-about.png"
xdotool key Return
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^A propos\$' >/dev/null"

# The open dialog is Qt's, in French; cancelled, it gives the focus back to the window it was opened from.
opened_from=$(xdotool getactivewindow 2>/dev/null)
xdotool key ctrl+o
wait_for 10 window_named '^Ouvrir' >/dev/null
check "the open dialog speaks French (title: $(title_of "$(window_named '^(Ouvrir|Open)')"))" $?
sleep 0.5
xwd -id "$(window_named '^(Ouvrir|Open)')" -frame -silent >"$work/open.xwd" && "$convert" "$work/open.xwd" "$output/e2e-open.png"
xdotool key Escape
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^(Ouvrir|Open)' >/dev/null"
sleep 0.5
active=$(xdotool getactivewindow 2>/dev/null)
check "the window the open dialog came from is active again (active: $(title_of "$active"))" \
  $([ "$active" = "$opened_from" ]; echo $?)

# Nothing was typed: "Quitter" ends the program without asking to save.
click_at_centre $(menu_item "&Fichier")
sleep 0.5
xdotool key Up Return
ended=1
for _ in $(seq 50); do
  kill -0 "$sivek_pid" 2>/dev/null || { ended=0; break; }
  window_named '^Confirmation$' >/dev/null && break
  sleep 0.2
done
check "\"Quitter\" ends the program without a question" $ended
stop_process "$sivek_pid"
sivek_pid=

# ---- The animation sheet of the arm: its nine frames, measured together, are wider than tall, so they fill
# three rows of a 3 x 4 grid of 400 x 200 cells that do not overlap.
start_program examples/bras_anime.CAD
sleep 1
picture_drawn
before=$(picture_sum "$work/now-picture.png")
click SpeedButton4
wait_for 20 picture_changed_from "$before" || fail "\"Planche animation\" drew nothing"
sleep 1
screenshot "$output/e2e-sheet.png"
picture_of "$output/e2e-sheet.png" "$work/sheet.png"
columns=3 rows=4
cell_w=$((1200 / columns)) cell_h=$((800 / rows))
spilled=
for ((c = 1; c < columns; c++)); do
  for x in $((c * cell_w - 1)) $((c * cell_w)); do
    [ "$(ink_pixels "$work/sheet.png" "1x800+$x+0")" = 0 ] || spilled+=" x=$x"
  done
done
for ((r = 1; r < rows; r++)); do
  for y in $((r * cell_h - 1)) $((r * cell_h)); do
    [ "$(ink_pixels "$work/sheet.png" "1200x1+0+$y")" = 0 ] || spilled+=" y=$y"
  done
done
for x in 0 1199; do
  [ "$(ink_pixels "$work/sheet.png" "1x800+$x+0")" = 0 ] || spilled+=" x=$x"
done
for y in 0 799; do
  [ "$(ink_pixels "$work/sheet.png" "1200x1+0+$y")" = 0 ] || spilled+=" y=$y"
done
empty=
for ((cell = 0; cell < 9; cell++)); do
  x=$(((cell % columns) * cell_w)) y=$(((cell / columns) * cell_h))
  [ "$(ink_pixels "$work/sheet.png" "${cell_w}x${cell_h}+$x+$y")" -gt 100 ] || empty+=" $cell"
done
check "the sheet's cells do not overlap${spilled:+: ink on the lines$spilled}" $([ -z "$spilled" ]; echo $?)
check "every frame of the sheet is drawn${empty:+: empty cells$empty}" $([ -z "$empty" ]; echo $?)

# The hint lines of a template whose help has underscores and descenders: "numéro_de_pièce", "Paramétrage".
click_at_centre $(menu_item "&Déplacement")
sleep 0.5
xdotool key Up Return
sleep 0.5
screenshot "$output/e2e-hints-euler.png"
hint_lines_whole "$output/e2e-hints-euler.png" "with the help of \"Euler\""

[ $failures -eq 0 ] || fail "$failures checks failed; screenshots in $output"
echo "OK"
