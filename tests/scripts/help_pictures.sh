#!/usr/bin/env bash
# The tool that makes the help pictures from the program's windows still
# makes every one of them, each a whole PNG picture of some size.
#   help_pictures.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
tool="$build/kanolu_help_pictures"
[ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$work"

for name in main_screen recording_section setup_colours setup_keyboard setup_recording setup_timekeep; do
    file="$work/$name.png"
    [ -s "$file" ] || { echo "not made: $name.png" >&2; exit 1; }
    # A PNG file begins with its signature and its header chunk.
    head -c 16 "$file" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a0000000d49484452' ||
        { echo "not a PNG picture: $name.png" >&2; exit 1; }
    [ "$(stat -c %s "$file")" -gt 2000 ] || { echo "next to empty: $name.png" >&2; exit 1; }
done
echo "all help pictures made"
