#!/usr/bin/env bash
# Remakes the pictures of the help topics (resources/help/*.png) from the
# program's own windows as they are now: the program runs on an off-screen
# X server with a returning user's settings, is worked with real key
# presses, and each window is captured and scaled to fit a topic. Not part
# of the build: run it by hand after a window has changed.
#
# Needs (authoring tools only): apt-get install xvfb xdotool imagemagick x11-xserver-utils,
# and the shared as-user.sh that starts the program under Xvfb.
#
# Usage: tools/make_help_pictures.sh [path to kanolu] [output folder]
#        (defaults build/kanolu and resources/help)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/kanolu}
out=$(readlink -f "${2:-$root/resources/help}")
[[ -x $bin ]] || { echo "make_help_pictures: no program at $bin (build it first)" >&2; exit 1; }

# The pictures are made at a common screen size so they look alike.
SCREEN=1024x768x24
# The team's script that runs the program as a user would (AS_USER to use another copy).
. "${AS_USER:-/work/shared/tools/as-user.sh}" "$bin"

# capture WINDOW FILE WIDTH: the window alone, scaled down to at most WIDTH pixels.
capture() {
    sleep 0.5
    import -display "$DISPLAY" -window "$1" "$WORK/raw.png" 2>/dev/null &&
        convert "$WORK/raw.png" -resize "$3x>" -strip "$out/$2" &&
        echo "make_help_pictures: $2"
}

returning_user
start_app
main=$(wait_window '^Kanolu Music$' 60) || { echo "make_help_pictures: the main window did not appear" >&2; exit 1; }
sleep 2
capture "$main" main_screen.png 560

# The help screen on the Instruments section's topic.
key_to "$main" F2 F1
help=$(wait_window '^Kanolu Music: Help$' 20) && capture "$help" help_screen.png 480
[[ -n ${help:-} ]] && key_to "$help" Escape

# The help index.
sleep 0.5
key_to "$main" alt+h i
index=$(wait_window '^Kanolu Music: Help Index$' 20) && capture "$index" help_index.png 300
[[ -n ${index:-} ]] && key_to "$index" Escape
exit 0
