#!/usr/bin/env bash
# Fuzzes the MIDI file reader, then the road a tune takes through the
# editor (reader, note model and rebuilt lists, writer), each for a bounded
# time from the seed corpus.
#   run_fuzz.sh BUILD_DIR [SECONDS]
# Fails when a fuzzer finds a crash, a leak, undefined behaviour or a
# broken round trip; the input that did it is kept under BUILD_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
seeds="$build/tests/fuzz/corpus"
[ -d "$seeds" ] || { echo "missing seed corpus $seeds" >&2; exit 1; }

# New inputs the fuzzer finds go to a scratch folder; the seeds stay as made.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/tests/fuzz/artifacts"
mkdir -p "$artifacts"

for target in fuzz_smf_reader fuzz_tune_route; do
    fuzzer="$build/tests/fuzz/$target"
    [ -x "$fuzzer" ] || { echo "missing $fuzzer: build with -DKANOLU_FUZZ=ON and clang" >&2; exit 1; }
    mkdir -p "$work/$target"
    "$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work/$target" "$seeds"
    echo "$target: ${seconds}s of fuzzing found nothing"
done
