#!/usr/bin/env bash
# End-to-end test of the edit-and-draw loop as a person meets it, on a 1920 x 1080 screen under openbox: the two
# windows side by side with the part wholly in the visible picture, F5 from the editor, Alt+Haut on a number, a
# change of the file by another program drawn, typing through an error with "Redessiner en tapant" losing no
# key and raising no box, the question after a paste, the question before replacing a file, and "Enregistrer"
# after "Nouveau" asking for a name. The script is a plain-text file, which "Enregistrer" keeps plain text; the
# text that arrived is read back from the saved file (with unrtf where it is RTF).
# Usage: sivek_editor_test.sh SIVEK OUTPUT_FOLDER   (exit 77 = skipped: no X server can be started)
set -uo pipefail
program=$1
output=$2
screen_width=1920
screen_height=1080

source "$(dirname "$0")/x_session.sh"
command -v unrtf >/dev/null || fail "unrtf is missing (Debian package unrtf)"

script=$work/piece.CAD
printf 'Cyl(5,10);Fusion;\n' >"$script"
# The script's text as saved, without the lines unrtf adds to an RTF file's.
saved_text() {
  if is_rtf "$1"; then
    unrtf --text "$1" 2>/dev/null | grep -v '^###' | grep -v '^-----' | sed '/^$/d'
  else
    sed '/^$/d' "$1"
  fi
}
is_rtf() { [ "$(head -c 5 "$1")" = '{\rtf' ]; }
error_box_shown() { window_named '^Erreur$' >/dev/null; }
question_shown() { window_named '^Confirmation$' >/dev/null; }
caption_has() { [[ $(title_of "$(main_window)") == *"$1"* ]]; }
type_slowly() { xdotool type --delay 60 "$1"; }
# Opens a menu of the main window by its caption, then presses the keys given.
menu_keys() {
  click_at_centre $(menu_item "$1")
  sleep 0.4
  shift
  xdotool key "$@"
  sleep 0.3
}
picture_sum_now() { picture_drawn && picture_sum "$work/now-picture.png"; }

# ---- First start on a wide screen: both windows side by side, neither covering the other.
start_program "$script"
sleep 1
main=$(main_window)
drawing=$(drawing_window)
screenshot "$output/e2e-editor-start.png"
read -r mx my < <(frame_corner "$main")
read -r _ _ mw mh < <(client_geometry "$main")
read -r dx dy < <(frame_corner "$drawing")
read -r _ _ dw dh < <(client_geometry "$drawing")
check "side by side: main window ${mw}x$mh at $mx,$my left of the drawing window ${dw}x$dh at $dx,$dy" \
  $([ "$mx" -lt "$dx" ] && [ $((mx + mw)) -le "$dx" ] && [ $((dx + dw)) -le $screen_width ] && [ "$mw" -ge 480 ]; echo $?)
# "Ajuster image" fits the part to what the window shows of the picture.
before=$(picture_sum_now)
click Button8
wait_for 10 picture_changed_from "$before"
sleep 0.5
screenshot "$output/e2e-editor-fitted.png"
read -r vx vy vw vh _ < <(control ScrollBox1.viewport)
# What the viewport shows of the 1200 x 800 picture.
[ "$vw" -gt 1200 ] && vw=1200
[ "$vh" -gt 800 ] && vh=800
"$convert" "$output/e2e-editor-fitted.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage "$work/visible.png"
# The part's ink lies inside the visible picture, clear of its edges.
read -r iw ih ix iy < <("$convert" "$work/visible.png" -fuzz 5% -trim -format '%w %h %X %Y' info: | tr -d '+')
check "the fitted part is wholly inside the visible picture (${iw}x$ih at $ix,$iy in ${vw}x$vh)" \
  $([ "$ix" -gt 0 ] && [ "$iy" -gt 0 ] && [ $((ix + iw)) -lt "$vw" ] && [ $((iy + ih)) -lt "$vh" ]; echo $?)

# ---- F5 in the editor draws.
click RichEdit1
xdotool key ctrl+End
type_slowly 'Par(4,4,4);Tx(20);Coupe;'
before=$(picture_sum_now)
xdotool key F5
wait_for 10 caption_has "2 Formes"
status=$?
check "F5 from the editor runs the script (caption: $(title_of "$(main_window)"))" $status
wait_for 10 picture_changed_from "$before"
check "F5 from the editor draws" $?
active=$(xdotool getactivewindow 2>/dev/null)
check "the editor keeps the keyboard after F5" $([ "$active" = "$main" ]; echo $?)

# ---- Alt+Haut on the 5 of Cyl(5,10) makes it Cyl(6,10) and draws.
xdotool key ctrl+s
sleep 0.5
xdotool key ctrl+Home Right Right Right Right
before=$(picture_sum_now)
xdotool key alt+Up
wait_for 10 picture_changed_from "$before"
check "Alt+Haut draws at once" $?
screenshot "$output/e2e-editor-tweak.png"
xdotool key ctrl+s
sleep 0.5
check "Alt+Haut changed Cyl(5,10) into Cyl(6,10) ($(saved_text "$script" | head -n 1))" \
  $(saved_text "$script" | grep -q '^Cyl(6,10);Fusion;'; echo $?)
check "Ctrl+S keeps the plain-text script plain text ($(head -c 12 "$script"))" $(! is_rtf "$script"; echo $?)

# ---- Another program changes the file: the unmodified script is read again and drawn.
before=$(picture_sum_now)
printf 'Par(30,30,30);Fusion;\n' >"$script"
wait_for 10 picture_changed_from "$before"
check "a change of the file on disk is drawn" $?
wait_for 5 caption_has "1 Formes"
status=$?
check "the changed file is read again (caption: $(title_of "$(main_window)"))" $status

# ---- "Redessiner en tapant": an error on another line, typing goes on through the pauses, no box.
menu_keys "&Gestion" Up Up Return
xdotool key ctrl+Home End
type_slowly 'Cyl(2,-1);Fusion;'
xdotool key ctrl+End Return
boxes=0
for part in 'Par(1,1,1);' 'Tx(3);' 'Fusion;'; do
  type_slowly "$part"
  sleep 0.9  # past the pause that starts a run
  error_box_shown && boxes=$((boxes + 1))
done
screenshot "$output/e2e-editor-live.png"
check "no box while typing with an error on another line ($boxes shown)" $([ $boxes -eq 0 ]; echo $?)
menu_keys "&Gestion" Up Up Return
xdotool key ctrl+s
sleep 0.5
text=$(saved_text "$script")
check "every key typed arrived ($(echo "$text" | tr '\n' '|'))" \
  $(echo "$text" | grep -qx 'Par(1,1,1);Tx(3);Fusion;' && echo "$text" | grep -q 'Cyl(2,-1);Fusion;'; echo $?)

# ---- A paste from the menu marks the script: "Ouvrir..." then asks to save it.
# The whole text selected, so that "Annuler", "Couper" and "Coller" are the first three items enabled.
xdotool key ctrl+a ctrl+c
menu_keys "Commande de l'éditeur" Down Down Down Return
xdotool key ctrl+o
wait_for 10 question_shown
check "after a paste from the menu, opening asks to save" $?
screenshot "$output/e2e-editor-ask-save.png"
xdotool key Escape
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Confirmation\$' >/dev/null"

# ---- "Enregistrer sous..." asks before replacing a file; "Non" brings the dialog back.
printf 'Cyl(1,1);Fusion;\n' >"$work/autre.CAD"
xdotool key ctrl+shift+s
wait_for 10 window_named '^Enregistrer' >/dev/null || fail "the save dialog did not show"
sleep 0.5
xdotool type "$work/autre.CAD"
xdotool key Return
wait_for 10 question_shown
check "saving over an existing file asks first" $?
screenshot "$output/e2e-editor-replace.png"
xdotool key Escape
sleep 0.5
wait_for 10 window_named '^Enregistrer' >/dev/null
check "\"Non\" brings the save dialog back" $?
xdotool key Escape
sleep 0.5
check "the other file is untouched" $([ "$(cat "$work/autre.CAD")" = 'Cyl(1,1);Fusion;' ]; echo $?)

# ---- "Nouveau" forgets the file: "Enregistrer" then asks for a name instead of writing over it.
saved=$(cat "$script")
xdotool key ctrl+n
wait_for 10 question_shown && xdotool key alt+n
sleep 1
check "after \"Nouveau\" the drawing window's caption is \"Sivek\" ($(title_of "$drawing"))" \
  $([ "$(title_of "$drawing")" = "Sivek" ]; echo $?)
click RichEdit1
type_slowly 'Cyl(3,3);Fusion;'
xdotool key ctrl+s
wait_for 10 window_named '^Enregistrer' >/dev/null
check "\"Enregistrer\" after \"Nouveau\" asks for a name" $?
xdotool key Escape
sleep 0.5
check "the file opened before keeps its text" $([ "$(cat "$script")" = "$saved" ]; echo $?)

[ $failures -eq 0 ] || fail "$failures checks failed; screenshots in $output"
echo "OK"
