#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds Sivek and checks an example script with sivek-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)" --target sivek-cli
example=${1:-examples/exemple_aide.CAD}
echo "sivek-cli check $example"
./build/release/sivek-cli check "$example"
