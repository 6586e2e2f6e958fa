/*
 * Turns the built-in instrument and percussion tables into what the windows need: list entries,
 * list selections, test sounds, pictures and the text naming the chosen instruments. Programs run
 * from 1 to 129, the last being the drum kit, and lookups here depend on the tables having been
 * built. For a test sound, auditionFor() first describes what to play and playAudition() then
 * sends it, with one shared flag keeping a second audition out while the first runs. The key
 * filters and the search by first letter serve typing in the lists.
 */
#include "core/instrument_catalogue.h"

#include "core/builtin_tables.h"
#include "core/live_notes.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace kanolu
{

int16_t lastInstType = 0;

namespace
{

// The General MIDI standard kit: program value 0 on the rhythm channel.
constexpr int16_t standardKitInstrument = 1;
// Counted from 0, so this is the channel General MIDI numbers 10.
constexpr int16_t rhythmChannel = 9;
constexpr int16_t drumTestCount = 4;

// True from the start of playAudition() until its last sound has been sent; both the refusal of a
// second audition and auditionPlaying() rest on it.
bool auditionRunning = false;

// Inclusive ranges of programs.
struct Span {
    // Both ends belong to the range, so {22, 22} holds just program 22.
    int from;
    int to;
};

bool inSpans(int program, std::initializer_list<Span> spans)
{
    return std::any_of(spans.begin(), spans.end(),
                       [program](const Span &s) { return program >= s.from && program <= s.to; });
}

// Each step of shift moves the run by an octave: 0 gives 24 to 36, -1 gives 12 to 24, and -4 gives
// -24 to -12. As values can be negative, they are not raw MIDI note numbers.
TestNoteRun octaveRun(int shift)
{
    const auto first = static_cast<int16_t>(12 * shift + 24);
    return {first, static_cast<int16_t>(first + 12), 0.08f, 0.08f};
}

QString rhythmName(int16_t note)
{
    // The range test guards the array index; a note outside it, such as 90, is named "Note 90"
    // instead.
    if (note >= firstRhythmNote && note <= lastRhythmNote)
        return rhythmSoundNames[static_cast<size_t>(note)];
    return QStringLiteral("Note %1").arg(note);
}

QString inFolder(const QString &folder, const QString &name)
{
    // An empty folder must yield the bare name: adding the separator would turn it into a path at
    // the root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString instrumentName(int16_t program)
{
    if (program >= 1 && program <= drumKitProgram)
        return instNames[static_cast<size_t>(program)];
    return QStringLiteral("Program %1").arg(program);
}

} // namespace

std::vector<CatalogueEntry> instrumentEntries(int type)
{
    std::vector<CatalogueEntry> entries;
    if (type < 1 || type > numInstTypes)
        return entries;
    for (int p = 0; p < instPositions; ++p) {
        const int16_t program = instsOfType[static_cast<size_t>(type)][static_cast<size_t>(p)];
        // Skips empty grid positions and also keeps the value a valid index into instNames. The
        // list can therefore be shorter than the 16 positions.
        if (program < 1 || program > drumKitProgram)
            continue;
        entries.push_back(
            {instNameKeys[static_cast<size_t>(p)] + u' ' + instNames[static_cast<size_t>(program)], program});
    }
    return entries;
}

std::vector<CatalogueEntry> rhythmSoundEntries(int type)
{
    std::vector<CatalogueEntry> entries;
    if (type < 1 || type > numRhythmTypes)
        return entries;
    for (int p = 0; p < rhythmPositions; ++p) {
        const int16_t note = rhythmSoundsOfType[static_cast<size_t>(type)][static_cast<size_t>(p)];
        // The same test drops the empty marker -2 and protects the index into rhythmSoundNames.
        if (note < firstRhythmNote || note > lastRhythmNote)
            continue;
        entries.push_back(
            {rhythmSoundKeys[static_cast<size_t>(p)] + u' ' + rhythmSoundNames[static_cast<size_t>(note)],
             note});
    }
    return entries;
}

bool findInstrumentType(int16_t program, int16_t &type, int16_t &position)
{
    // Both results are -1 whenever the lookup fails, so values from an earlier call cannot linger.
    type = position = -1;
    const auto found = findInstrumentPosition(program);
    if (!found)
        return false;
    type = found->type;
    position = found->position;
    return true;
}

bool findRhythmType(int16_t note, int16_t &type, int16_t &position)
{
    type = position = -1;
    const auto found = findRhythmPosition(note);
    if (!found)
        return false;
    type = found->type;
    position = found->position;
    return true;
}

ListSelection instrumentSelection(int16_t program)
{
    // Zero or less selects the first type and its first position, unlike an unknown positive
    // program, which selects nothing.
    if (program <= 0)
        return {0, 0};
    int16_t type = -1;
    int16_t position = -1;
    // A program the tables do not hold (from a damaged tune, say) selects
    // nothing rather than a wrong instrument.
    if (!findInstrumentType(program, type, position))
        return {};
    // Types count from 1 and list rows from 0, so type 3 selects row 2; positions already start at
    // 0.
    return {type - 1, position};
}

ListSelection rhythmSoundSelection(int16_t note)
{
    // No sound means no selection here, where the instrument list would fall back to its first
    // entry.
    if (note <= 0)
        return {};
    int16_t type = -1;
    int16_t position = -1;
    if (!findRhythmType(note, type, position))
        return {};
    return {type - 1, position};
}

ChosenSound chosenSound(int16_t program)
{
    // The drum kit is no real program number: 129 becomes channel 9 with instrument 1, while
    // program 41, for example, stays 41 on channel 0.
    if (program == drumKitProgram)
        return {rhythmChannel, standardKitInstrument};
    return {0, program};
}

// Picks the notes and timing that demonstrate a program. Single programs are matched first, then
// the range lists, and what is left gets the unshifted octave. No program stands in more than one
// place, so the order of the tests does not affect the result; a program added to two places would
// take the first.
TestNoteRun auditionRun(int16_t program)
{
    const int p = program;
    switch (p) {
    case 12:
        return {12, 15, 0.8f, 0.2f};
    case 30:
    case 31:
        return {12, 15, 0.6f, 0.2f};
    case 53:
        return {11, 14, 0.6f, 0.02f};
    case 102:
    case 103:
        return {12, 13, 2.0f, 0.2f};
    case 120:
        return {12, 12, 2.0f, 0.08f};
    case 123:
        return {12, 12, 5.0f, 0.08f};
    case 125:
        return {12, 12, 1.0f, 0.08f};
    case 126:
    case 127:
        return {12, 12, 4.0f, 0.08f};
    case 128:
        return {12, 16, 0.08f, 0.08f};
    default:
        break;
    }
    if (inSpans(p, {{7, 8},     {14, 17},   {22, 22},   {24, 29},   {42, 42},   {46, 46},  {54, 55},
                    {57, 57},   {60, 64},   {66, 66},   {69, 70},   {74, 74},   {76, 76},  {81, 101},
                    {104, 108}, {110, 110}, {112, 112}, {115, 115}, {117, 117}, {119, 119}}))
        return octaveRun(-1);
    if (inSpans(p, {{20, 21}, {43, 43}, {56, 56}, {58, 58}, {67, 67}, {71, 71}, {114, 114}, {122, 122}}))
        return octaveRun(-2);
    if (inSpans(p, {{32, 33}, {44, 44}, {48, 48}, {59, 59}, {68, 68}, {116, 116}}))
        return octaveRun(-3);
    // Program 34 lands here and gets -24 to -12; program 41 is in no list and gets 24 to 36.
    if (inSpans(p, {{34, 40}}))
        return octaveRun(-4);
    // The pianos, the bright percussion, the high strings and winds, and
    // anything else: the octave above middle C.
    return octaveRun(0);
}

// Builds the description without playing anything. The meaning of instrument depends on the mode:
// a program for the melodic audition, a percussion note for a single rhythm sound, and ignored for
// the drum kit. An unknown mode gives an audition with nothing to play.
Audition auditionFor(int16_t channel, int16_t instrument, int16_t mode)
{
    Audition a;
    a.channel = channel;
    switch (mode) {
    case auditionMelodic:
        a.instrument = instrument;
        a.run = auditionRun(instrument);
        break;
    case auditionRhythmSound:
        a.hits.push_back({instrument, drumTestCount});
        break;
    case auditionDrumKit:
        // One hit of each note, played in this order.
        for (int16_t note : {36, 63, 46, 75, 56, 58, 39})
            a.hits.push_back({note, 1});
        break;
    default:
        break;
    }
    return a;
}

bool playAudition(const Audition &audition)
{
    // Handlers run during the waits; a second click on Hear would play its
    // notes in among ours.
    if (auditionRunning)
        return false;
    // Set before the first message goes out. A return added between here and the reset would leave
    // the flag up and every later audition refused.
    auditionRunning = true;
    // Sent before the run so that its notes sound with the chosen instrument.
    if (audition.instrument)
        sendProgramChange(audition.channel, *audition.instrument, programChangeNow);
    if (audition.run) {
        const TestNoteRun &r = *audition.run;
        playTestNotes(r.first, r.last, r.secondsOn, r.secondsOff, audition.channel);
    }
    for (const DrumHits &h : audition.hits)
        playDrumTest(h.note, h.count);
    auditionRunning = false;
    return true;
}

bool auditionPlaying()
{
    return auditionRunning;
}

// The table is indexed by program, with element 0 unused, so dropping or inserting an entry would
// shift the picture of every program after it.
QString pictureFileName(int16_t program)
{
    // Programs sharing a picture stand together; programs without one are
    // left out and fall through to "nopic.gif".
    static const char *const files[drumKitProgram + 1] = {
        nullptr,        "piano.jpg",     "piano.jpg",     "elgrand.jpg",  "piano-up.jpg", "elecpvin.jpg",
        "piano-me.jpg", "harpsich.jpg",  "clavichd.jpg",  "celesta.jpg",  "glockens.jpg", "musicbox.jpg",
        "vibphone.jpg", "marimba.jpg",   "xylphone.jpg",  "tubbells.jpg", "dulcimer.jpg", "drawbars.jpg",
        "organper.jpg", "organ-rk.jpg",  "organ-ch.jpg",  "harmonum.jpg", "accordn.jpg",  "hrmonica.jpg",
        "bando.jpg",    "guitr-ja.jpg",  "guitr-cl.jpg",  "guitr-jz.jpg", "guitr-br.jpg", "guitr-mu.jpg",
        "guitr-el.jpg", "guitr-el.jpg",  "guitr-ha.jpg",  "guitr-ab.jpg", "guitr-eb.jpg", "guitr-pb.jpg",
        "guitr-fb.jpg", "guitr-sb.jpg",  "guitr-sb.jpg",  nullptr,        nullptr,        "violin.jpg",
        "viola.jpg",    "cello.jpg",     "bass-str.jpg",  "tremolo.jpg",  "pizzi.jpg",    "harp.jpg",
        "timpani.jpg",  "stringens.jpg", "stringens.jpg", nullptr,        nullptr,        "choir.jpg",
        "doo.jpg",      nullptr,         "orchhit.jpg",   "trumpet.jpg",  "trombone.jpg", "tuba.jpg",
        "trumpetm.jpg", "frhorn.jpg",    "brasssec.jpg",  nullptr,        nullptr,        "sax-sop.jpg",
        "sax-alto.jpg", "sax-tenr.jpg",  "sax-bari.jpg",  "oboe.jpg",     "enghorn.jpg",  "bassoon.jpg",
        "clarinet.jpg", "piccolo.jpg",   "flute.jpg",     "recorder.jpg", "panflute.jpg", "bottle.jpg",
        "shakuhac.jpg", "whistle.jpg",   "ocarina.jpg",   nullptr,        nullptr,        nullptr,
        nullptr,        nullptr,         nullptr,         nullptr,        nullptr,        nullptr,
        nullptr,        nullptr,         nullptr,         nullptr,        nullptr,        nullptr,
        nullptr,        nullptr,         nullptr,         nullptr,        nullptr,        nullptr,
        nullptr,        nullptr,         nullptr,         "sitar.jpg",    "banjo.jpg",    "shamisen.jpg",
        "koto.jpg",     "kalimba.jpg",   "bagpipes.jpg",  "fiddle.jpg",   "shanai.jpg",   "tinbells.jpg",
        "agogo.jpg",    "steeldrm.jpg",  "woodblok.jpg",  "taiko.jpg",    "toms.jpg",     "drumpad.jpg",
        "cymbal-1.jpg", "fret.jpg",      "breath.jpg",    "waves.jpg",    "bird.jpg",     "phone.jpg",
        "helicop.jpg",  "hands.jpg",     "gun.jpg",       "drumkit.jpg",
    };
    static_assert(std::size(files) == drumKitProgram + 1);
    // The range is tested before the table is read; a null entry then takes the fallback picture
    // too.
    if (program < 1 || program > drumKitProgram || !files[program])
        return QString::fromLatin1(fallbackPictureName);
    return QString::fromLatin1(files[program]);
}

// Has three outcomes: the picture's path and no message, the fallback's path with a message, or an
// empty path with a message when neither file exists. A program that has no picture of its own
// asks for the fallback by name, so finding it gives no message.
PictureChoice choosePicture(const QString &folder, int16_t program)
{
    PictureChoice choice;
    const QString name = pictureFileName(program);
    const QString path = inFolder(folder, name);
    if (QFileInfo::exists(path)) {
        choice.path = path;
        return choice;
    }
    choice.missingMessage = QStringLiteral("The picture file '%1' is missing.").arg(name);
    const QString fallback = inFolder(folder, QString::fromLatin1(fallbackPictureName));
    if (QFileInfo::exists(fallback))
        choice.path = fallback;
    return choice;
}

// Slots 1 to 3 hold the programs of the melodic tracks and slots 4 to 9 the rhythm sounds; a value
// below 1 is an empty slot. The result holds only texts and visibility flags for the caller to
// apply.
InstrumentsChosenTexts instrumentsChosenTexts(const InstrumentSlots &instSlots, bool isKanoluTune,
                                              int16_t occasion, bool backingNotRecorded)
{
    InstrumentsChosenTexts t;
    // The slots say nothing about a foreign tune, so they are not read, and the return also skips
    // the note about an unrecorded backing.
    if (!isKanoluTune) {
        t.unknownTune = true;
        t.heading = QStringLiteral("Instruments Chosen: ");
        t.chosen[1] = QStringLiteral("Unknown (tune not created in this program)");
        t.chosenShown[1] = true;
        return t;
    }

    const auto slotName = [&](size_t slot) {
        return instSlots[slot] < 1 ? QStringLiteral("None.") : instrumentName(instSlots[slot]) + u'.';
    };
    QStringList rhythm;
    // Empty slots are skipped rather than named, so slots 4 and 7 alone give two names joined by a
    // comma; with all six empty the text is "None."
    for (size_t slot = 4; slot <= 9; ++slot)
        if (instSlots[slot] > 0)
            rhythm << rhythmName(instSlots[slot]);
    const QString rhythmText =
        (rhythm.isEmpty() ? QStringLiteral("None") : rhythm.join(QStringLiteral(", "))) + u'.';

    // Track 2 or 3 alone is enough for the four-row form, even when track 1 is empty.
    t.severalTracks = instSlots[2] >= 1 || instSlots[3] >= 1;
    if (t.severalTracks) {
        t.heading = QStringLiteral("Instruments Chosen: ");
        t.rhythmSubHeading = QStringLiteral("(Rhythm) ");
        t.rhythmWidth = 4605;
        // All four rows are shown in this form, so an empty track or rhythm appears as "None."
        for (size_t row = 1; row <= 4; ++row)
            t.subHeadingShown[row] = t.chosenShown[row] = true;
        for (size_t track = 1; track <= 3; ++track)
            t.chosen[track] = slotName(track);
        t.chosen[4] = rhythmText;
    } else {
        t.heading = QStringLiteral("Instrument Chosen: ");
        t.chosen[1] = slotName(1);
        t.chosenShown[1] = true;
        t.rhythmSubHeading = QStringLiteral("Rhythm Instrument(s): ");
        t.rhythmWidth = 5505;
        // With a single track the rhythm row appears only when there is a sound to name, and its
        // "None." is never used.
        if (!rhythm.isEmpty()) {
            t.subHeadingShown[4] = t.chosenShown[4] = true;
            t.chosen[4] = rhythmText;
        }
    }
    t.notRecordedShown = occasion == chosenRecordingStarts && backingNotRecorded;
    return t;
}

bool instrumentTypeKeyPasses(QChar c)
{
    // Raising the case first lets 'b' pass as well as 'B'.
    const char16_t u = c.toUpper().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'E');
}

bool instrumentNameKeyPasses(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
}

bool playRateKeyPasses(QChar c)
{
    const char16_t u = c.unicode();
    // N reaches the "Normal Speed" item; the other items begin with a digit. Both cases are listed
    // because the character is compared as typed.
    return (u >= u'0' && u <= u'9') || u == u'N' || u == u'n';
}

int nextEntryStartingWith(const QStringList &texts, int current, QChar c)
{
    const auto n = static_cast<int>(texts.size());
    if (n == 0)
        return -1;
    // The search starts after the current row, so repeating a key steps through the matches. With
    // no valid current row it starts at the top.
    const int start = (current < 0 || current >= n) ? 0 : current + 1;
    for (int i = 0; i < n; ++i) {
        // Wraps past the end: with 5 rows and current 3 the order is 4, 0, 1, 2, 3. The current
        // row comes last, so a lone match is found again.
        const int row = (start + i) % n;
        const QString &text = texts.at(row);
        if (!text.isEmpty() && text.at(0).toCaseFolded() == c.toCaseFolded())
            return row;
    }
    return -1;
}

} // namespace kanolu
