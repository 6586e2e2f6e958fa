#!/usr/bin/python3
"""Writes resources/intro.mid, the tune the welcome screen plays at start-up.

A bright six-second phrase in C major at 120 beats a minute: marimba tune,
piano chords, bass, a glockenspiel sparkle on the last note and a small drum
groove. Run it again after changing the notes:

    /usr/bin/python3 tools/make_intro.py [output-file]

Track 1 holds only the tempo and time signature: the program skips the first
track of a multi-track file when it plays one, so every sound lives in the
tracks after it.
"""
import os
import sys

import mido

TICKS_PER_QUARTER = 480
EIGHTH = TICKS_PER_QUARTER // 2
BEATS_PER_MINUTE = 120

# (General MIDI program 0-127, channel, volume, pan)
MARIMBA = (12, 0, 110, 64)
PIANO = (0, 1, 80, 44)
BASS = (32, 2, 100, 64)
GLOCKENSPIEL = (9, 3, 70, 84)
DRUMS = 9

# Notes as (start in eighths, length in eighths, MIDI note, velocity).
MELODY = [
    (0, 1, 67, 90), (1, 1, 72, 92), (2, 1, 76, 94), (3, 1, 79, 96),
    (4, 1, 81, 100), (5, 1, 79, 90), (6, 1, 76, 88), (7, 1, 79, 92),
    (8, 1, 77, 96), (9, 1, 81, 100), (10, 1, 79, 94), (11, 1, 77, 90),
    (12, 2, 76, 96), (14, 1, 72, 88), (15, 1, 76, 92),
    (16, 1, 77, 96), (17, 1, 81, 100), (18, 1, 79, 100), (19, 1, 83, 104),
    (20, 3.5, 84, 110),
]

# Two beats a chord: C, C, F, C, F then G, and C to finish.
CHORDS = [
    (0, 4, (60, 64, 67)), (4, 4, (60, 64, 67)), (8, 4, (65, 69, 72)),
    (12, 4, (64, 67, 72)), (16, 2, (65, 69, 72)), (18, 2, (62, 67, 71)),
    (20, 3.5, (60, 64, 67, 72)),
]

BASS_LINE = [
    (0, 2, 48), (2, 2, 43), (4, 2, 48), (6, 2, 52),
    (8, 2, 41), (10, 2, 45), (12, 2, 48), (14, 2, 43),
    (16, 2, 41), (18, 2, 43), (20, 3.5, 36),
]

SPARKLE = [(20, 3.5, 96, 80), (20, 3.5, 91, 60)]

KICK, SNARE, CLOSED_HAT, CRASH = 36, 38, 42, 49


def drum_hits():
    hits = []
    for eighth in range(20):
        hits.append((eighth, CLOSED_HAT, 72 if eighth % 2 == 0 else 52))
        if eighth % 4 == 0:
            hits.append((eighth, KICK, 100))
        if eighth % 4 == 2:
            hits.append((eighth, SNARE, 84))
    hits.append((19, SNARE, 64))
    hits.append((20, KICK, 110))
    hits.append((20, CRASH, 96))
    return [(start, 1, note, vel) for start, note, vel in hits]


def voice_track(name, voice, notes):
    """notes: (start eighths, length eighths, note, velocity)."""
    program, channel, volume, pan = voice
    events = []  # (absolute tick, order, message); releases sort before presses at one tick
    for start, length, note, velocity in notes:
        on = round(start * EIGHTH)
        off = round((start + length) * EIGHTH) - EIGHTH // 8  # a short gap keeps notes detached
        events.append((on, 1, mido.Message('note_on', channel=channel, note=note, velocity=velocity)))
        events.append((off, 0, mido.Message('note_off', channel=channel, note=note, velocity=0)))
    head = [mido.MetaMessage('track_name', name=name, time=0)]
    if program is not None:
        head.append(mido.Message('program_change', channel=channel, program=program, time=0))
    head.append(mido.Message('control_change', channel=channel, control=7, value=volume, time=0))
    head.append(mido.Message('control_change', channel=channel, control=10, value=pan, time=0))
    return to_track(head, events)


def to_track(head, events):
    track = mido.MidiTrack(head)
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        track.append(message.copy(time=tick - now))
        now = tick
    track.append(mido.MetaMessage('end_of_track', time=0))
    return track


def compose():
    song = mido.MidiFile(type=1, ticks_per_beat=TICKS_PER_QUARTER)
    tempo = mido.MidiTrack([
        mido.MetaMessage('track_name', name='Kanolu welcome', time=0),
        mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(BEATS_PER_MINUTE), time=0),
        mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0),
        mido.MetaMessage('end_of_track', time=24 * EIGHTH),
    ])
    song.tracks.append(tempo)
    song.tracks.append(voice_track('Marimba', MARIMBA, MELODY))
    chord_notes = [(s, l, n, 62) for s, l, chord in CHORDS for n in chord]
    song.tracks.append(voice_track('Piano', PIANO, chord_notes))
    song.tracks.append(voice_track('Bass', BASS, [(s, l, n, 96) for s, l, n in BASS_LINE]))
    song.tracks.append(voice_track('Glockenspiel', GLOCKENSPIEL, SPARKLE))
    song.tracks.append(voice_track('Drums', (None, DRUMS, 100, 64), drum_hits()))
    return song


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'resources', 'intro.mid')
    song = compose()
    song.save(out)
    print(f'{os.path.normpath(out)}: {len(song.tracks)} tracks, {song.length:.2f} s')


if __name__ == '__main__':
    main()
