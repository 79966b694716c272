#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang's libFuzzer, the engine and application
# instrumented under AddressSanitizer and UndefinedBehaviorSanitizer, and runs each target
# for SECONDS (default 20) on its seed corpus, one after another. Inputs a run finds go
# to build-fuzz/fuzz-corpus/, inputs that break a property to build-fuzz/fuzz-artifacts/.
#
#   tools/fuzz.sh [SECONDS] [NAME...]     NAME: StoredSettings, Script, ... (default: all)
#
# MORVELA_JOBS sets the build's parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
seconds=${1:-20}
[ $# -gt 0 ] && shift
jobs=${MORVELA_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELA_FUZZ=ON \
  -DMORVELA_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_targets content

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tests/fuzz/*Fuzz.cpp; do
    n=$(basename "$f" .cpp)
    names+=("${n%Fuzz}")
  done
fi

passed=0
failed=0
for name in "${names[@]}"; do
  seeds=("tests/fuzz/corpus/$name")
  # The package reader also starts from the demo packages the build made.
  [ "$name" = PackageArchive ] && seeds+=("build-fuzz/content")
  work="build-fuzz/fuzz-corpus/$name"
  mkdir -p "$work" build-fuzz/fuzz-artifacts
  echo "== fuzz_$name for ${seconds}s"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz-artifacts/$name-" \
      "$work" "${seeds[@]}" >"build-fuzz/fuzz-$name.log" 2>&1; then
    passed=$((passed + 1))
    grep -E "^(stat::number_of_executed_units|Done)" "build-fuzz/fuzz-$name.log" || true
  else
    failed=$((failed + 1))
    tail -n 40 "build-fuzz/fuzz-$name.log"
    echo "fuzz_$name FAILED (log: build-fuzz/fuzz-$name.log)"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
