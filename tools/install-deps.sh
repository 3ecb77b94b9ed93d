# Sourced by the build scripts: installs the Debian 12 packages Sivek builds with, when one is missing.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev libjpeg-dev
  qt6-base-dev fonts-liberation xvfb xauth unrtf)
# The single-stroke font the Texte statement's glyph table is generated from when building.
packages+=(hershey-fonts-data)
# QScintilla, the editing component of the script editor.
packages+=(libqscintilla2-qt6-dev)
# Qt's own French texts (file, font and input dialogs).
packages+=(qt6-translations-l10n)
# The help: its compiler (chmcmd) and a viewer that xdg-open starts; the X tools and ImageMagick of the desktop
# program's screenshot test.
packages+=(fp-utils xchm xdg-utils x11-apps x11-utils imagemagick)
# The end-to-end tests of the desktop program: the mouse and keys driven by xdotool, under the openbox window
# manager.
packages+=(xdotool openbox)
# The solid export: CGAL's booleans on GMP and MPFR, lib3mf for 3MF files (its pkg-config file links libzip),
# and admesh, which reads the STL files back in the tests.
packages+=(libcgal-dev libgmp-dev libmpfr-dev lib3mf-dev libzip-dev admesh)
# The Debian package and its checks: dpkg-shlibdeps, which CPack asks for the libraries' packages; the icon's
# PNG sizes drawn from its SVG; lintian; and what proves the installed package: the menu entry's validator and
# database, the file-type lookup that xdg-mime uses, the manual pages, pgrep and the bash completion.
packages+=(dpkg-dev librsvg2-bin lintian desktop-file-utils shared-mime-info libfile-mimeinfo-perl man-db procps
  bash-completion)
# A script that needs more (the fuzz targets need clang) names it in extra_packages before sourcing this.
packages+=("${extra_packages[@]}")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
