#!/usr/bin/env bash
# Checks the help document: every link, anchor and picture of the pages, the table of contents and the index
# leads somewhere; every page is in the project and the contents; and the compiled Sivek.chm holds every file,
# its pages and sitemaps in Windows-1252.
# Usage: check_links.sh HELP_SOURCE_DIR SIVEK_CHM
set -euo pipefail
src=$1
chm=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files the project compiles, from the [FILES] section of sivek.hhp.
mapfile -t project_files < <(sed -n '/^\[FILES\]/,/^\[/p' "$src/sivek.hhp" | grep -v '^\[' | grep -v '^[[:space:]]*$')
in_project() {
  local f
  for f in "${project_files[@]}"; do [ "$f" = "$1" ] && return 0; done
  return 1
}

for f in "${project_files[@]}"; do
  case $f in
    *.png) ;;  # drawn by sivek-cli at build time
    *) [ -f "$src/$f" ] || fail "sivek.hhp lists $f, which is not in $src" ;;
  esac
done
for page in "$src"/*.html; do
  name=$(basename "$page")
  in_project "$name" || fail "$name is not listed in sivek.hhp"
  grep -q "value=\"$name\"" "$src/sivek.hhc" || fail "$name is not in the table of contents"
  grep -q 'charset=utf-8' "$page" || fail "$name does not declare charset=utf-8, which the build turns into windows-1252"
done

# Every target of an href, a src or a Local value: FILE or FILE#ANCHOR, relative to the help folder.
check_target() {
  local from=$1 target=$2 file anchor
  case $target in http:* | https:* | mailto:*) return ;; esac
  file=${target%%#*}
  anchor=
  [ "$file" != "$target" ] && anchor=${target#*#}
  [ -z "$file" ] && file=$(basename "$from")
  if ! in_project "$file"; then
    fail "$(basename "$from") links to $target, which is not in the project"
    return
  fi
  if [ -n "$anchor" ] && ! grep -q "name=\"$anchor\"" "$src/$file"; then
    fail "$(basename "$from") links to $target, but $file has no anchor $anchor"
  fi
}
for page in "$src"/*.html; do
  while read -r target; do check_target "$page" "$target"; done \
    < <(grep -o -E '(href|src)="[^"]*"' "$page" | sed -E 's/^(href|src)="(.*)"$/\2/')
done
for sitemap in "$src/sivek.hhc" "$src/sivek.hhk"; do
  while read -r target; do check_target "$sitemap" "$target"; done \
    < <(grep -o -E 'name="Local" value="[^"]*"' "$sitemap" | sed -E 's/.*value="(.*)"$/\1/')
done

# The compiled document.
if [ ! -f "$chm" ]; then
  fail "$chm was not built"
else
  listing=$(chmls -n list "$chm" 2>/dev/null)
  for f in "${project_files[@]}" sivek.hhc sivek.hhk; do
    grep -q -x "/$f" <<<"$listing" || fail "Sivek.chm does not hold $f"
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # Pages and sitemaps are compiled in Windows-1252: each must be its source, converted.
  for file in index.html modes.html sivek.hhc sivek.hhk; do
    chmls extract "$chm" "/$file" "$work/$file" >/dev/null 2>&1 || true
    bash "$src/stage_file.sh" "$src/$file" "$work/$file.expected"
    cmp -s "$work/$file" "$work/$file.expected" || fail "$file inside Sivek.chm is not the Windows-1252 form of its source"
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures problem(s) in the help"
  exit 1
fi
echo "help: ${#project_files[@]} files, links, anchors and Sivek.chm are consistent"
