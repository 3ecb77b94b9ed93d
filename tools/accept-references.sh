#!/usr/bin/env bash
# Makes the pictures the renderer draws now the references of tests/reference, once a change of the picture
# has been looked at (NAME.out.png and NAME.diff.png) and judged right. Usage: tools/accept-references.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
cmake --build "$build" --target sivek_tests -j2
SIVEK_ACCEPT_REFERENCES=1 "$build/sivek_tests" --gtest_filter='ReferenceTest.*'
rm -f tests/reference/*.out.png tests/reference/*.diff.png
