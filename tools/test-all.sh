#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds Sivek and runs every test twice: in a release build and
# under AddressSanitizer and UndefinedBehaviorSanitizer. Each build also runs the GoogleTest suite in one
# process in a random order, so that a test that leans on what an earlier one left behind fails; the seed is
# printed, and SIVEK_TEST_SEED=N repeats an order. The release build also exports thousands of random
# scripts and checks each file. Last, the drawing threads run under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-deps.sh

jobs=$(nproc)
seed=${SIVEK_TEST_SEED:-$((RANDOM + 1))}
shuffled() {
  echo "GoogleTest in one process, shuffled with seed $seed (SIVEK_TEST_SEED=$seed repeats it)"
  "$1/sivek_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
}

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DSIVEK_WERROR=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"
shuffled build/release
# The export of thousands of random scripts, each file read back and checked; the seed is printed, and
# SIVEK_EXPORT_SEED=N repeats the scripts.
build/release/sivek_random_export_check --scripts "${SIVEK_EXPORT_SCRIPTS:-3000}" --seed "${SIVEK_EXPORT_SEED:-$seed}" --jobs "$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSIVEK_SANITIZE=ON -DSIVEK_BENCHMARKS=OFF -DSIVEK_WERROR=ON
cmake --build build/sanitize -j"$jobs"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs"
shuffled build/sanitize

# The drawing threads under ThreadSanitizer: the core, the picture tests and the image writers, three workers a
# frame; the long every-example comparison is left to the two builds above.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSIVEK_THREAD_SANITIZE=ON -DSIVEK_WERROR=ON
cmake --build build/tsan -j"$jobs"
SIVEK_THREADS=3 ctest --test-dir build/tsan --output-on-failure -j"$jobs" -E EveryExample
