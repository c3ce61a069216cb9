#!/usr/bin/env bash
# Fuzzes the month file reader: builds its libFuzzer target with clang under the address and
# undefined-behaviour sanitizers, runs it for a bounded time (QEL_FUZZ_SECONDS, 60 by default)
# on the seed corpus kept in tests/fuzz/corpus, then replays the crash files kept in
# tests/fuzz/crashes as regressions. Exits non-zero on any finding; a new finding is left in the
# build directory's findings/ folder, to be kept in tests/fuzz/crashes once it is fixed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${QEL_FUZZ_SECONDS:-60}"
bash "$root/scripts/deps.sh" run test ci

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DQEL_SANITIZE=ON -DQEL_FUZZ=ON \
  -DQEL_WERROR=ON >/dev/null
cmake --build "$build" --target monthreader_fuzz
fuzzer="$build/tests/fuzz/monthreader_fuzz"

# New inputs go to a working corpus in the build directory; the kept corpus stays as it is.
work="$build/fuzz-corpus/month_reader"
findings="$build/findings/month_reader"
mkdir -p "$work" "$findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "Fuzzing the month file reader for ${seconds}s"
"$fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$work" "$root/tests/fuzz/corpus/month_reader"

kept=()
while IFS= read -r -d '' file; do kept+=("$file"); done < <(
  find "$root/tests/fuzz/crashes/month_reader" -type f ! -name '.*' -print0 2>/dev/null)
if [[ ${#kept[@]} -gt 0 ]]; then
  echo "Replaying ${#kept[@]} kept crash file(s)"
  "$fuzzer" "${kept[@]}"
fi
echo "Fuzzing found nothing"
