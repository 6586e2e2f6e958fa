#!/usr/bin/env bash
# Fuzzes the MIDI file reader for a bounded time from the seed corpus.
#   run_fuzz.sh BUILD_DIR [SECONDS]
# Fails when the fuzzer finds a crash, a leak, undefined behaviour or a
# broken round trip; the input that did it is kept under BUILD_DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
fuzzer="$build/tests/fuzz/fuzz_smf_reader"
seeds="$build/tests/fuzz/corpus"
[ -x "$fuzzer" ] || { echo "missing $fuzzer: build with -DKANOLU_FUZZ=ON and clang" >&2; exit 1; }
[ -d "$seeds" ] || { echo "missing seed corpus $seeds" >&2; exit 1; }

# New inputs the fuzzer finds go to a scratch folder; the seeds stay as made.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/tests/fuzz/artifacts"
mkdir -p "$artifacts"

"$fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds"
echo "fuzzing the MIDI file reader for ${seconds}s found nothing"
