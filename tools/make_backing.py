#!/usr/bin/python3
"""Writes the backing-rhythm files: types.txt, titles.txt and beats.txt.

Every style is one bar of General MIDI drums, written below as a grid: one
line per sound, one character per sub-beat (blanks are only for reading):

    X  accent (velocity 118)     o  soft (72)
    x  normal (96)               g  ghost note (48)
    .  silence

Run it again after changing a pattern:

    /usr/bin/python3 tools/make_backing.py [output-folder]

The folder defaults to resources/backing beside this script's parent.
"""
import os
import sys

VELOCITIES = {"X": 118, "x": 96, "o": 72, "g": 48}

# General MIDI percussion notes (channel 10).
KICK = 36
SIDE_STICK = 37
SNARE = 38
CLAP = 39
FLOOR_TOM = 41
CLOSED_HAT = 42
PEDAL_HAT = 44
LOW_TOM = 45
OPEN_HAT = 46
CRASH = 49
RIDE = 51
TAMBOURINE = 54
COWBELL = 56
HIGH_BONGO = 60
LOW_BONGO = 61
MUTE_CONGA = 62
OPEN_CONGA = 63
LOW_CONGA = 64
HIGH_TIMBALE = 65
CABASA = 69
MARACAS = 70
SHORT_GUIRO = 73
LONG_GUIRO = 74
CLAVES = 75
SHAKER = 82
CASTANETS = 85
MUTE_SURDO = 86

MAX_SOUNDS = 6

# The category and style lists stand side by side in a narrow section of the
# main window, each needing a scroll bar: the longest category line ("N  " and
# the name) and the longest title must fit there together at 800 x 600, so
# names are kept short. Shortened so far: "Swing and Jazz" to "Swing/Jazz",
# "Country and Folk" to "Country/Folk"; the titles "Up-Tempo Swing" to
# "Fast Swing", "Two-Beat Swing" to "2-Beat Swing", "Reggae One Drop" to
# "Reggae", "Country Two-Step" to "Two-Step".
CATEGORIES = [
    (1, "Rock"),
    (2, "Pop"),
    (3, "Swing/Jazz"),
    (4, "Latin"),
    (5, "Waltz and 3/4"),
    (6, "Country/Folk"),
    (7, "Dance"),
]

# (category, title, beats in the bar, sub-beats in a beat, {sound: grid})
STYLES = [
    # Rock
    (1, "Straight Rock", 4, 4, {
        CLOSED_HAT: "X.x. X.x. X.x. X.x.",
        SNARE:      ".... X... .... X...",
        KICK:       "X... .... X.x. ....",
    }),
    (1, "Hard Rock", 4, 2, {
        OPEN_HAT: "Xx Xx Xx Xx",
        SNARE:    ".. X. .. X.",
        KICK:     "X. .x X. x.",
        CRASH:    "x. .. .. ..",
    }),
    (1, "Rock Shuffle", 4, 3, {
        CLOSED_HAT: "X.x X.x X.x X.x",
        SNARE:      "... X.. ... X..",
        KICK:       "X.. ..x X.. ...",
    }),
    (1, "Slow Rock 12/8", 4, 3, {
        CLOSED_HAT: "xoo xoo xoo xoo",
        SNARE:      "... X.. ... X..",
        KICK:       "X.. ... X.x ...",
    }),
    (1, "Rock and Roll", 4, 3, {
        RIDE:  "X.x x.x X.x x.x",
        SNARE: "... X.. ... X..",
        KICK:  "X.. ... X.. ...",
        PEDAL_HAT: "... x.. ... x..",
    }),
    (1, "Punk", 4, 2, {
        CLOSED_HAT: "X. X. X. X.",
        SNARE:      ".X .X .X .X",
        KICK:       "X. X. X. X.",
        CRASH:      "x. .. .. ..",
    }),
    (1, "Half-Time Rock", 4, 4, {
        CLOSED_HAT: "x.x. x.x. x.x. x.x.",
        SNARE:      ".... .... X... ....",
        KICK:       "X... ..x. .... ..x.",
    }),
    # Pop
    (2, "Pop 8 Beat", 4, 2, {
        CLOSED_HAT: "Xx Xx Xx Xx",
        SNARE:      ".. X. .. X.",
        KICK:       "X. .. X. x.",
    }),
    (2, "Pop 16 Beat", 4, 4, {
        CLOSED_HAT: "Xoxo Xoxo Xoxo Xoxo",
        SNARE:      ".... X... .... X...",
        KICK:       "X... ..x. x... ..x.",
    }),
    (2, "Pop Ballad", 4, 4, {
        CLOSED_HAT: "x.o. x.o. x.o. x.o.",
        SIDE_STICK: ".... x... .... x...",
        KICK:       "X... .... x.x. ....",
    }),
    (2, "Motown", 4, 2, {
        TAMBOURINE: "x. X. x. X.",
        SNARE:      "o. X. o. X.",
        KICK:       "X. .x X. ..",
        CLOSED_HAT: ".x .x .x .x",
    }),
    (2, "Soft Rock", 4, 2, {
        RIDE:       "Xx Xx Xx Xx",
        SIDE_STICK: ".. X. .. X.",
        KICK:       "X. .x X. ..",
    }),
    (2, "Pop Shuffle", 4, 3, {
        CLOSED_HAT: "X.x X.x X.x X.x",
        CLAP:       "... X.. ... X..",
        KICK:       "X.. ..x X.x ...",
    }),
    # Swing and jazz
    (3, "Medium Swing", 4, 3, {
        RIDE:      "X.. x.x X.. x.x",
        PEDAL_HAT: "... X.. ... X..",
        KICK:      "g.. g.. g.. g..",
    }),
    (3, "Fast Swing", 4, 3, {
        RIDE:      "X.. x.x X.. x.x",
        PEDAL_HAT: "... X.. ... X..",
        SNARE:     "... ... ..g ..g",
    }),
    (3, "Jazz Ballad", 4, 3, {
        RIDE:       "x.. o.o x.. o.o",
        PEDAL_HAT:  "... x.. ... x..",
        SIDE_STICK: "... ... ... o..",
        KICK:       "g.. ... g.. ...",
    }),
    (3, "Jazz Waltz", 3, 3, {
        RIDE:      "X.. x.x x..",
        PEDAL_HAT: "... x.. x..",
        KICK:      "g.. ... ...",
    }),
    (3, "Blues Shuffle", 4, 3, {
        CLOSED_HAT: "X.x X.x X.x X.x",
        SNARE:      "... X.. ... X..",
        KICK:       "X.. ... X.. ...",
    }),
    (3, "2-Beat Swing", 4, 3, {
        RIDE:  "X.. x.x X.. x.x",
        SNARE: "... x.. ... x..",
        KICK:  "X.. ... X.. ...",
    }),
    # Latin
    (4, "Bossa Nova", 4, 4, {
        CLOSED_HAT: "x.o. x.o. x.o. x.o.",
        SIDE_STICK: "x..x ..x. ..x. .x..",
        KICK:       "X..x X..x X..x X..x",
    }),
    (4, "Samba", 4, 4, {
        SHAKER:     "Xooo Xooo Xooo Xooo",
        SIDE_STICK: "x.x. .x.x ..x. x.x.",
        KICK:       "o..x X..x o..x X..x",
        MUTE_SURDO: ".... X... .... X...",
    }),
    (4, "Cha-Cha", 4, 2, {
        COWBELL:    "X. X. X. X.",
        CABASA:     "xo xo xo xo",
        MUTE_CONGA: ".. x. .. ..",
        OPEN_CONGA: ".. .. .. Xx",
        KICK:       "X. .. .. ..",
    }),
    (4, "Mambo", 4, 2, {
        COWBELL:    "X. xx X. xX",
        CLAVES:     ".. X. X. ..",
        MUTE_CONGA: ".. x. .. ..",
        OPEN_CONGA: ".. .. .. XX",
        KICK:       "x. .X .. X.",
    }),
    (4, "Rumba", 4, 4, {
        CLAVES:     "X..X ..X. ..X. X...",
        MUTE_CONGA: ".... x... .... x...",
        OPEN_CONGA: ".... .... ..Xx ....",
        LOW_CONGA:  ".... .... .... ..Xx",
        MARACAS:    "xoxo xoxo xoxo xoxo",
        KICK:       "x... .... x... ....",
    }),
    (4, "Reggae", 4, 3, {
        CLOSED_HAT: "x.o x.o x.o x.o",
        SIDE_STICK: "... ... X.. ...",
        KICK:       "... ... X.. ...",
    }),
    (4, "Calypso", 4, 2, {
        COWBELL: "X. x. X. x.",
        SNARE:   ".. x. .x X.",
        KICK:    "X. .X .. X.",
        CLOSED_HAT: ".x .x .x .x",
    }),
    (4, "Tango", 4, 4, {
        KICK:      "X..x .... X..x ....",
        SNARE:     ".... X.x. .... X.x.",
        CASTANETS: "x.x. x.x. x.x. x.xx",
    }),
    (4, "Afro-Cuban 6/8", 2, 3, {
        COWBELL:    "X.x x.x",
        MUTE_CONGA: "... x..",
        OPEN_CONGA: "..x ..X",
        SHAKER:     "xoo xoo",
        KICK:       "X.. ...",
    }),
    # Waltz and other 3/4
    (5, "Waltz", 3, 2, {
        CLOSED_HAT: "x. x. x.",
        SNARE:      ".. o. o.",
        KICK:       "X. .. ..",
    }),
    (5, "Viennese Waltz", 3, 2, {
        RIDE:  "X. x. x.",
        SNARE: ".. X. x.",
        KICK:  "X. .. ..",
    }),
    (5, "Slow Waltz", 3, 4, {
        CLOSED_HAT: "x.o. x.o. x.o.",
        SIDE_STICK: ".... x... x...",
        KICK:       "X... .... ....",
    }),
    (5, "Rock Waltz", 3, 2, {
        CLOSED_HAT: "Xx Xx Xx",
        SNARE:      ".. X. ..",
        KICK:       "X. .. x.",
    }),
    (5, "6/8 Ballad", 2, 3, {
        CLOSED_HAT: "xoo xoo",
        SNARE:      "... X..",
        KICK:       "X.. ..x",
    }),
    (5, "Mazurka", 3, 2, {
        TAMBOURINE: "x. X. x.",
        SNARE:      ".. X. x.",
        KICK:       "X. .. ..",
    }),
    # Country and folk
    (6, "Two-Step", 4, 2, {
        CLOSED_HAT: "xx xx xx xx",
        SIDE_STICK: ".. X. .. X.",
        KICK:       "X. .. X. ..",
    }),
    (6, "Train Beat", 4, 4, {
        SNARE: "xggg Xggg xggg Xggg",
        KICK:  "X... .... X... ....",
    }),
    (6, "Polka", 4, 2, {
        KICK:       "X. .. X. ..",
        SNARE:      ".. X. .. X.",
        CLOSED_HAT: ".x .x .x .x",
        OPEN_HAT:   ".. x. .. x.",
    }),
    (6, "Jig", 2, 3, {
        FLOOR_TOM:  "X.. x..",
        SIDE_STICK: "..o ..o",
        TAMBOURINE: "xox xox",
    }),
    (6, "Country Shuffle", 4, 3, {
        CLOSED_HAT: "X.x X.x X.x X.x",
        SIDE_STICK: "... X.. ... X..",
        KICK:       "X.. ... X.. ...",
        TAMBOURINE: "... x.. ... x..",
    }),
    (6, "Folk Rock", 4, 2, {
        TAMBOURINE: "xx xx xx xx",
        SNARE:      ".. X. .. X.",
        KICK:       "X. .x X. ..",
    }),
    # Dance
    (7, "Disco", 4, 4, {
        KICK:       "X... X... X... X...",
        CLOSED_HAT: "x... x... x... x...",
        OPEN_HAT:   "..X. ..X. ..X. ..X.",
        CLAP:       ".... X... .... X...",
    }),
    (7, "House", 4, 4, {
        KICK:     "X... X... X... X...",
        CLAP:     ".... X... .... X...",
        OPEN_HAT: "..X. ..X. ..X. ..X.",
        SHAKER:   "xoxo xoxo xoxo xoxo",
    }),
    (7, "Techno", 4, 4, {
        KICK:       "X... X... X... X...",
        CLOSED_HAT: "xoxo xoxo xoxo xoxo",
        RIDE:       "..x. ..x. ..x. ..x.",
        CLAP:       ".... x... .... x...",
    }),
    (7, "Hip-Hop", 4, 4, {
        CLOSED_HAT: "x.x. x.x. x.x. x.x.",
        SNARE:      ".... X... .... X...",
        KICK:       "X... ..x. .xX. ....",
    }),
    (7, "Funk", 4, 4, {
        CLOSED_HAT: "Xoxo Xoxo Xoxo Xoxo",
        SNARE:      ".... X..g .g.. X..g",
        KICK:       "X.x. ...x ..X. ....",
    }),
    (7, "Reggaeton", 4, 4, {
        KICK:       "X... X... X... X...",
        SNARE:      "...X ..X. ...X ..X.",
        CLOSED_HAT: "x.x. x.x. x.x. x.x.",
    }),
    (7, "Drum and Bass", 4, 4, {
        CLOSED_HAT: "x.x. x.x. x.x. x.x.",
        SNARE:      ".... X... .... X...",
        KICK:       "X... .... ..X. ....",
    }),
]


def positions(beats, sub, sounds):
    """The style's positions: (sub-beat from 1, [(note, velocity), ...])."""
    length = beats * sub
    grids = {}
    for note, grid in sounds.items():
        cells = grid.replace(" ", "")
        if len(cells) != length:
            raise ValueError("grid of note %d has %d sub-beats, not %d" % (note, len(cells), length))
        if any(c not in VELOCITIES and c != "." for c in cells):
            raise ValueError("grid of note %d holds an unknown mark" % note)
        grids[note] = cells
    result = []
    for i in range(length):
        pairs = [(note, VELOCITIES[cells[i]]) for note, cells in grids.items() if cells[i] != "."]
        if pairs:
            result.append((i + 1, pairs))
    return result


def check(number, title, beats, sub, sounds, found):
    if len(sounds) > MAX_SOUNDS:
        raise ValueError("style %d %s: more than %d sounds" % (number, title, MAX_SOUNDS))
    for note in sounds:
        if not 27 <= note <= 87:
            raise ValueError("style %d %s: note %d is no percussion sound" % (number, title, note))
    starts = {subbeat for subbeat, _ in found}
    for beat in range(beats):
        # Every beat sounds, so the beat lights keep time with the pattern.
        if beat * sub + 1 not in starts:
            raise ValueError("style %d %s: beat %d is silent" % (number, title, beat + 1))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "resources", "backing"))
    os.makedirs(folder, exist_ok=True)
    known = {number for number, _ in CATEGORIES}

    types = ["%d|%s" % (number, name) for number, name in CATEGORIES]
    titles = []
    beats_lines = []
    for number, (category, title, beats, sub, sounds) in enumerate(STYLES, start=1):
        if category not in known:
            raise ValueError("style %d %s: unknown category %d" % (number, title, category))
        found = positions(beats, sub, sounds)
        check(number, title, beats, sub, sounds, found)
        titles.append("%d|%d|%s" % (number, category, title))
        beats_lines.append("Style=%d,%d,%d,%d" % (number, len(found), beats * sub, sub))
        for subbeat, pairs in found:
            beats_lines.append("%d,%s" % (subbeat, "|".join("%d@%d" % pair for pair in pairs)))
        beats_lines.append("")

    for name, lines in (("types.txt", types), ("titles.txt", titles), ("beats.txt", beats_lines)):
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines).rstrip("\n") + "\n")
    print("%d styles in %d categories written to %s" % (len(STYLES), len(CATEGORIES), folder))


if __name__ == "__main__":
    main()
