#!/usr/bin/env bash
# Checks that what is installed is what packaging/installed_files.txt lists, file for file: a file that goes
# missing (a manual page, the help, an icon size) or one that nobody listed fails. Folders are left out: each
# follows from the files in it.
#   check_installed_files.sh staged BUILD_FOLDER   installs the build into a staging folder, as CPack does
#   check_installed_files.sh package NAME          the files dpkg -L gives for the installed package
set -euo pipefail
manifest=$(dirname "$0")/installed_files.txt
mode=${1:-}
listed=$(grep -v -e '^#' -e '^$' "$manifest" | sort)

case "$mode" in
  staged)
    build=$2
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
    found=$(cd "$stage" && find . ! -type d | sed 's|^\.||' | sort)
    where="the staged install of $build"
    ;;
  package)
    found=$(dpkg -L "$2" | while read -r path; do [ -d "$path" ] && [ ! -L "$path" ] || echo "$path"; done | sort)
    where="dpkg -L $2"
    ;;
  *)
    echo "Usage: $0 staged BUILD_FOLDER | package NAME"
    exit 2
    ;;
esac

missing=$(comm -23 <(echo "$listed") <(echo "$found"))
extra=$(comm -13 <(echo "$listed") <(echo "$found"))
[ -n "$missing" ] && printf 'FAIL: %s lacks\n%s\n' "$where" "$missing"
[ -n "$extra" ] && printf 'FAIL: %s holds files %s does not list\n%s\n' "$where" "$manifest" "$extra"
if [ -n "$missing$extra" ]; then
  echo "A file added or removed on purpose is added to or removed from $manifest too."
  exit 1
fi
echo "$where holds the $(echo "$listed" | wc -l) files $manifest lists"
