#!/usr/bin/env bash
# Runs every script the help shows through sivek-cli: a <pre class="script"> block must run without error, and a
# <pre class="erreur" title="MESSAGE"> block must stop with that message, as the page around it says.
# Usage: check_examples.sh SIVEK_CLI HELP_SOURCE_DIR
set -euo pipefail
cli=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

decode() { sed -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&nbsp;/ /g' -e 's/&amp;/\&/g'; }

# Each block becomes NAME.CAD, with NAME.expected holding the message an "erreur" block must give.
for page in "$src"/*.html; do
  awk -v dir="$work" -v base="$(basename "$page" .html)" '
    function open_block(kind, rest,   m) {
      count++
      name = dir "/" base "_" count
      expected = ""
      if (kind == "erreur" && match(rest, /title="[^"]*"/)) expected = substr(rest, RSTART + 7, RLENGTH - 8)
      printf "%s", expected > (name ".expected")
      close(name ".expected")
      inside = 1
    }
    {
      line = $0
      if (!inside && match(line, /<pre class="(script|erreur)"[^>]*>/)) {
        tag = substr(line, RSTART, RLENGTH)
        open_block(tag ~ /erreur/ ? "erreur" : "script", tag)
        line = substr(line, RSTART + RLENGTH)
      }
      if (inside) {
        end = index(line, "</pre>")
        if (end > 0) {
          print substr(line, 1, end - 1) > (name ".CAD")
          close(name ".CAD")
          inside = 0
        } else {
          print line > (name ".CAD")
        }
      }
    }' "$page"
done

passed=0
failed=0
for script in "$work"/*.CAD; do
  name=$(basename "$script" .CAD)
  decode <"$script" >"$script.tmp" && mv "$script.tmp" "$script"
  expected=$(decode <"$work/$name.expected")
  status=0
  output=$("$cli" check "$script" 2>&1) || status=$?
  if [ -z "$expected" ]; then
    if [ "$status" -eq 0 ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      printf 'FAIL: the example %s should run without error:\n%s\n--- gave:\n%s\n' "$name" "$(cat "$script")" "$output"
    fi
  elif [ "$status" -ne 0 ] && grep -q -F -- "$expected" <<<"$output"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: the example %s should stop with "%s":\n%s\n--- gave:\n%s\n' "$name" "$expected" "$(cat "$script")" \
      "$output"
  fi
done
echo "help examples: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
