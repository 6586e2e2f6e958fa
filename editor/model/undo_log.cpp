/*
 * Writes undo actions as lines of text to a private temporary file and reads them back, refusing
 * whatever does not fit. create comes first, then startAction, which notes the offset where the
 * action begins, then the write methods for its records; their lines pass through appendLine,
 * which moves m_end on. readAction and title go the other way: the offsets in m_actions and m_end
 * bound an action's bytes, readBytes fetches them, and splitItems, typeLine and parseRecord take
 * them apart. undoValuesInRange is a step of its own that readAction does not call.
 */
#include "editor/model/undo_log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <charconv>
#include <cmath>
#include <optional>

namespace kanolu
{

namespace
{

// Indexed by type number. The empty entry 0 keeps the title of type n at index n, so the order
// must follow UndoActionType.
const std::array<const char *, 18> actionTitles{
    "",
    "Change Start Time",
    "Change End Time",
    "Change Pitch",
    "Change Volume",
    "Change Instrument",
    "Change Playback Rate",
    "Delete Note(s)",
    "Insert Note",
    "Move Note(s)",
    "Line up Notes",
    "Add Space to Start",
    "Add Space Inside Tune",
    "Add Space to End",
    "Copy Notes to Mouse Pos.",
    "Move Notes to Mouse Pos.",
    "Remove Space from Start",
    "Remove Space from End",
};

// The file is not opened in text mode, so these two bytes land as given and m_end, which counts
// them, agrees with the file's length.
const QByteArray lineEnd = QByteArrayLiteral("\r\n");
// readAction also looks for this text inside record lines, where it can only mean that another
// action's header has got in.
const QString headerMark = QStringLiteral("StartAction=");
// The tags of an instrument change's line records, quotes and all.
const QByteArray programTag = QByteArrayLiteral("\"program\"");
const QByteArray leftOutTag = QByteArrayLiteral("\"left out\"");

// Both the writer and the readers build the header here, and the readers compare it byte for byte,
// so "07" does not pass for action 7.
QString headerLine(long number)
{
    return u'"' + headerMark + QString::number(number) + QStringLiteral("~\"");
}

// The folder for the log: the user's own runtime folder, which only the
// user can enter, else the temp folder.
QString logFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A runtime folder that is named but missing or closed to writing is passed over, as the log
    // file could not be made there.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return runtime;
    return QDir::tempPath();
}

// The tag counts as an item: a programLine is tag, track, line, old and new program, hence 5.
int itemsOf(UndoRecordKind kind)
{
    switch (kind) {
    case UndoRecordKind::noteChange:
        return 10;
    case UndoRecordKind::instChange:
        return 3;
    case UndoRecordKind::programLine:
        return 5;
    case UndoRecordKind::lineLeftOut:
        return 3;
    case UndoRecordKind::twoInts:
    case UndoRecordKind::twoSingles:
        return 2;
    }
    // Reached only by a value outside the enum. splitItems counts at least one item even in an
    // empty line, so a wanted count of 0 fits no line.
    return 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A line's items, at most one more than any record holds.
struct LineItems {
    // These are views into the bytes of the line, not copies, so those bytes must outlive them.
    std::array<QByteArrayView, 11> item{};
    // Goes on counting when the eleven slots are full, so a line of 12 items shows as 12 and is
    // not taken for one of 11.
    int count = 0;
};

// Splits a line at its commas; a quoted item runs to its closing quote
// and keeps its quotes. False when a quote is left open or text follows
// a closing quote.
bool splitItems(QByteArrayView line, LineItems &out)
{
    out.count = 0;
    qsizetype from = 0;
    const qsizetype n = line.size();
    while (true) {
        qsizetype to = from;
        if (to < n && line[to] == '"') {
            const qsizetype close = line.indexOf('"', to + 1);
            if (close < 0)
                return false;
            // Only a comma or the line's end may follow the closing quote. There is no escape for
            // a quote inside an item: a doubled one is refused here too.
            to = close + 1;
            if (to < n && line[to] != ',')
                return false;
        } else {
            while (to < n && line[to] != ',')
                ++to;
        }
        if (out.count < static_cast<int>(out.item.size()))
            out.item[static_cast<size_t>(out.count)] = line.sliced(from, to - from);
        ++out.count;
        // The end is tested after the item is counted, and a comma always leads on to one more
        // item. An empty line thus gives one empty item, and "1," gives two, the second empty.
        if (to >= n)
            return true;
        from = to + 1;
    }
}

bool integerItem(QByteArrayView item, int &value)
{
    qsizetype i = item.startsWith('-') ? 1 : 0;
    // A lone minus sign has no digits left and is refused. At most nine digits are let through,
    // leading zeros included, so v can reach 999999999 at most and never overflows an int.
    if (i == item.size() || item.size() - i > 9)
        return false;
    int v = 0;
    for (qsizetype k = i; k < item.size(); ++k) {
        if (!isDigit(item[k]))
            return false;
        v = v * 10 + (item[k] - '0');
    }
    value = i ? -v : v;
    return true;
}

bool singleItem(QByteArrayView item, float &value)
{
    // The form is checked by hand first because from_chars would also take words such as "inf" and
    // "nan". This scan lets "-.5", "5." and "1e-3" through and refuses ".", "1e" and "+1".
    qsizetype i = item.startsWith('-') ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < item.size(); ++i) {
        const char c = item[i];
        if (isDigit(c)) {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < item.size()) {
        // An exponent, as other writers of Singles put it: E+05, e-3.
        if (item[i] != 'e' && item[i] != 'E')
            return false;
        ++i;
        if (i < item.size() && (item[i] == '+' || item[i] == '-'))
            ++i;
        if (i == item.size())
            return false;
        for (; i < item.size(); ++i) {
            if (!isDigit(item[i]))
                return false;
        }
    }
    // from_chars reads "." as the point whatever the locale.
    float v = 0;
    // A number too large for a Single, such as 1e99, comes back as an error code. The end pointer
    // must be the item's end, so that no tail is silently dropped. value is set only after both
    // tests, so a refused item leaves it as it was.
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    if (ec != std::errc() || end != item.data() + item.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString describe(QByteArrayView item)
{
    const QString text = QString::fromUtf8(item);
    // The item may come from a damaged line and be of any length, so a message shows no more than
    // its first 20 characters.
    return text.size() > 20 ? text.left(20) + QStringLiteral("...") : text;
}

// Reads one record line by the kind its action gives it, or, for a line
// record of an instrument change (no kind given), by its tag, checking
// every item and what it names.
bool parseRecord(QByteArrayView line, std::optional<UndoRecordKind> given, int type, UndoRecord &record,
                 QString &why)
{
    LineItems items;
    if (!splitItems(line, items)) {
        why = QStringLiteral("a quote is left open");
        return false;
    }
    UndoRecordKind kind{};
    if (given) {
        kind = *given;
    } else if (items.item[0] == programTag) {
        kind = UndoRecordKind::programLine;
    } else if (items.item[0] == leftOutTag) {
        kind = UndoRecordKind::lineLeftOut;
    } else {
        why = QStringLiteral("it tells no change of a line (%1)").arg(describe(items.item[0]));
        return false;
    }
    record.kind = kind;
    // The count is settled before any item is read by its place, so the fixed indexes below all
    // lie within what the line gave.
    const int want = itemsOf(kind);
    if (items.count != want) {
        why = QStringLiteral("it has %1 items where %2 belong").arg(items.count).arg(want);
        return false;
    }
    // The three readers that follow return false with why set, which lets the cases below chain
    // them with &&. Items are indexed from 0 but numbered from 1 in the message.
    const auto integer = [&](int i, int &value) {
        if (integerItem(items.item[static_cast<size_t>(i)], value))
            return true;
        why = QStringLiteral("item %1 (%2) is not a whole number")
                  .arg(i + 1)
                  .arg(describe(items.item[static_cast<size_t>(i)]));
        return false;
    };
    const auto single = [&](int i, float &value) {
        if (singleItem(items.item[static_cast<size_t>(i)], value))
            return true;
        why = QStringLiteral("item %1 (%2) is not a number")
                  .arg(i + 1)
                  .arg(describe(items.item[static_cast<size_t>(i)]));
        return false;
    };
    // Whether the tune really has a note of that number is not known here; only the track, 1 to 4,
    // and a number from 1 up are asked for.
    const auto note = [&](int track, int index) {
        if (track >= 1 && track <= 4 && index >= 1)
            return true;
        why = QStringLiteral("it names no note (track %1, note %2)").arg(track).arg(index);
        return false;
    };
    // Only the melodic tracks' lines are rewritten.
    const auto trackLine = [&](const UndoTrackLine &l) {
        if (l.track >= 1 && l.track <= 3 && l.line >= 1)
            return true;
        why = QStringLiteral("it names no line (track %1, line %2)").arg(l.track).arg(l.line);
        return false;
    };
    switch (kind) {
    case UndoRecordKind::noteChange: {
        UndoNoteChange &c = record.note;
        // The chain runs from left to right and stops at the first bad item, so why names that
        // one. note stands last because it looks at the track and index the first two calls
        // stored.
        return integer(0, c.track) && integer(1, c.noteIdx) && single(2, c.oldStart) && single(3, c.oldEnd) &&
               integer(4, c.oldNote) && integer(5, c.oldVolume) && single(6, c.newStart) &&
               single(7, c.newEnd) && integer(8, c.newNote) && integer(9, c.newVolume) &&
               note(c.track, c.noteIdx);
    }
    case UndoRecordKind::instChange: {
        UndoInstChange &c = record.inst;
        if (!integer(0, c.slot) || !integer(1, c.oldInst) || !integer(2, c.newInst))
            return false;
        // Only the slot is judged here; the range of the two instruments is left to
        // undoValuesInRange, as are the programs of a programLine.
        if (c.slot < 1 || c.slot > 9) {
            why = QStringLiteral("it names no instrument slot (%1)").arg(c.slot);
            return false;
        }
        return true;
    }
    case UndoRecordKind::programLine: {
        UndoProgramLine &p = record.program;
        return integer(1, p.at.track) && integer(2, p.at.line) && integer(3, p.oldProgram) &&
               integer(4, p.newProgram) && trackLine(p.at);
    }
    case UndoRecordKind::lineLeftOut:
        return integer(1, record.leftOut.track) && integer(2, record.leftOut.line) &&
               trackLine(record.leftOut);
    case UndoRecordKind::twoInts:
        if (!integer(0, record.ints[0]) || !integer(1, record.ints[1]))
            return false;
        // Two whole numbers are either an old and a new rate or a track and a note, and only the
        // type tells which. "-5,10" is a good pair for actionPlaybackRate, but for actionDelete it
        // would name track -5 and is refused.
        if (type == actionPlaybackRate) {
            for (int i = 0; i < 2; ++i) {
                if (record.ints[static_cast<size_t>(i)] < -20 || record.ints[static_cast<size_t>(i)] > 20) {
                    why = QStringLiteral("it holds no playback rate (%1)")
                              .arg(record.ints[static_cast<size_t>(i)]);
                    return false;
                }
            }
            return true;
        }
        return note(record.ints[0], record.ints[1]);
    case UndoRecordKind::twoSingles:
        return single(0, record.singles[0]) && single(1, record.singles[1]);
    }
    return false;
}

} // namespace

QString undoActionTitle(int type)
{
    if (type < firstUndoActionType || type > lastUndoActionType)
        return {};
    return QString::fromLatin1(actionTitles[static_cast<size_t>(type)]);
}

bool undoActionSelectsNotes(int type)
{
    switch (type) {
    case actionStartTime:
    case actionEndTime:
    case actionPitch:
    case actionVolume:
    case actionMove:
    case actionLineUp:
    case actionMoveToLine:
        return true;
    default:
        return false;
    }
}

QString formatUndoSingle(float value)
{
    // Minus zero equals 0, so it is written without its sign. Infinity and NaN become 0 as well,
    // since singleItem would refuse their text and the whole action with it.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // The fewest digits that read back as the same Single: an undo or a redo
    // must give back the very times an edit made, or a saved time could
    // round the other way (5.675 for 5.6749997). The fixed form has no
    // exponent and no trailing zeros.
    std::array<char, 64> buf{};
    // The longest fixed form belongs to tiny negative Singles and takes about fifty characters, so
    // the buffer holds any value and the error code needs no look.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(buf.data(), r.ptr - buf.data());
}

// actionAddSpaceEnd and actionRemoveSpaceEnd hold two Singles as well but are not listed:
// undoRecordKindOf already gives that kind for all their records, and no note changes follow.
bool undoTypeHasLengthRecord(int type)
{
    return type == actionAddSpaceStart || type == actionAddSpaceInside || type == actionRemoveSpaceStart;
}

bool undoValuesInRange(const UndoAction &action, float latestTime, QString &why)
{
    const auto inRange = [&why](const char *what, double value, double low, double high) {
        if (std::isfinite(value) && value >= low && value <= high)
            return true;
        why = QStringLiteral("%1 %2 is out of range").arg(QLatin1String(what)).arg(value);
        return false;
    };
    // The limits are doubles because one lambda checks both ints and Singles, and a double holds
    // either exactly.
    const double latest = latestTime;
    // Turns the allowed span round for a shortened end. With latestTime 100, an amount of -2.5
    // passes for actionRemoveSpaceEnd (-100 to 0) and 2.5 does not; for the other types it is the
    // reverse (0 to 100). Zero passes in both.
    const bool amountNegative = action.type == actionRemoveSpaceEnd;
    for (const UndoRecord &r : action.records) {
        switch (r.kind) {
        case UndoRecordKind::noteChange: {
            const UndoNoteChange &c = r.note;
            if (!inRange("a pitch of", c.oldNote, 0, 127) || !inRange("a pitch of", c.newNote, 0, 127) ||
                !inRange("a velocity of", c.oldVolume, 1, 127) ||
                !inRange("a velocity of", c.newVolume, 1, 127))
                return false;
            for (const float t : {c.oldStart, c.oldEnd, c.newStart, c.newEnd})
                if (!inRange("a time of", t, 0, latest))
                    return false;
            break;
        }
        case UndoRecordKind::instChange:
            if (!inRange("an instrument of", r.inst.oldInst, -1, 129) ||
                !inRange("an instrument of", r.inst.newInst, -1, 129))
                return false;
            break;
        case UndoRecordKind::programLine:
            if (!inRange("a program of", r.program.oldProgram, 0, 127) ||
                !inRange("a program of", r.program.newProgram, 0, 127))
                return false;
            break;
        case UndoRecordKind::lineLeftOut:
            // The line is named as the log is read; it keeps its own values.
            break;
        case UndoRecordKind::twoInts:
            // Notes and playback rates are checked as the log is read.
            break;
        case UndoRecordKind::twoSingles:
            if (!inRange("a time of", r.singles[0], 0, latest) ||
                !inRange("an amount of", r.singles[1], amountNegative ? -latest : 0,
                         amountNegative ? 0 : latest))
                return false;
            break;
        }
    }
    return true;
}

// The default also answers for unknown types, so a type must be checked first, as typeLine does
// for readAction. For types with a length record it gives the kind of the records after that one.
UndoRecordKind undoRecordKindOf(int type)
{
    switch (type) {
    case actionInstrument:
        return UndoRecordKind::instChange;
    case actionPlaybackRate:
    case actionDelete:
    case actionInsert:
    case actionCopyToLine:
        return UndoRecordKind::twoInts;
    case actionAddSpaceEnd:
    case actionRemoveSpaceEnd:
        return UndoRecordKind::twoSingles;
    default:
        return UndoRecordKind::noteChange;
    }
}

UndoLog::UndoLog() = default;

UndoLog::~UndoLog()
{
    remove();
}

// The old log is given up before the new one is tried, so a failure leaves no log at all: isOpen
// is false and actionCount is 0.
bool UndoLog::create(QString &error, const QString &folder)
{
    remove();
    const QString dir = folder.isEmpty() ? logFolder() : folder;
    // Held in a local until it is open, so that m_file never owns a file that could not be opened.
    // Qt puts a unique text in place of the XXXXXX.
    auto file =
        std::make_unique<QTemporaryFile>(QDir(dir).filePath(QStringLiteral("kanolu-undo-XXXXXX.txt")));
    file->setAutoRemove(true);
    // Unbuffered: a line a full disk refuses must not wait in a buffer and
    // land later, among or over the lines written after it.
    if (!static_cast<QFile &>(*file).open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        error = file->errorString();
        return false;
    }
    // QTemporaryFile already makes it so; said here because the log holds
    // the user's tune and no one else is to read it.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_file = std::move(file);
    m_actions.clear();
    m_end = 0;
    return true;
}

// With no file held, only the list and m_end are cleared, so create and the destructor can call it
// in any state. The offsets in m_actions mean nothing without the file they point into and must go
// with it.
void UndoLog::remove()
{
    if (m_file) {
        m_file->close();
        m_file->remove();
        m_file.reset();
    }
    m_actions.clear();
    m_end = 0;
}

bool UndoLog::isOpen() const
{
    return m_file && m_file->isOpen();
}

QString UndoLog::filePath() const
{
    return m_file ? m_file->fileName() : QString();
}

// The log's only way to write. A line belongs to the last entry of m_actions, so startAction has
// to push the action before it writes the header.
bool UndoLog::appendLine(const QString &line, QString &error)
{
    // A line that does not reach the file whole leaves its action short of
    // it: that action can no longer be replayed.
    const auto notWritten = [this] {
        if (!m_actions.empty())
            m_actions.back().whole = false;
        return false;
    };
    if (!isOpen()) {
        error = QStringLiteral("The Undo/Redo list is not open.");
        return notWritten();
    }
    const QByteArray bytes = line.toUtf8() + lineEnd;
    // Reads move the position; lines always go at the end.
    bool written = m_file->pos() == m_end || m_file->seek(m_end);
    // A write cut short is tried on for the rest, which says why it fails.
    for (qint64 done = 0; written && done < bytes.size();) {
        // If 12 bytes of a 30-byte line go out, the next round offers the other 18. A result of 0
        // or -1 ends the loop with written false, and max keeps the -1 from being taken off done.
        const qint64 n = m_file->write(bytes.constData() + done, bytes.size() - done);
        written = n > 0;
        done += std::max<qint64>(n, 0);
    }
    if (!written) {
        // Taken before the resize below, which may fail in turn and put its own error in place of
        // the one that matters.
        error = m_file->errorString();
        // The part that did reach the file is taken out again, so that the
        // file holds whole lines and the next action starts on a line of
        // its own.
        if (!m_file->resize(m_end))
            m_end = m_file->size();
        // If the part written could not be cut off, m_end now lies behind it. It then falls within
        // this action, which is marked as not whole, and the next action starts after it.
        return notWritten();
    }
    m_end += bytes.size();
    return true;
}

// The title goes between the quotes as it is, so it must hold no quote and no line break, and the
// type must be one of 1 to 17; otherwise typeLine refuses the line when the action is read.
bool UndoLog::startAction(long number, int type, const QString &title, QString &error)
{
    if (number < 1)
        number = 1;
    // A number already in use replaces that action and those after it. With 6 actions held,
    // starting number 4 keeps 3 and drops 4 to 6, as when an edit follows some undos.
    if (actionCount() >= number && !cutAfter(number - 1, error))
        return false;
    // Numbers skipped by the caller hold nothing.
    while (actionCount() < number - 1)
        m_actions.push_back({m_end});
    // The start is noted before anything is written. Skipped numbers share it: with 2 actions
    // held, starting number 5 gives 3, 4 and 5 the same start, so 3 and 4 span no bytes and read
    // as never written.
    m_actions.push_back({m_end});
    // After a failed header the type line is not tried. The action then spans no bytes and reads
    // as never written, while a failure of the type line alone leaves a header and an action
    // marked as not whole.
    return appendLine(headerLine(number), error) &&
           appendLine(QString::number(type) + QStringLiteral(",\"") + title + u'"', error);
}

// The order of the ten items is the one parseRecord reads them in, so the two must change
// together. The times go through formatUndoSingle to come back bit for bit.
bool UndoLog::writeNoteChange(const UndoNoteChange &c, QString &error)
{
    const QChar comma = u',';
    const QString line = QString::number(c.track) + comma + QString::number(c.noteIdx) + comma +
                         formatUndoSingle(c.oldStart) + comma + formatUndoSingle(c.oldEnd) + comma +
                         QString::number(c.oldNote) + comma + QString::number(c.oldVolume) + comma +
                         formatUndoSingle(c.newStart) + comma + formatUndoSingle(c.newEnd) + comma +
                         QString::number(c.newNote) + comma + QString::number(c.newVolume);
    return appendLine(line, error);
}

// Must be the first record of its action: readAction reads that place as an instChange without a
// tag and expects a tag on each record after it.
bool UndoLog::writeInstChange(int slot, int oldInst, int newInst, QString &error)
{
    return appendLine(
        QString::number(slot) + u',' + QString::number(oldInst) + u',' + QString::number(newInst), error);
}

// The tag at the front is what tells this line from a lineLeftOut, since either may follow an
// instrument change in any order.
bool UndoLog::writeProgramLine(const UndoProgramLine &p, QString &error)
{
    const QChar comma = u',';
    return appendLine(QString::fromLatin1(programTag) + comma + QString::number(p.at.track) + comma +
                          QString::number(p.at.line) + comma + QString::number(p.oldProgram) + comma +
                          QString::number(p.newProgram),
                      error);
}

bool UndoLog::writeLineLeftOut(const UndoTrackLine &l, QString &error)
{
    return appendLine(QString::fromLatin1(leftOutTag) + u',' + QString::number(l.track) + u',' +
                          QString::number(l.line),
                      error);
}

// The write methods do not check that a record suits the type of the action begun. A wrong kind is
// written all the same and only comes to light when readAction refuses the action.
bool UndoLog::writeInts(int value1, int value2, QString &error)
{
    return appendLine(QString::number(value1) + u',' + QString::number(value2), error);
}

bool UndoLog::writeSingles(float value1, float value2, QString &error)
{
    return appendLine(formatUndoSingle(value1) + u',' + formatUndoSingle(value2), error);
}

bool UndoLog::cutAfter(long keep, QString &error)
{
    if (keep < 0)
        keep = 0;
    if (keep >= actionCount())
        return true;
    // Entry keep is action keep + 1, the first to go, and its start is where the file must end. It
    // has to be read before the list shrinks.
    const qint64 cut = m_actions[static_cast<size_t>(keep)].start;
    // The entries go before the file is touched, so the actions are given up even when the cut
    // itself fails.
    m_actions.resize(static_cast<size_t>(keep));
    if (!isOpen()) {
        error = QStringLiteral("The Undo/Redo list is not open.");
        return false;
    }
    if (!m_file->resize(cut)) {
        // The bytes that could not be cut stay in the file. m_end takes its real length, so that
        // later lines go behind them and readAction's comparison of lengths still holds.
        error = m_file->errorString();
        m_end = m_file->size();
        return false;
    }
    m_end = cut;
    return true;
}

// Although const, this moves the file's position. appendLine therefore compares the position with
// m_end and seeks before it writes.
bool UndoLog::readBytes(qint64 from, qint64 count, QByteArray &out, QString &error) const
{
    if (!isOpen()) {
        error = QStringLiteral("The Undo/Redo list is not open.");
        return false;
    }
    if (!m_file->seek(from)) {
        error = m_file->errorString();
        return false;
    }
    out = m_file->read(count);
    // read gives fewer bytes at the end of the file or on an error; a part is never passed on as
    // if it were the whole.
    if (out.size() != count) {
        error = QStringLiteral("The Undo/Redo list has been cut short.");
        return false;
    }
    return true;
}

namespace
{

// The type and title of a type line: 9,"Move Note(s)".
bool typeLine(QByteArrayView line, int &type, QString &title)
{
    LineItems items;
    // The type is checked against its limits here, so the callers may use it to choose record
    // kinds without asking again.
    if (!splitItems(line, items) || items.count != 2 || !integerItem(items.item[0], type) ||
        type < firstUndoActionType || type > lastUndoActionType)
        return false;
    const QByteArrayView quoted = items.item[1];
    // splitItems also accepts an item without quotes, so a title that lacks them has to be caught
    // here before its first and last characters are taken off.
    if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"'))
        return false;
    title = QString::fromUtf8(quoted.sliced(1, quoted.size() - 2));
    return true;
}

} // namespace

// Looks only at the first two lines, not at the records, the whole flag or the file's length. It
// can therefore give a title for an action that readAction refuses.
QString UndoLog::title(long number, QString &error) const
{
    error.clear();
    if (number < 1 || number > actionCount())
        return {};
    const qint64 start = m_actions[static_cast<size_t>(number - 1)].start;
    // An action ends where the next one starts, and the last one ends at m_end; no length is
    // stored.
    const qint64 end = number < actionCount() ? m_actions[static_cast<size_t>(number)].start : m_end;
    if (end <= start)
        return {}; // its header was never written
    // The header and the type line are short; the title is near the start.
    QByteArray bytes;
    if (!readBytes(start, std::min<qint64>(end - start, 96), bytes, error))
        return {};
    const QByteArray header = headerLine(number).toUtf8() + lineEnd;
    // The search starts behind the header so as not to find the header's own line end. For action
    // 7 the header takes 18 bytes; if 9,"Move Note(s)" follows, typeEnd is 34 and the 16 bytes
    // between are the type line.
    const qsizetype typeEnd = bytes.indexOf(lineEnd, header.size());
    int type = 0;
    QString title;
    if (!bytes.startsWith(header) || typeEnd < 0 ||
        !typeLine(QByteArrayView(bytes).sliced(header.size(), typeEnd - header.size()), type, title)) {
        error = QStringLiteral("Action %1 of the Undo/Redo list is damaged.").arg(number);
        return {};
    }
    return title;
}

bool UndoLog::readAction(long number, UndoAction &action, QString &error) const
{
    // Cleared at once, so that a failure on the way never leaves the caller with records of an
    // action read earlier.
    action = UndoAction{};
    action.number = number;
    if (number < 1 || number > actionCount()) {
        error = QStringLiteral("The Undo/Redo list holds no action %1.").arg(number);
        return false;
    }
    const qint64 start = m_actions[static_cast<size_t>(number - 1)].start;
    const qint64 end = number < actionCount() ? m_actions[static_cast<size_t>(number)].start : m_end;
    if (end <= start) {
        error = QStringLiteral("Action %1 was never written to the Undo/Redo list.").arg(number);
        return false;
    }
    // The flag is needed because the text cannot show this: a line that failed was taken out
    // again, and the lines left may look like a complete action with one change fewer.
    if (!m_actions[static_cast<size_t>(number - 1)].whole) {
        error =
            QStringLiteral("Action %1 of the Undo/Redo list is damaged (a line of it could not be written).")
                .arg(number);
        return false;
    }
    if (!isOpen()) {
        error = QStringLiteral("The Undo/Redo list is not open.");
        return false;
    }
    // Only this editor writes the log: a length other than the one it wrote
    // means lines were lost or added, and no offset can be trusted.
    const qint64 size = m_file->size();
    if (size != m_end) {
        error = size < m_end ? QStringLiteral("The Undo/Redo list has been cut short.")
                             : QStringLiteral("The Undo/Redo list holds lines it was not given.");
        return false;
    }
    QByteArray bytes;
    if (!readBytes(start, end - start, bytes, error))
        return false;
    const auto damaged = [&](int line, const QString &why) {
        // Nothing of a damaged action is handed out.
        action = UndoAction{};
        action.number = number;
        error = QStringLiteral("Action %1 of the Undo/Redo list is damaged (line %2: %3).")
                    .arg(number)
                    .arg(line)
                    .arg(why);
        return false;
    };
    // The line number is that of the unfinished last line: three line ends mean it is the fourth.
    // The loop below relies on this test, as it expects indexOf to find an end for every line.
    if (!bytes.endsWith(lineEnd))
        return damaged(static_cast<int>(bytes.count('\n')) + 1, QStringLiteral("it is cut short"));
    std::vector<QByteArrayView> lines;
    lines.reserve(64);
    for (qsizetype from = 0; from < bytes.size();) {
        const qsizetype to = bytes.indexOf(lineEnd, from);
        lines.push_back(QByteArrayView(bytes).sliced(from, to - from));
        from = to + lineEnd.size();
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // The split goes by CR and LF together, so a lone one of either would stay within a line
        // and could end up in the title.
        if (lines[i].contains('\r') || lines[i].contains('\n'))
            return damaged(static_cast<int>(i + 1), QStringLiteral("a line ends wrongly"));
    }
    // lines is never empty here: the span has at least one byte and ends with a line end.
    if (lines[0] != headerLine(number).toUtf8())
        return damaged(1, QStringLiteral("the action's header is missing"));
    // Must come before the records are sized, as lines.size() - 2 would wrap round to a huge
    // number for a single line.
    if (lines.size() < 2)
        return damaged(2, QStringLiteral("the type line is missing"));
    if (!typeLine(lines[1], action.type, action.title))
        return damaged(2, QStringLiteral("the type line does not give a type and a title"));

    const bool lengthFirst = undoTypeHasLengthRecord(action.type);
    if (lengthFirst && lines.size() < 3)
        return damaged(3, QStringLiteral("the change of length is missing"));
    const UndoRecordKind kind = undoRecordKindOf(action.type);
    const QByteArray mark = headerMark.toUtf8();
    action.records.resize(lines.size() - 2);
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].contains(mark))
            return damaged(static_cast<int>(i + 1), QStringLiteral("a header stands inside the action"));
        // Chooses the kind by place. For actionAddSpaceStart, lines[2] is read as two Singles and
        // the rest as note changes; for actionInstrument, lines[2] is the instChange and the rest
        // have no kind given, so that parseRecord goes by their tags.
        std::optional<UndoRecordKind> k = kind;
        if (lengthFirst && i == 2)
            k = UndoRecordKind::twoSingles;
        else if (action.type == actionInstrument && i > 2)
            k.reset(); // a line the instrument change rewrote
        QString why;
        if (!parseRecord(lines[i], k, action.type, action.records[i - 2], why))
            return damaged(static_cast<int>(i + 1), why);
    }
    return true;
}

bool UndoLog::splitLine(const QString &line, QStringList &items)
{
    items.clear();
    // Kept in a local because the views in parts point into it until the items have been copied
    // out.
    const QByteArray bytes = line.toUtf8();
    LineItems parts;
    if (!splitItems(bytes, parts))
        return false;
    // Items past the eleventh were counted but not stored, so a longer line is refused rather than
    // returned short.
    if (parts.count > static_cast<int>(parts.item.size()))
        return false;
    for (int i = 0; i < parts.count; ++i)
        items << QString::fromUtf8(parts.item[static_cast<size_t>(i)]);
    return true;
}

// Uses the same reader as readAction, so both accept exactly the same text. Digits of other
// scripts become several UTF-8 bytes and are refused.
bool UndoLog::parseInteger(const QString &item, int &value)
{
    return integerItem(item.toUtf8(), value);
}

bool UndoLog::parseSingle(const QString &item, float &value)
{
    return singleItem(item.toUtf8(), value);
}

} // namespace kanolu
