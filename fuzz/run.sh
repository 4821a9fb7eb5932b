#!/bin/sh
# Runs each fuzz target of the fuzz preset for FUZZ_SECONDS (default 60). New inputs go to the
# build tree's corpus (build/fuzz/corpus/<target>), findings to build/fuzz/artifacts; the
# committed seeds under fuzz/corpus are read, never written. FUZZ_TARGETS picks targets;
# FUZZ_FLAGS adds libFuzzer flags (-max_len=16384, -jobs=2, ...).
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-decoder encoder form file_names}
build=build/fuzz
mkdir -p "$build/artifacts"
for target in $targets; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    set -- -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-"
    if [ -f "fuzz/$target.dict" ]; then
        set -- "$@" -dict="fuzz/$target.dict"
    fi
    echo "== $target: $seconds s"
    # shellcheck disable=SC2086 # FUZZ_FLAGS is a list of flags
    "$build/fuzz/${target}_fuzz" "$@" ${FUZZ_FLAGS:-} "$corpus" "fuzz/corpus/$target"
done
