#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang++ (AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer on) from the same sources as
# the native library, the R-boundary files left out, and runs each for a
# bounded time. Exits non-zero when a target finds a crash, a leak, undefined
# behaviour, a broken invariant, a timeout or runs out of memory; the input
# is saved under build/fuzz/artifacts/.
#
#   tests/fuzz/run.sh [seconds-per-target] [target...]
#
# The default of 25 seconds per target suits CI. For a longer hunt give more
# seconds and parallel workers, e.g. FUZZ_WORKERS=8 tests/fuzz/run.sh 3600,
# which runs 8 fuzzing processes per target, one after the other. New inputs
# go to build/fuzz/corpus/<target>/; the committed seeds in
# tests/fuzz/corpus/<target>/ are only read (copy good finds there by hand,
# after `-merge=1` minimisation). A saved artifact replays with
#   "$PWD/build/fuzz/<target>" "$PWD/build/fuzz/artifacts/<target>-crash-..."
# The targets work in a temporary directory of their own (the driver writes
# its files by fixed names), so paths given to them must be absolute.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${1:-25}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(driver reader solve solvers sampler)
workers=${FUZZ_WORKERS:-1}
# Seconds one input may take before it counts as a hang: far beyond any input
# of max_len bytes on a slow core under the sanitizers, so a slow machine
# never fails the run.
input_timeout=120
out="$root/build/fuzz"
mkdir -p "$out/obj" "$out/artifacts"

cxx=${CXX_FUZZ:-clang++}
flags=(-std=c++17 -O1 -g -fno-omit-frame-pointer
       -fsanitize=address,undefined -fno-sanitize-recover=all
       -Wall -Wextra -Wpedantic -Werror -I"$root/src")

# The sources of every folder list in src/Makevars except r/, which needs R.
sources=$(grep -E '^OBJECTS_[A-Z_]+ = ' src/Makevars | grep -v '^OBJECTS_R = ' |
  sed 's/^OBJECTS_[A-Z_]* = //' | tr ' ' '\n' | sed -n 's/\.o$/.cpp/p')

echo "== building fuzz targets"
objects=()
for source in $sources; do
  object="$out/obj/${source//\//_}"
  objects+=("${object%.cpp}.o")
done
# Compile, in parallel, each object older than its source or any header.
for source in $sources; do
  object="$out/obj/${source//\//_}"
  object="${object%.cpp}.o"
  if [ ! -f "$object" ] || [ "src/$source" -nt "$object" ] ||
     [ -n "$(find src -name '*.hpp' -newer "$object" -print -quit)" ]; then
    printf '%s\0' "$cxx ${flags[*]} -fsanitize=fuzzer-no-link -c src/$source -o $object"
  fi
done | xargs -0 -r -P "$(nproc 2>/dev/null || echo 2)" -n 1 sh -c
for target in "${targets[@]}"; do
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "tests/fuzz/${target}_fuzz.cpp" "${objects[@]}" \
    -o "$out/$target"
done

status=0
for target in "${targets[@]}"; do
  echo "== fuzzing $target for ${seconds}s"
  mkdir -p "$out/corpus/$target"
  max_len=64
  [ "$target" = driver ] && max_len=4096
  [ "$target" = reader ] && max_len=512
  parallel=()
  [ "$workers" -gt 1 ] && parallel=(-jobs="$workers" -workers="$workers")
  # Parallel workers write their fuzz-<n>.log into the working directory.
  logs="$out/logs-$target"
  rm -rf "$logs" && mkdir -p "$logs"
  if ! (cd "$logs" && ASAN_OPTIONS=detect_leaks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$out/$target" -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb=2048 \
        -max_len="$max_len" -print_final_stats=1 "${parallel[@]}" \
        -artifact_prefix="$out/artifacts/$target-" \
        "$out/corpus/$target" "$root/tests/fuzz/corpus/$target") >"$out/$target.log" 2>&1; then
    tail -n 40 "$out/$target.log"
    for log in "$logs"/fuzz-*.log; do [ -f "$log" ] && tail -n 40 "$log"; done
    status=1
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$out/$target.log" || true
  fi
done
exit "$status"
