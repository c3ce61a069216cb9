#!/usr/bin/env bash
# Fuzzes the month file reader: builds its libFuzzer target with clang under the address and
# undefined-behaviour sanitizers, runs it on the seed corpus kept in tests/fuzz/corpus for a
# bounded time (QEL_FUZZ_SECONDS, 60 by default) or, when QEL_FUZZ_RUNS is set, for that many
# inputs, a fixed amount of work whatever else the machine does; then replays the crash files
# kept in tests/fuzz/crashes as regressions. Exits non-zero on any finding; a new finding is
# left in the build directory's findings/ folder, to be kept in tests/fuzz/crashes once it is
# fixed.
#   fuzz.sh [build|run]    only build the target, or only run the one built; both by default
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${QEL_FUZZ_SECONDS:-60}"
stage="${1:-all}"
case "$stage" in
  all | build | run) ;;
  *) echo "usage: fuzz.sh [build|run]" >&2; exit 64 ;;
esac
fuzzer="$build/tests/fuzz/monthreader_fuzz"

if [[ "$stage" != run ]]; then
  bash "$root/scripts/deps.sh" run test ci
  # Line tables are all a finding's stack needs, and far cheaper to build than full debug
  # information.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
    -DQEL_SANITIZE=ON -DQEL_FUZZ=ON -DQEL_WERROR=ON >/dev/null
  cmake --build "$build" --target monthreader_fuzz
fi
[[ "$stage" != build ]] || exit 0
[[ -x "$fuzzer" ]] || { echo "fuzz.sh: no fuzz target in $build: run fuzz.sh build first" >&2; exit 1; }

# New inputs go to a working corpus in the build directory; the kept corpus stays as it is.
work="$build/fuzz-corpus/month_reader"
findings="$build/findings/month_reader"
mkdir -p "$work" "$findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [[ -n "${QEL_FUZZ_RUNS:-}" ]]; then
  echo "Fuzzing the month file reader with ${QEL_FUZZ_RUNS} inputs"
  bound=(-runs="$QEL_FUZZ_RUNS")
else
  echo "Fuzzing the month file reader for ${seconds}s"
  bound=(-max_total_time="$seconds")
fi
"$fuzzer" "${bound[@]}" -max_len=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$work" "$root/tests/fuzz/corpus/month_reader"

kept=()
while IFS= read -r -d '' file; do kept+=("$file"); done < <(
  find "$root/tests/fuzz/crashes/month_reader" -type f ! -name '.*' -print0 2>/dev/null)
if [[ ${#kept[@]} -gt 0 ]]; then
  echo "Replaying ${#kept[@]} kept crash file(s)"
  "$fuzzer" "${kept[@]}"
fi
echo "Fuzzing found nothing"
