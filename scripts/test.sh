#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
#
#   scripts/test.sh [ctest arguments]   the quick run: gcc build, warnings as
#                                       errors, all tests (in build/)
#   scripts/test.sh --all               every gate below, one after another;
#                                       the default when CI is set
#   scripts/test.sh --only GATE [...]   one gate (repeat --only for more)
#
# Gates, each in a build directory of its own:
#   gcc    gcc, -Werror, all tests                        build/
#   asan   gcc with AddressSanitizer and UBSan, all tests build-asan/
#   clang  clang, -Werror, everything incl. fuzz targets, all tests
#                                                         build-clang/
#   fuzz   each libFuzzer target for VAREMO_FUZZ_SECONDS (default 25 s)
#                                                         build-fuzz/
#   tidy   clang-tidy (.clang-tidy) over src/, on build-clang's commands
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

ALL_GATES=(gcc asan clang fuzz tidy)
gates=()
ctest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --all) gates=("${ALL_GATES[@]}") ;;
        --only)
            [ $# -ge 2 ] || { echo "--only needs one of: ${ALL_GATES[*]}" >&2; exit 2; }
            gates+=("$2")
            shift ;;
        *) ctest_args+=("$1") ;;
    esac
    shift
done
if [ ${#gates[@]} -eq 0 ]; then
    if [ -n "${CI:-}" ]; then gates=("${ALL_GATES[@]}"); else gates=(gcc); fi
fi

if [ "${gates[*]}" = gcc ]; then
    varemo_install_missing
else
    varemo_install_missing "${VAREMO_GATE_PACKAGES[@]}"
fi

run_ctest() {
    (cd "$1" && ctest --output-on-failure --parallel "$(nproc)" ${ctest_args[@]+"${ctest_args[@]}"})
}

gate_gcc() {
    varemo_build -DVAREMO_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    run_ctest "$VAREMO_BUILD"
}

gate_asan() {
    local dir=$VAREMO_ROOT/build-asan
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    VAREMO_BUILD=$dir varemo_build -DVAREMO_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    # Tests fork and drop privileges; leaks in those children are not ours to
    # chase, but every error in the parent is.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest "$dir"
}

gate_clang() {
    local dir=$VAREMO_ROOT/build-clang
    VAREMO_BUILD=$dir varemo_build -DVAREMO_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DVAREMO_BUILD_FUZZ=ON
    run_ctest "$dir"
}

gate_fuzz() {
    "$VAREMO_ROOT/scripts/fuzz.sh" "${VAREMO_FUZZ_SECONDS:-25}"
}

gate_tidy() {
    local dir=$VAREMO_ROOT/build-clang
    # The generated moc and ui sources must exist: build before checking.
    [ -f "$dir/compile_commands.json" ] || gate_clang
    find "$VAREMO_ROOT/src" -name '*.cpp' -print0 | sort -z \
        | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$dir" --quiet --warnings-as-errors='*'
}

started=$SECONDS
for gate in "${gates[@]}"; do
    case "$gate" in
        gcc | asan | clang | fuzz | tidy) ;;
        *) echo "unknown gate '$gate'; gates: ${ALL_GATES[*]}" >&2; exit 2 ;;
    esac
    echo "=== gate $gate"
    gate_start=$SECONDS
    "gate_$gate"
    echo "=== gate $gate passed in $((SECONDS - gate_start)) s"
done
echo "=== passed: ${gates[*]} in $((SECONDS - started)) s"
