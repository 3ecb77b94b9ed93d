#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60) on a seed corpus made from the
# examples and the tests' scripts. Any crash, leak, timeout or failed check ends with a non-zero status; the
# failing input is kept in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
extra_packages=(clang libclang-rt-14-dev)
source tools/install-deps.sh
build=build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DSIVEK_FUZZ=ON -DSIVEK_WERROR=ON \
  -DSIVEK_APP=OFF -DSIVEK_BENCHMARKS=OFF > /dev/null
targets=(evaluator run frame rtf rtf_round_trip view writers mesh)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/scripts" "$seeds/expressions" "$seeds/frames" "$seeds/writers" "$seeds/meshes" "$build/findings"
cp examples/*.CAD "$seeds/scripts/"
cp tests/fuzz/seeds/*.txt "$seeds/scripts/"
for file in "$seeds"/scripts/*; do
  # a frame input starts with twelve bytes of view settings
  { printf 'A\x20\x10\x00\x0b\x80\x80\x03\x20\x02\x05\x01'; cat "$file"; } > "$seeds/frames/$(basename "$file")"
done
# a mesh input: a script, its profiles as the export runs them (0) or as drawn (1); or points and triangles
for file in "$seeds"/scripts/*; do
  for mode in 00 01; do
    { printf "\\x$mode"; cat "$file"; } > "$seeds/meshes/$mode-$(basename "$file")"
  done
done
printf '\x80\x03\x00\x00\x00\x00\x04\x00\x00\x00\x00\x04\x00\x00\x00\x00\x04\x00\x00\x02\x01\x00\x01\x03\x00\x03\x02\x01\x02\x03' > "$seeds/meshes/tetrahedron"
# a writer input: the writer, the earlier file and its mode, then the name, a NUL and the content
for writer in 00 c1 c2 c3; do
  for earlier in 0 1 2; do
    { printf "\\x$writer\\x0$earlier\\x30bloc.CAD\\x00"; cat tests/fuzz/seeds/melange.txt; } > "$seeds/writers/$writer$earlier"
  done
done
# the arguments of the scripts, upper-cased and without blanks, as the scanner hands them over
grep -ohE '\([^;]*\)' examples/*.CAD tests/fuzz/seeds/*.txt | tr -d ' ()' | tr 'a-z' 'A-Z' | tr ',' '\n' |
  sort -u | head -200 | while read -r argument; do
    printf '%s' "$argument" > "$seeds/expressions/$(printf '%s' "$argument" | md5sum | cut -c1-12)"
  done

status=0
run() {
  local target=$1 corpus=$2
  mkdir -p "$build/corpus/$target"
  echo "fuzz_$target: ${seconds}s"
  if ! "$build/fuzz_$target" "$build/corpus/$target" "$corpus" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=3000 -artifact_prefix="$build/findings/$target-" -print_final_stats=1 2> "$build/fuzz_$target.log"; then
    echo "fuzz_$target found a fault:"; tail -40 "$build/fuzz_$target.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|stat::new_units_added|cov:' "$build/fuzz_$target.log" | tail -3
  fi
}
run evaluator "$seeds/expressions"
run run "$seeds/scripts"
run frame "$seeds/frames"
run rtf "$seeds/scripts"
run rtf_round_trip "$seeds/scripts"
run view "$seeds/frames"
run writers "$seeds/writers"
run mesh "$seeds/meshes"
exit $status
