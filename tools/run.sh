#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds the two programs with the help Sivek.chm and the examples
# beside them (release; the tests and the benchmarks are left to tools/test-all.sh) and starts the desktop
# program on an example; without a display, draws the example into a PNG instead.
# Usage: tools/run.sh [SCRIPT.CAD]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)" --target sivek_programs

example=${1:-examples/exemple_aide.CAD}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "build/release/bin/sivek $example"
  exec ./build/release/bin/sivek "$example"
fi

picture=build/sivek-exemple.png
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the desktop program cannot open its windows."
echo "Drawing $example with sivek-cli instead, as the program shows it at start, fitted to the picture."
./build/release/sivek-cli render "$example" -o "$picture" --mode "Rendu Cont" --fit
echo "Picture written to $(pwd)/$picture"
echo "On a desktop, start the program with: build/release/bin/sivek $example"
