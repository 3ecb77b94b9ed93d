#!/usr/bin/env bash
# Builds the Debian package from the release build and proves it as a user meets it: lintian finds no error,
# the staged install and the installed package hold exactly the files packaging/installed_files.txt lists,
# apt-get installs it, the installed sivek-cli draws and exports an installed example, the manual pages, the
# menu entry, the icon, the .CAD file type and the completion are found, the installed desktop program opens a
# drawing from the file manager and its help, and removing the package leaves nothing of it. Installs and removes the package: run it as root, on a machine without a package sivek.
# Usage: tools/check-package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
fail() {
  echo "FAIL: $*"
  exit 1
}
installed() { dpkg-query -W -f='${Status}' sivek 2>/dev/null | grep -q 'install ok installed'; }
installed && fail "a package sivek is installed already: remove it first (apt-get remove sivek)"

rm -f "$build"/sivek_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/sivek_*.deb)
deb=$(realpath "${debs[0]}")
dpkg-deb --info "$deb"
bash packaging/check_installed_files.sh staged "$build"
echo "lintian $deb"
lintian --fail-on error "$deb"

work=$(mktemp -d)
trap 'rm -rf "$work"; installed && "${as_root[@]}" apt-get remove -y sivek >/dev/null' EXIT
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y "$deb"
dpkg -L sivek | sort >"$work/files"
echo "Installed $(wc -l <"$work/files") files and folders"
bash packaging/check_installed_files.sh package sivek

examples=/usr/share/sivek/examples
[ -f /usr/share/sivek/Sivek.chm ] || fail "the help /usr/share/sivek/Sivek.chm is not installed"
sivek-cli --version
sivek-cli render "$examples/bride.CAD" -o "$work/bride.png" --fit
[ "$(head -c 8 "$work/bride.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the installed sivek-cli did not draw a PNG"
sivek-cli export "$examples/deux_pieces.CAD" -o "$work/pieces.3mf"
[ -s "$work/pieces.3mf" ] || fail "the installed sivek-cli did not write a 3MF file"

man -w sivek-cli
man -w -L fr sivek-cli | grep -q '/fr/' || fail "no French manual page of sivek-cli"
man -w -L fr sivek | grep -q '/fr/' || fail "no French manual page of sivek"

desktop-file-validate /usr/share/applications/sivek.desktop
for size in 16x16 32x32 48x48 256x256 scalable; do
  ls /usr/share/icons/hicolor/$size/apps/sivek.* >/dev/null || fail "no $size icon"
done
cp "$examples/bride.CAD" "$work/bride.CAD"
cp "$examples/bride.CAD" "$work/piece.cad"
for file in "$work/bride.CAD" "$work/piece.cad"; do
  type=$(xdg-mime query filetype "$file")
  [ "$type" = application/x-sivek-script ] || fail "xdg-mime gives $file the type '$type'"
done
default=$(xdg-mime query default application/x-sivek-script)
[ "$default" = sivek.desktop ] || fail "the drawings open with '$default', not sivek.desktop"

# The completion as bash offers it after "sivek-cli render FILE --mo" and "--mode Rendu\ C".
complete_line() {
  bash -c 'source /usr/share/bash-completion/bash_completion
    source /usr/share/bash-completion/completions/sivek-cli
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _sivek_cli sivek-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' complete "$@" 2>/dev/null
}
[ "$(complete_line sivek-cli render bride.CAD --mo)" = --mode ] || fail "the completion does not offer --mode"
[ "$(complete_line sivek-cli render bride.CAD --mode 'Rendu\ C')" = "Rendu Cont" ] ||
  fail "the completion does not offer the mode \"Rendu Cont\""

# The installed desktop program opening a drawing from the file manager, and its help.
status=0
bash packaging/installed_desktop_test.sh "$build/package-screenshots" || status=$?
[ $status -eq 77 ] && echo "The desktop program was not tried: no X server could be started"
[ $status -eq 0 ] || [ $status -eq 77 ] || fail "the installed desktop program did not open a drawing or its help"

DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get remove -y sivek
installed && fail "sivek is still installed"
# Every file is gone, and every folder but those other packages share.
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then fail "$path is left after the package was removed"; fi
  if [ -d "$path" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then fail "the folder $path is left"; fi
done <"$work/files"
type=$(xdg-mime query filetype "$work/bride.CAD")
[ "$type" != application/x-sivek-script ] || fail "the file type is still known after the package was removed"
echo "The package $(basename "$deb") installs, runs, integrates and uninstalls cleanly"
