#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, coverage) in a
# build directory of their own and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 300]
# VAREMO_FUZZ_BUILD names the build directory (default build-fuzz). Crash
# inputs land in <build>/findings/<target>/; the grown corpus stays in
# <build>/corpus/<target>/ for the next run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

SECONDS_PER_TARGET=${1:-300}
FUZZ_BUILD=${VAREMO_FUZZ_BUILD:-$VAREMO_ROOT/build-fuzz}
TARGETS=(fuzz_document fuzz_sort_blob fuzz_text_search fuzz_content_matcher fuzz_md5_lanes fuzz_xml_text
         fuzz_container)

varemo_install_missing "${VAREMO_GATE_PACKAGES[@]}"
cmake -S "$VAREMO_ROOT" -B "$FUZZ_BUILD" \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer" \
    -DVAREMO_BUILD_FUZZ=ON -DVAREMO_BUILD_TESTS=OFF >/dev/null
cmake --build "$FUZZ_BUILD" --parallel "$(nproc)" --target "${TARGETS[@]}"

status=0
for target in "${TARGETS[@]}"; do
    corpus="$FUZZ_BUILD/corpus/$target"
    findings="$FUZZ_BUILD/findings/$target"
    mkdir -p "$corpus" "$findings"
    cp -n "$VAREMO_ROOT/fuzz/seeds/$target"/* "$corpus"/ 2>/dev/null || true
    echo "== $target: ${SECONDS_PER_TARGET}s"
    if ! ASAN_OPTIONS=detect_leaks=1 "$FUZZ_BUILD/fuzz/$target" "$corpus" \
        -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -malloc_limit_mb=64 \
        -artifact_prefix="$findings/" -print_final_stats=1; then
        echo "== $target found a problem; see $findings"
        status=1
    fi
done
exit $status
