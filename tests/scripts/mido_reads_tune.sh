#!/usr/bin/env bash
# Another program's MIDI reader (Python's mido) reads what we write: a tune
# as the program saves it and a file written with running status.
#   mido_reads_tune.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
tool="$build/tests/kanolu_write_tune"
[ -x "$tool" ] || { echo "missing $tool" >&2; exit 1; }

python=""
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import mido' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "SKIPPED: no python3 with mido (Debian's python3-mido)"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$work/tune.mid" "$work/other.mid"

"$python" - "$work/tune.mid" "$work/other.mid" <<'PY'
import sys
import mido

tune = mido.MidiFile(sys.argv[1])
assert tune.type == 1, tune.type
assert len(tune.tracks) == 5, len(tune.tracks)
header = [m for m in tune.tracks[0]]
assert header[0].type == 'set_tempo' and header[0].tempo == 1000000, header[0]
ts = header[1]
assert ts.type == 'time_signature' and (ts.numerator, ts.denominator) == (6, 8), ts
texts = [m.text for m in header if m.type == 'text']
assert texts == ['Program=Kanolu', 'KanoluPlayRate=-4', 'KanoluBeatRate=120'], texts
for n, track in enumerate(tune.tracks[1:], start=1):
    assert track[0].type == 'text' and track[0].text == 'KanoluTrack=%d' % n, track[0]
    assert track[-1].type == 'end_of_track', track[-1]
melody = [m for m in tune.tracks[1] if not m.is_meta]
assert melody[0].type == 'program_change' and melody[0].program == 0, melody[0]
notes = [(m.time, m.note, m.velocity) for m in melody[1:]]
assert notes == [(50, 60, 99), (50, 60, 0), (900, 62, 99), (10, 62, 0), (10, 62, 0)], notes
bass = [m for m in tune.tracks[3] if not m.is_meta]
assert bass[0].type == 'program_change' and bass[0].channel == 2 and bass[0].program == 32, bass[0]
assert [m for m in tune.tracks[4] if not m.is_meta] == []

other = mido.MidiFile(sys.argv[2])
assert other.ticks_per_beat == 480
kinds = [m.type for m in other.tracks[1]]
assert kinds == ['program_change', 'note_on', 'note_on', 'note_on', 'note_on', 'pitchwheel', 'sysex',
                 'control_change', 'end_of_track'], kinds
# Two quarter notes at 120 bpm, then 0.25 s a quarter note.
assert abs(other.length - (1.0 + (100510 - 960) / 480 * 0.25)) < 1e-6, other.length
print('mido read both files')
PY
