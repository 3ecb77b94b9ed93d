#!/usr/bin/env bash
# Checks that sivek-cli's options are documented everywhere: each option its source reads is named by
# sivek-cli --help, by the French and the English manual pages and by the bash completion, and none of them
# names an option the program does not have. Also that --version gives the project's version, as the pages do.
# Usage: check_options.sh SIVEK-CLI SOURCE_FOLDER
set -uo pipefail
cli=$1
source=$2
failed=0

# The options named in a text: words that start with one or two hyphens and a letter.
options_in() {
  grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z0-9-]*' | sed -E 's/^[^-]+//' | sort -u
}
# The option literals the parser compares the arguments with.
program=$(grep -ohE '"--?[a-z][a-z0-9-]*"' "$source"/cli/cli_options.cpp | tr -d '"' | sort -u)
help=$("$cli" --help) || { echo "FAIL: sivek-cli --help did not exit with 0"; exit 1; }

compare() {
  local name=$1 found=$2 missing extra
  missing=$(comm -23 <(echo "$program") <(echo "$found"))
  extra=$(comm -13 <(echo "$program") <(echo "$found"))
  if [ -n "$missing" ]; then
    echo "FAIL: $name does not name" $missing
    failed=1
  fi
  if [ -n "$extra" ]; then
    echo "FAIL: $name names options sivek-cli does not have:" $extra
    failed=1
  fi
}
# In a manual page's source a hyphen is written \- and a font change \fB, \fI or \fR.
page_options() { sed -E 's/\\-/-/g; s/\\f[BIRP]//g' "$1" | grep -v '^\.\\"' | options_in; }

compare "sivek-cli --help" "$(echo "$help" | options_in)"
compare "the French manual page" "$(page_options "$source"/packaging/man/sivek-cli.fr.1.in)"
compare "the English manual page" "$(page_options "$source"/packaging/man/sivek-cli.1.in)"
# The completion's word lists are quoted, and its value completions are case labels.
completion=$source/packaging/sivek-cli.bash-completion
compare "the bash completion" "$({ grep -v '^ *#' "$completion" | tr '\n' ' ' | grep -oE "'[^']*'"
  grep -E '^ *--?[a-z][^)]*\)' "$completion"; } | options_in)"

version=$(sed -nE 's/^project\(Sivek VERSION ([0-9.]+).*/\1/p' "$source"/CMakeLists.txt)
if [ "$("$cli" --version)" != "sivek-cli (Sivek) $version" ]; then
  echo "FAIL: sivek-cli --version says '$("$cli" --version)', the project is version $version"
  failed=1
fi
[ $failed -eq 0 ] && echo "sivek-cli's $(echo "$program" | wc -l) options are named by --help, both manual pages and the completion"
exit $failed
