// The editor's undo log: its line format, where its file lives, reading an
// action back whole, and refusing an action the file no longer holds intact.
#include "editor/model/undo_log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace kanolu;

namespace
{

// An open failure comes back as an empty array, so the caller's comparison fails instead of the
// helper. The file is opened without the Text flag, which keeps each CR LF pair exactly as it
// stands on disk.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Truncate empties the file at the same path instead of putting a new one in its place, so a log
// that has it open meets the changed bytes. A failed ASSERT in a void helper only leaves the
// helper; the calling test still goes on.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Each test gets its own log, made on disk by SetUp; if that fails, the fatal assertion keeps the
// test body from running. The one error string is shared by the calls of a test, so a text checked
// later may come from any call before it.
class UndoLogTest : public ::testing::Test
{
protected:
    UndoLog log;
    QString error;

    void SetUp() override { ASSERT_TRUE(log.create(error)) << error.toStdString(); }

    // The number is taken from the log's own count, so actions run 1, 2, 3 without the test naming
    // them, and after a cut the numbering goes on from what is left.
    void start(int type)
    {
        ASSERT_TRUE(log.startAction(log.actionCount() + 1, type, undoActionTitle(type), error));
    }
    // Both ends lie half a second after their starts, and the values change from 60,99 to 62,90.
    // So note(2, 3, 0.25f, 1.75f) holds an old end of 0.75 and a new end of 2.25.
    void note(int track, int idx, float oldStart, float newStart)
    {
        ASSERT_TRUE(log.writeNoteChange(
            {track, idx, oldStart, oldStart + 0.5f, 60, 99, newStart, newStart + 0.5f, 62, 90}, error));
    }
};

} // namespace

TEST(UndoLogFormat, SinglesReadBackExactlyWithoutTrailingZeros)
{
    // The text is the shortest one that reads back as the same float: 123.456789f needs only
    // 123.45679, while a third needs all of 0.33333334. Small values are written out rather than
    // given an exponent, and negative zero loses its sign.
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {2.5f, "2.5"},
        {3.0f, "3"},
        {0.25f, "0.25"},
        {-0.25f, "-0.25"},
        {0.1f, "0.1"},
        {0.05f, "0.05"},
        {300.05f, "300.05"},
        {2.75f, "2.75"},
        {123.456789f, "123.45679"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1e-5f, "0.00001"},
        {12345678.0f, "12345678"},
        {-4.0f, "-4"},
        {299.99f, "299.99"},
        {1.0f / 3.0f, "0.33333334"},
        // 5.675 would read back as a time that saves as 5.68.
        {5.6749997f, "5.6749997"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatUndoSingle(c.value).toStdString(), c.text) << c.value;
}

TEST(UndoLogFormat, NumbersDoNotFollowTheUserLocale)
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    // The pointer from setlocale may be overwritten by the next call to it, so the name is copied
    // before the locale is changed.
    const std::string saved = old ? old : "C";
    // A setlocale call that fails changes nothing, so skipping here leaves no locale to put back.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    // The C library and Qt keep separate default locales. Both are set to German, so a number
    // routine that follows either one would show a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German));
    const QString written = formatUndoSingle(2.75f);
    float read = 0;
    const bool ok = UndoLog::parseSingle(QStringLiteral("2.75"), read);
    float comma = 0;
    const bool commaRead = UndoLog::parseSingle(QStringLiteral("2,75"), comma);
    // Both locales are set back before the first expectation, so a failed check cannot leave
    // German settings to the tests that run after this one.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(written, "2.75");
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(read, 2.75f);
    EXPECT_FALSE(commaRead);
}

TEST(UndoLogFormat, ItemsAreReadStrictly)
{
    float f = 0;
    int i = 0;
    // A digit may be missing on one side of the point, and an exponent may have either case and a
    // sign, but there must be a digit somewhere: "2." is read while "." is not.
    for (const char *good : {"2.5", ".25", "0.25", "-1", "3", "-0.5", "1E-05", "2.", "1e+3"})
        EXPECT_TRUE(UndoLog::parseSingle(QString::fromLatin1(good), f)) << good;
    for (const char *bad : {"", "-", ".", "x.5", "2.5.1", " 2", "2 ", "nan", "inf", "1e", "2,5", "0x10"})
        EXPECT_FALSE(UndoLog::parseSingle(QString::fromLatin1(bad), f)) << bad;
    for (const char *good : {"0", "-1", "127", "32767"})
        EXPECT_TRUE(UndoLog::parseInteger(QString::fromLatin1(good), i)) << good;
    // Integers are held tighter than singles: no exponent and no plus sign. The ten-digit
    // 1234567890 is refused although it would fit a 32-bit int.
    for (const char *bad : {"", "-", "2.5", "1e3", "abc", " 1", "+1", "1234567890"})
        EXPECT_FALSE(UndoLog::parseInteger(QString::fromLatin1(bad), i)) << bad;
    QStringList items;
    // The quotes stay part of the item, which lets a reader tell quoted text from a bare number.
    // An opening quote that is never closed makes the whole line fail.
    EXPECT_TRUE(UndoLog::splitLine(QStringLiteral("9,\"Move Note(s)\""), items));
    EXPECT_EQ(items, (QStringList{"9", "\"Move Note(s)\""}));
    EXPECT_FALSE(UndoLog::splitLine(QStringLiteral("9,\"Move"), items));
}

TEST(UndoLogFormat, EveryTypeHasItsTitle)
{
    EXPECT_EQ(undoActionTitle(1), "Change Start Time");
    EXPECT_EQ(undoActionTitle(9), "Move Note(s)");
    EXPECT_EQ(undoActionTitle(14), "Copy Notes to Mouse Pos.");
    EXPECT_EQ(undoActionTitle(17), "Remove Space from End");
    // Types run from 1 to 17; a number on either side gives an empty title rather than an error.
    EXPECT_EQ(undoActionTitle(0), "");
    EXPECT_EQ(undoActionTitle(18), "");
}

TEST_F(UndoLogTest, TheFileIsPrivateUniqueAndGoneOnceRemoved)
{
    const QString path = log.filePath();
    const QFileInfo info(path);
    ASSERT_TRUE(info.exists());
    // Qt reports the current user's rights beside the owner's, so the User bits are masked out
    // first. What remains must be exactly owner read and write, which also rules out any execute
    // right.
    EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_TRUE(info.absolutePath() == QFileInfo(runtime).absoluteFilePath() ||
                info.absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath())
        << path.toStdString();
    // The second log is made while the first still exists, so the two names have to differ for
    // both to be usable at once.
    UndoLog other;
    ASSERT_TRUE(other.create(error));
    EXPECT_NE(other.filePath(), path);
    log.remove();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(log.isOpen());
}

TEST_F(UndoLogTest, ALogThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    UndoLog other;
    // The folders on the way to the log are not created for it: a missing one makes create fail,
    // with a reason, and the log stays closed.
    EXPECT_FALSE(other.create(error, dir.filePath(QStringLiteral("no/such/folder"))));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(other.isOpen());
}

TEST_F(UndoLogTest, ActionsAreWrittenAsCrLfLinesOfCommaItems)
{
    start(8);
    ASSERT_TRUE(log.writeInts(1, 12, error));
    start(13);
    ASSERT_TRUE(log.writeSingles(10.2f, 2.0f, error));
    start(9);
    ASSERT_TRUE(log.writeNoteChange({1, 4, 2.5f, 3.0f, 60, 99, 2.75f, 3.25f, 60, 99}, error));
    start(5);
    ASSERT_TRUE(log.writeInstChange(4, 36, -1, error));
    // The file is read by its path while the log is still open, so each write must already have
    // reached it. An action is a quoted header with its number, a line with type and title, then
    // one line for each record.
    EXPECT_EQ(contentsOf(log.filePath()),
              QByteArray("\"StartAction=1~\"\r\n8,\"Insert Note\"\r\n1,12\r\n"
                         "\"StartAction=2~\"\r\n13,\"Add Space to End\"\r\n10.2,2\r\n"
                         "\"StartAction=3~\"\r\n9,\"Move Note(s)\"\r\n"
                         "1,4,2.5,3,60,99,2.75,3.25,60,99\r\n"
                         "\"StartAction=4~\"\r\n5,\"Change Instrument\"\r\n4,36,-1\r\n"));
}

TEST_F(UndoLogTest, ActionsReadBackWholeWithTheirValues)
{
    start(11);
    ASSERT_TRUE(log.writeSingles(0, 1.5f, error));
    note(2, 3, 0.25f, 1.75f);
    note(4, 1, 0.0f, 1.5f);
    start(6);
    ASSERT_TRUE(log.writeInts(0, -4, error));
    // Type 2 gets no records here, and that is a valid action: it reads back below with its title
    // and an empty list.
    start(2); // an action with nothing in it

    UndoAction a;
    ASSERT_TRUE(log.readAction(1, a, error)) << error.toStdString();
    EXPECT_EQ(a.type, 11);
    EXPECT_EQ(a.title, "Add Space to Start");
    // The record with the two singles comes first and the note changes follow in the order they
    // were written; the kind tells which member of a record holds its values.
    ASSERT_EQ(a.records.size(), 3u);
    EXPECT_EQ(a.records[0].kind, UndoRecordKind::twoSingles);
    EXPECT_FLOAT_EQ(a.records[0].singles[1], 1.5f);
    EXPECT_EQ(a.records[1].kind, UndoRecordKind::noteChange);
    EXPECT_EQ(a.records[1].note.track, 2);
    EXPECT_EQ(a.records[1].note.noteIdx, 3);
    EXPECT_FLOAT_EQ(a.records[1].note.oldStart, 0.25f);
    EXPECT_FLOAT_EQ(a.records[1].note.newEnd, 2.25f);
    EXPECT_EQ(a.records[1].note.newNote, 62);
    EXPECT_EQ(a.records[2].note.track, 4);

    ASSERT_TRUE(log.readAction(2, a, error));
    EXPECT_EQ(a.type, 6);
    EXPECT_EQ(a.records[0].ints[1], -4);
    ASSERT_TRUE(log.readAction(3, a, error));
    EXPECT_EQ(a.title, "Change End Time");
    // The same object served the two reads before, so an empty list also shows that a read
    // replaces the earlier records instead of adding to them.
    EXPECT_TRUE(a.records.empty());
    // Three actions were written, so 4 and 0 are the nearest numbers outside the valid range on
    // either side.
    EXPECT_FALSE(log.readAction(4, a, error));
    EXPECT_FALSE(log.readAction(0, a, error));
}

// An instrument change holds its slot's record and then one record for
// each line of the track it rewrote, tagged with what it did there, so an
// action of the slot's record alone reads as it always has.
TEST_F(UndoLogTest, AnInstrumentChangeHoldsTheLinesItRewrote)
{
    start(5);
    ASSERT_TRUE(log.writeInstChange(1, 1, 129, error));
    ASSERT_TRUE(log.writeLineLeftOut({1, 3}, error));
    ASSERT_TRUE(log.writeProgramLine({{1, 2}, 40, 73}, error));
    start(5);
    ASSERT_TRUE(log.writeInstChange(2, 25, 74, error));
    // Only the beginning is compared, because the second action follows in the same file. The tags
    // are quoted words, unlike the slot number that opens the first record.
    EXPECT_TRUE(
        contentsOf(log.filePath())
            .startsWith("\"StartAction=1~\"\r\n5,\"Change Instrument\"\r\n1,1,129\r\n\"left out\",1,3\r\n"
                        "\"program\",1,2,40,73\r\n"));

    UndoAction a;
    ASSERT_TRUE(log.readAction(1, a, error)) << error.toStdString();
    ASSERT_EQ(a.records.size(), 3u);
    EXPECT_EQ(a.records[0].kind, UndoRecordKind::instChange);
    EXPECT_EQ(a.records[0].inst.slot, 1);
    EXPECT_EQ(a.records[0].inst.oldInst, 1);
    EXPECT_EQ(a.records[0].inst.newInst, 129);
    EXPECT_EQ(a.records[1].kind, UndoRecordKind::lineLeftOut);
    EXPECT_EQ(a.records[1].leftOut.track, 1);
    EXPECT_EQ(a.records[1].leftOut.line, 3);
    EXPECT_EQ(a.records[2].kind, UndoRecordKind::programLine);
    EXPECT_EQ(a.records[2].program.at.track, 1);
    EXPECT_EQ(a.records[2].program.at.line, 2);
    EXPECT_EQ(a.records[2].program.oldProgram, 40);
    EXPECT_EQ(a.records[2].program.newProgram, 73);
    ASSERT_TRUE(log.readAction(2, a, error)) << error.toStdString();
    ASSERT_EQ(a.records.size(), 1u);
    EXPECT_EQ(a.records[0].kind, UndoRecordKind::instChange);

    // Only the melodic tracks' lines are rewritten, each as its tag says;
    // the slot's record comes first and only there. Each damage keeps the
    // record's length, so that it is the record that is found wanting.
    for (const auto &[record, why] : {std::pair{"\"program\",4,2,40,73", "names no line"},
                                      {"\"program\",1,0,40,73", "names no line"},
                                      {"\"program\",1,2,40,-x", "not a whole number"},
                                      {"\"program\",1,2,40073", "4 items where 5 belong"},
                                      {"\"left out\",1,2,4,73", "5 items where 3 belong"},
                                      {"\"kept\",1,2,40,73000", "no change of a line"},
                                      {"123456789,1,2,40,73", "no change of a line"},
                                      {"11111111111111,1,41", "no change of a line"}}) {
        // Creating the log again starts an empty one whose count is back at 0, so the action
        // written next is number 1 in every round.
        ASSERT_TRUE(log.create(error));
        start(5);
        ASSERT_TRUE(log.writeInstChange(1, 1, 41, error));
        ASSERT_TRUE(log.writeProgramLine({{1, 2}, 40, 73}, error));
        const QString path = log.filePath();
        QByteArray bytes = contentsOf(path);
        const QByteArray from("\"program\",1,2,40,73");
        // All the records are 19 bytes long. Turning the comma between 40 and 73 into a 0, for
        // example, gives 40073 and leaves four items without changing the length.
        ASSERT_EQ(QByteArray(record).size(), from.size()) << record;
        bytes.replace(bytes.indexOf(from), from.size(), QByteArray(record));
        overwrite(path, bytes);
        EXPECT_FALSE(log.readAction(1, a, error)) << record;
        EXPECT_TRUE(error.contains(QLatin1String(why))) << record << ": " << error.toStdString();
        // The slot's record before the damaged line is still good, yet it is not handed out: an
        // action is returned whole or with no records at all.
        EXPECT_TRUE(a.records.empty()) << record;
    }
    // A line record where the slot's belongs.
    ASSERT_TRUE(log.create(error));
    start(5);
    ASSERT_TRUE(log.writeLineLeftOut({1, 3}, error));
    EXPECT_FALSE(log.readAction(1, a, error));
    EXPECT_TRUE(error.contains(QLatin1String("line 3: item 1"))) << error.toStdString();

    // From here the action is built in memory, with no file behind it, because the range check
    // works on values that were already read as numbers.
    a.type = 5;
    QString why;
    // MIDI programs run from 0 to 127. The pairs step just past each end, once in the new program
    // and once in the old, so both fields have to be checked.
    for (const auto &[oldProgram, newProgram] : {std::pair{40, 128}, {-1, 73}}) {
        UndoRecord r;
        r.kind = UndoRecordKind::programLine;
        r.program = {{1, 2}, oldProgram, newProgram};
        a.records = {r};
        EXPECT_FALSE(undoValuesInRange(a, 300, why));
        EXPECT_TRUE(why.contains(QStringLiteral("a program of"))) << why.toStdString();
    }
}

TEST_F(UndoLogTest, ActionOneIsNeverTakenForTenOrEleven)
{
    // Actions 1 to 9 get type 1 and 10 to 12 type 3. "StartAction=1" is also how the headers of
    // 10, 11 and 12 begin, so a search that stopped there could give the wrong title, and the two
    // titles differ to show it.
    for (int n = 1; n <= 12; ++n)
        start(n <= 9 ? 1 : 3);
    EXPECT_EQ(log.title(1, error), "Change Start Time");
    EXPECT_EQ(log.title(10, error), "Change Pitch");
    EXPECT_EQ(log.title(12, error), "Change Pitch");
    EXPECT_TRUE(error.isEmpty());
    // Asking for a number that is not in the log is no failure: the title is empty and the error
    // stays untouched.
    EXPECT_EQ(log.title(0, error), "");
    EXPECT_EQ(log.title(13, error), "");
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(UndoLogTest, GivenUpActionsAreCutFromTheFile)
{
    start(1);
    note(1, 1, 0, 0.1f);
    start(2);
    note(1, 1, 0, 0.1f);
    start(3);
    // Actions 2 and 3 go together, since everything behind action 1 is cut. The next action then
    // takes number 2 again.
    ASSERT_TRUE(log.cutAfter(1, error));
    EXPECT_EQ(log.actionCount(), 1);
    start(4);
    EXPECT_EQ(log.actionCount(), 2);
    // The whole file is compared, so any bytes left from the old second or third action would show
    // behind the new one.
    EXPECT_EQ(contentsOf(log.filePath()), QByteArray("\"StartAction=1~\"\r\n1,\"Change Start Time\"\r\n"
                                                     "1,1,0,0.5,60,99,0.1,0.6,62,90\r\n"
                                                     "\"StartAction=2~\"\r\n4,\"Change Volume\"\r\n"));
    UndoAction a;
    ASSERT_TRUE(log.readAction(2, a, error));
    EXPECT_EQ(a.type, 4);
}

// Each damage keeps the file's length, so that it is the action's own
// lines that are found wanting.
TEST_F(UndoLogTest, ADamagedActionIsRefusedWhole)
{
    // Each text is replaced where it first occurs, and all of them occur first in action 2. That
    // is why action 1 must still read afterwards.
    const struct {
        const char *what;
        const char *from;
        const char *to;
    } damages[] = {
        {"wrong item count", "1,2,0.5,1,60,99", "1,2,0.5,1,60999"},
        {"text for a number", "1,2,0.5,1,60,99,1.5", "1,2,0.5,1,60,99,x.5"},
        {"missing header", "StartAction=2~", "StartAktion=2~"},
        {"bad type", "9,\"Move", "0,\"Move"},
        {"note of no track", "1,2,0.5,1,60,99,1.5", "7,2,0.5,1,60,99,1.5"},
        {"line cut in two", "2,3,0.5", "2,3\n0.5"},
    };
    for (const auto &d : damages) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(log.create(error));
        start(1);
        note(1, 1, 0, 0.1f);
        start(9);
        note(1, 2, 0.5f, 1.5f);
        note(2, 3, 0.5f, 1.5f);
        const QString path = log.filePath();
        QByteArray bytes = contentsOf(path);
        const QByteArray from(d.from), to(d.to);
        // A replacement of another length would change the file's size, and the read could then
        // fail for that reason instead of the damage under test.
        ASSERT_EQ(from.size(), to.size());
        ASSERT_TRUE(bytes.contains(from));
        bytes.replace(bytes.indexOf(from), from.size(), to);
        overwrite(path, bytes);
        UndoAction a;
        EXPECT_FALSE(log.readAction(2, a, error));
        EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
        // In the last case the action's first record is intact and only its second is broken, and
        // still no record is returned.
        EXPECT_TRUE(a.records.empty());
        // The action before it is untouched and still reads.
        EXPECT_TRUE(log.readAction(1, a, error)) << error.toStdString();
    }
}

TEST_F(UndoLogTest, ALogCutShortOrGrownIsRefused)
{
    start(1);
    note(1, 1, 0, 0.1f);
    start(9);
    note(1, 2, 0.5f, 1.5f);
    note(2, 3, 0.5f, 1.5f);
    const QString path = log.filePath();
    // Dropping five bytes takes away ",90" and the line end, which leaves nine items in the last
    // record. Cutting at the start of "2,3," leaves only complete lines, and the added record is
    // well formed too, so the lines alone cannot give those two changes away.
    const QByteArray whole = contentsOf(path);
    UndoAction a;
    // Cut inside the last line, at a line's end, and grown by a record.
    for (const QByteArray &changed : {whole.left(whole.size() - 5), whole.left(whole.lastIndexOf("2,3,")),
                                      whole + "1,1,0,0.5,60,99,0.1,0.6,62,90\r\n"}) {
        overwrite(path, changed);
        EXPECT_FALSE(log.readAction(2, a, error));
        EXPECT_FALSE(error.isEmpty());
    }
    // With the original bytes back the same log reads the action again, so a refusal does not
    // spoil the log for later reads.
    overwrite(path, whole);
    EXPECT_TRUE(log.readAction(2, a, error));
    EXPECT_EQ(a.records.size(), 2u);
}

TEST_F(UndoLogTest, AnActionWithoutItsLengthRecordIsRefused)
{
    start(16);
    // A note's ten items stand where this type expects its length record, so the read stops at the
    // item count.
    note(1, 1, 2.5f, 0);
    UndoAction a;
    EXPECT_FALSE(log.readAction(1, a, error));
    EXPECT_TRUE(error.contains(QStringLiteral("items"))) << error.toStdString();
    // This action has no records at all. Unlike type 2 above, type 12 needs a length, so an empty
    // one is refused and the message names what is absent.
    start(12);
    EXPECT_FALSE(log.readAction(2, a, error));
    EXPECT_TRUE(error.contains(QStringLiteral("length"))) << error.toStdString();
}
