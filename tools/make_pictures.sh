#!/usr/bin/env bash
# Rebuilds the instrument pictures shown by See (resources/pictures/) from the
# table below. Not part of the build: run it by hand after changing a picture.
#
# Sources are public-domain clip art from Debian's openclipart-svg package and
# our own drawings in tools/pictures/. Needs (authoring tools only, not build
# dependencies): apt-get install openclipart-svg librsvg2-bin imagemagick
#
# Usage: tools/make_pictures.sh [output folder]   (default resources/pictures)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
clip=${OPENCLIPART_SVG:-/usr/share/openclipart/svg}
drawn=$root/tools/pictures
out=${1:-$root/resources/pictures}
# The picture box shows 160 x 120 pixels; a small margin keeps the art off the edge.
width=160
height=120
fit=150x110

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "make_pictures: $tool is missing (librsvg2-bin, imagemagick)" >&2; exit 1; }
done
[[ -d $clip ]] || { echo "make_pictures: no clip art in $clip (openclipart-svg)" >&2; exit 1; }
clipVersion=$(dpkg-query -W -f='${Version}' openclipart-svg 2>/dev/null || echo unknown)

# file | General MIDI programs (1-based; 129 = drum kit) | sources
# A source is a path inside the openclipart-svg tree, or drawn:NAME for
# tools/pictures/NAME.svg; @flop mirrors it, @rot=N turns it N degrees clockwise,
# @bold thickens thin lines; several operations are separated by commas.
# Several sources are set side by side.
table() {
    cat <<'TABLE'
piano.jpg     | 1, 2     | drawn:piano
elgrand.jpg   | 3        | drawn:elgrand
piano-up.jpg  | 4        | recreation/music/piano_geraint_luff_01.svg
elecpvin.jpg  | 5        | drawn:elecpvin
piano-me.jpg  | 6        | drawn:piano-me
harpsich.jpg  | 7        | drawn:harpsich
clavichd.jpg  | 8        | drawn:clavichd
celesta.jpg   | 9        | drawn:celesta
glockens.jpg  | 10       | drawn:glockens
musicbox.jpg  | 11       | drawn:musicbox
vibphone.jpg  | 12       | drawn:vibphone
marimba.jpg   | 13       | drawn:marimba
xylphone.jpg  | 14       | recreation/music/xylophone_ganson.svg
tubbells.jpg  | 15       | drawn:tubbells
dulcimer.jpg  | 16       | recreation/music/mountain_dulcimer_terry_.svg@bold,rot=30
drawbars.jpg  | 17       | drawn:drawbars
organper.jpg  | 18       | drawn:organper
organ-rk.jpg  | 19       | drawn:organ-rk
organ-ch.jpg  | 20       | drawn:organ-ch
harmonum.jpg  | 21       | drawn:harmonum
accordn.jpg   | 22       | drawn:accordn
hrmonica.jpg  | 23       | drawn:hrmonica
bando.jpg     | 24       | drawn:bando
guitr-ja.jpg  | 25       | recreation/music/guitar_ganson.svg
guitr-cl.jpg  | 26       | recreation/music/guitar_jarno_vasamaa1.svg@rot=60
guitr-jz.jpg  | 27       | recreation/music/guitar_profile_philippe__01.svg
guitr-br.jpg  | 28       | recreation/music/electric_guitar_andrea__01r.svg@rot=60
guitr-mu.jpg  | 29       | recreation/music/guitar_jarno_vasamaa2.svg@rot=60
guitr-el.jpg  | 30, 31   | recreation/music/guitar_jarno_vasamaa2.svg@rot=-60 recreation/music/electric_guitar_andrea__01r.svg@rot=60
guitr-ha.jpg  | 32       | recreation/music/electric_guitar_andrea__01r.svg@rot=-60
guitr-ab.jpg  | 33       | recreation/music/guitar_jarno_vasamaa1.svg@rot=-60
guitr-eb.jpg  | 34       | recreation/music/bass_guitar_a.j._ashton_.svg@rot=60
guitr-pb.jpg  | 35       | recreation/music/bass_guitar_a.j._ashton_.svg@rot=-60
guitr-fb.jpg  | 36       | recreation/music/bass_guitar_a.j._ashton_.svg@rot=90
guitr-sb.jpg  | 37, 38   | recreation/music/bass_guitar_a.j._ashton_.svg@rot=-90
violin.jpg    | 41       | recreation/music/violin_colour_ganson.svg
viola.jpg     | 42       | recreation/music/violin_ganson.svg
cello.jpg     | 43       | recreation/music/cello_ganson.svg
bass-str.jpg  | 44       | recreation/music/cello_mo_01.svg
tremolo.jpg   | 45       | recreation/music/violin_mo_01.svg
pizzi.jpg     | 46       | recreation/music/violin_colour_ganson.svg@flop
harp.jpg      | 47       | recreation/music/harp2_ganson.svg
timpani.jpg   | 48       | drawn:timpani
stringens.jpg | 49, 50   | recreation/music/violin_colour_ganson.svg@rot=-70 recreation/music/cello_ganson.svg
choir.jpg     | 53       | recreation/music/a_man_singing_01.svg
doo.jpg       | 54       | people/bodypart/mouth_-_body_part_nicu_b_01.svg
orchhit.jpg   | 56       | recreation/music/violin_colour_ganson.svg@rot=-70 recreation/music/trumpet_b_flat_colour_ganso.svg@rot=-70 drawn:timpani
trumpet.jpg   | 57       | recreation/music/trumpet_b_flat_colour_ganso.svg
trombone.jpg  | 58       | recreation/music/tenor_trombone_ganson.svg
tuba.jpg      | 59       | drawn:tuba
trumpetm.jpg  | 60       | recreation/music/trumpet_b_flat__ganson.svg recreation/music/trumpet_harmon_mute__ganson.svg
frhorn.jpg    | 61       | recreation/music/french_horn_ganson.svg
brasssec.jpg  | 62       | recreation/music/trumpet_b_flat_colour_ganso.svg@rot=-70 recreation/music/french_horn_ganson.svg recreation/music/tenor_trombone_ganson.svg@rot=40
sax-sop.jpg   | 65       | drawn:sax-sop
sax-alto.jpg  | 66       | recreation/music/saxophone_jarno_vasamaa_.svg
sax-tenr.jpg  | 67       | recreation/music/jazz_enrique_meza_c_01.svg
sax-bari.jpg  | 68       | recreation/music/saxophone_jarno_vasamaa_.svg@flop
oboe.jpg      | 69       | recreation/music/oboe_ganson.svg@rot=30
enghorn.jpg   | 70       | recreation/music/oboe_ganson.svg@rot=-30
bassoon.jpg   | 71       | drawn:bassoon
clarinet.jpg  | 72       | drawn:clarinet
piccolo.jpg   | 73       | recreation/music/flute_ganson.svg@rot=-15
flute.jpg     | 74       | recreation/music/flute_ganson.svg
recorder.jpg  | 75       | drawn:recorder
panflute.jpg  | 76       | drawn:panflute
bottle.jpg    | 77       | tools/bottle_jean_victor_balin_.svg
shakuhac.jpg  | 78       | drawn:shakuhac
whistle.jpg   | 79       | drawn:whistle
ocarina.jpg   | 80       | drawn:ocarina
sitar.jpg     | 105      | drawn:sitar
banjo.jpg     | 106      | drawn:banjo
shamisen.jpg  | 107      | drawn:shamisen
koto.jpg      | 108      | drawn:koto
kalimba.jpg   | 109      | drawn:kalimba
bagpipes.jpg  | 110      | drawn:bagpipes
fiddle.jpg    | 111      | recreation/music/violin_ganson.svg@flop
shanai.jpg    | 112      | recreation/music/oboe_ganson.svg@rot=60
tinbells.jpg  | 113      | recreation/holiday/christmas/jingle_bells_01.svg
agogo.jpg     | 114      | drawn:agogo
steeldrm.jpg  | 115      | drawn:steeldrm
woodblok.jpg  | 116      | drawn:woodblok
taiko.jpg     | 117      | drawn:taiko
toms.jpg      | 118      | drawn:toms
drumpad.jpg   | 119      | drawn:drumpad
cymbal-1.jpg  | 120      | drawn:cymbal-1
fret.jpg      | 121      | recreation/music/guitar_ganson.svg@flop
breath.jpg    | 122      | shapes/red_lips_01.svg
waves.jpg     | 123      | recreation/holiday/sailing_sunset.svg
bird.jpg      | 124      | animals/birds/bird_of_peace_mauro_oliv_01.svg
phone.jpg     | 125      | computer/classic_phone_zazou.svg
helicop.jpg   | 126      | transportation/aiga-symbols/aiga_heliport_.svg
hands.jpg     | 127      | people/bodypart/hands_lorenzo_luengo_01.svg
gun.jpg       | 128      | tools/weapons/blue_gun_alex_fernandez_01.svg
drumkit.jpg   | 129      | recreation/music/drums_jarno_vasamaa_.svg
nopic.gif     | all others | drawn:nopic
TABLE
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sourceFile() {
    case $1 in
        drawn:*) echo "$drawn/${1#drawn:}.svg" ;;
        *) echo "$clip/$1" ;;
    esac
}

# One source as a trimmed picture on white, turned or mirrored as asked.
renderSource() {
    local item=$1 target=$2 spec=${1%%@*} op=
    [[ $item == *@* ]] && op=${item#*@}
    local svg
    svg=$(sourceFile "$spec")
    [[ -f $svg ]] || { echo "make_pictures: missing source $svg" >&2; exit 1; }
    rsvg-convert --width 900 --keep-aspect-ratio --background-color white "$svg" -o "$work/raw.png"
    local ops=() o opList
    IFS=, read -r -a opList <<<"$op"
    for o in "${opList[@]}"; do
        case $o in
            flop) ops+=(-flop) ;;
            rot=*) ops+=(-background white -rotate "${o#rot=}") ;;
            # Hairline drawings vanish when scaled down; thicken their lines first.
            bold) ops+=(-morphology Erode Disk:2) ;;
            *) echo "make_pictures: unknown operation $o" >&2; exit 1 ;;
        esac
    done
    convert "$work/raw.png" -background white -alpha remove -alpha off -fuzz 2% -trim +repage \
        "${ops[@]}" -fuzz 2% -trim +repage "$target"
}

mkdir -p "$out"
sources=$out/SOURCES
{
    echo "Instrument pictures shown by the See button, one per file name below."
    echo
    echo "Licence: the clip art comes from the Open Clip Art Library as packaged by"
    echo "Debian (openclipart-svg $clipVersion, files under /usr/share/openclipart/svg/),"
    echo "dedicated to the public domain by its authors (Creative Commons Public Domain"
    echo "Dedication; the library's later releases use CC0 1.0). The pictures marked"
    echo "\"drawn for this project\" were drawn for Kanolu (sources in tools/pictures/)"
    echo "and are likewise dedicated to the public domain (CC0 1.0)."
    echo "All pictures are rendered, trimmed, scaled to fit ${width}x${height} pixels and"
    echo "saved by tools/make_pictures.sh."
    echo
} >"$sources"

table | while IFS='|' read -r file programs items; do
    file=$(echo "$file" | xargs)
    programs=$(echo "$programs" | xargs)
    read -r -a list <<<"$items"
    parts=()
    n=0
    for item in "${list[@]}"; do
        n=$((n + 1))
        renderSource "$item" "$work/part$n.png"
        parts+=("$work/part$n.png")
    done
    if ((n == 1)); then
        cp "${parts[0]}" "$work/whole.png"
    else
        # Side by side at one height, a little white between them.
        scaled=()
        for p in "${parts[@]}"; do
            convert "$p" -resize x300 -bordercolor white -border 12x0 "$p.s.png"
            scaled+=("$p.s.png")
        done
        convert "${scaled[@]}" -background white -gravity center +append "$work/whole.png"
    fi
    case $file in
        *.gif) extra=() ;;
        *) extra=(-quality 85 -sampling-factor 2x2 -interlace none) ;;
    esac
    convert "$work/whole.png" -resize "$fit" -background white -gravity center \
        -extent "${width}x${height}" -strip "${extra[@]}" "$out/$file"

    {
        echo "$file (General MIDI programs: $programs):"
        for item in "${list[@]}"; do
            spec=${item%%@*}
            note=
            [[ $item == *@* ]] && note=" (${item#*@})"
            case $spec in
                drawn:*) echo "    drawn for this project: tools/pictures/${spec#drawn:}.svg$note" ;;
                *) echo "    openclipart-svg $clipVersion: /usr/share/openclipart/svg/$spec$note" ;;
            esac
        done
    } >>"$sources"
    echo "$file"
done
