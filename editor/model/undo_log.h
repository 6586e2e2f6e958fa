#pragma once
// The note editor's undo log: a text file of numbered actions, each a
// quoted header line ("StartAction=n~"), a type line (type, "title") and
// one record line per change, every line ended by CR LF. Records carry the
// value before and after, so an action can be replayed either way.
//
// The file is private to one open editor: a uniquely named file that only
// this user can read, in the user's runtime folder (the temp folder when
// there is none), made when the editor opens and removed when it closes.
// The log remembers where each action starts, so reading one action is a
// seek and a short read however long the log grows. An action is read
// whole and checked before the editor applies any of it: a log that was
// cut short or changed gives an error, never half an action.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace kanolu
{

// The actions the log records, by their type number in the file.
enum UndoActionType : int {
    actionStartTime = 1,
    actionEndTime = 2,
    actionPitch = 3,
    actionVolume = 4,
    actionInstrument = 5,
    actionPlaybackRate = 6,
    actionDelete = 7,
    actionInsert = 8,
    actionMove = 9,
    actionLineUp = 10,
    actionAddSpaceStart = 11,
    actionAddSpaceInside = 12,
    actionAddSpaceEnd = 13,
    actionCopyToLine = 14,
    actionMoveToLine = 15,
    actionRemoveSpaceStart = 16,
    actionRemoveSpaceEnd = 17,
};

inline constexpr int firstUndoActionType = actionStartTime;
inline constexpr int lastUndoActionType = actionRemoveSpaceEnd;

// The title an action of type 1..17 is shown with; empty for any other.
QString undoActionTitle(int type);

// Whether replaying an action of the type leaves the notes it changed
// selected: the edits of selected notes and the moves to the position line.
bool undoActionSelectsNotes(int type);

// A Single as the log writes it: the fewest digits that read back as the
// same Single, "." as the point whatever the locale, no trailing zeros, no
// exponent: 2.5, 3, 0.25, 0.33333334.
QString formatUndoSingle(float value);

enum class UndoRecordKind : uint8_t {
    noteChange, // 10 items
    instChange, // 3 Integers: slot, old, new
    twoInts,
    twoSingles,
    // An instrument change holds, after its instChange, one record for
    // each line of its track it rewrote, its tag telling what it did there.
    programLine, // "program",track,line,old program,new program
    lineLeftOut, // "left out",track,line: a program change or bank select
};

struct UndoNoteChange {
    int track = 0;
    int noteIdx = 0;
    float oldStart = 0, oldEnd = 0;
    int oldNote = 0, oldVolume = 0;
    float newStart = 0, newEnd = 0;
    int newNote = 0, newVolume = 0;
};

struct UndoInstChange {
    int slot = 0;
    int oldInst = 0;
    int newInst = 0;
};

// One of a track's lines that are not notes, by its number among them (as
// NoteModel::otherEvent numbers it).
struct UndoTrackLine {
    int track = 0;
    int line = 0;
};

// A program change of the track's channel given the program of the track's
// new instrument.
struct UndoProgramLine {
    UndoTrackLine at;
    int oldProgram = 0;
    int newProgram = 0;
};

struct UndoRecord {
    UndoRecordKind kind = UndoRecordKind::twoInts;
    UndoNoteChange note;            // noteChange
    UndoInstChange inst;            // instChange
    UndoProgramLine program;        // programLine
    UndoTrackLine leftOut;          // lineLeftOut: its undo puts the line back as it was
    std::array<int, 2> ints{};      // twoInts
    std::array<float, 2> singles{}; // twoSingles
};

struct UndoAction {
    long number = 0;
    int type = 0;
    QString title;
    std::vector<UndoRecord> records;
};

// What records an action of a type holds, in order: space added at the
// start or inside, or removed from the start, holds a two-Singles record of
// the length change, then note changes.
bool undoTypeHasLengthRecord(int type);
// The kind every other record of the type is; for an instrument change,
// the kind of its first record (its line records follow).
UndoRecordKind undoRecordKindOf(int type);

// Whether every value of an action lies where the editor's edits keep it:
// pitches 0..127, velocities 1..127, instruments -1..129, programs 0..127,
// note times finite and from 0 to latestTime, and the amounts of a length
// change finite, no more than latestTime, and of the sign its type gives
// (added space and space removed from the start positive, a shortened end
// negative). False with the first value out of place named; nothing of such
// an action may be applied, since a log written by this editor never holds
// one.
bool undoValuesInRange(const UndoAction &action, float latestTime, QString &why);

class UndoLog
{
public:
    UndoLog();
    ~UndoLog();
    UndoLog(const UndoLog &) = delete;
    UndoLog &operator=(const UndoLog &) = delete;

    // Makes a new, empty log in folder, or, when folder is empty, in the
    // user's runtime folder (else the temp folder), giving up any log held
    // so far. False with the reason when it cannot be made.
    bool create(QString &error, const QString &folder = {});
    // Closes the log and deletes its file.
    void remove();
    bool isOpen() const;
    QString filePath() const;
    // Actions numbered 1 up to this have been started.
    long actionCount() const { return static_cast<long>(m_actions.size()); }

    // Starts action `number` (the next one: actionCount() + 1) with its
    // header and type lines. The action counts even when its lines could
    // not be written; it then reads as missing, or as damaged when a line
    // of it is missing.
    bool startAction(long number, int type, const QString &title, QString &error);
    bool writeNoteChange(const UndoNoteChange &c, QString &error);
    bool writeInstChange(int slot, int oldInst, int newInst, QString &error);
    bool writeProgramLine(const UndoProgramLine &p, QString &error);
    bool writeLineLeftOut(const UndoTrackLine &l, QString &error);
    bool writeInts(int value1, int value2, QString &error);
    bool writeSingles(float value1, float value2, QString &error);
    // Gives up the actions after `keep`: the file ends just before the
    // header of action keep + 1.
    bool cutAfter(long keep, QString &error);

    // The title on action n's type line; empty when the log does not hold
    // the action (error stays empty) or cannot be read (error says why).
    QString title(long number, QString &error) const;
    // Reads action n whole and checks every line of it against its type.
    // False with the reason when the action is missing, cut short, or has a
    // line that does not fit.
    bool readAction(long number, UndoAction &action, QString &error) const;

    // Splits one line of the log into its items (at most 11); quoted items
    // keep their quotes. False when a quote is left open.
    static bool splitLine(const QString &line, QStringList &items);
    // The strict readers of one item: digits with an optional minus sign;
    // a decimal number with "." as the point (".25" and "0.25" alike).
    static bool parseInteger(const QString &item, int &value);
    static bool parseSingle(const QString &item, float &value);

private:
    bool appendLine(const QString &line, QString &error);
    bool readBytes(qint64 from, qint64 count, QByteArray &out, QString &error) const;

    std::unique_ptr<QTemporaryFile> m_file;
    // Each action (n at n - 1): where its header starts, and whether every
    // line of it reached the file.
    struct ActionSpan {
        qint64 start = 0;
        bool whole = true;
    };
    std::vector<ActionSpan> m_actions;
    // The length the log has after the last line written.
    qint64 m_end = 0;
};

} // namespace kanolu
