/*
 * Looks up help topics, their related topics and their text in the files of one folder. The index
 * and links readers share a path: the file is read whole into lines, blank lines are passed over,
 * each remaining line is split at '#', and its numbers go through one strict 16-bit parser. Topic
 * files are reached only through a check of the name the index gives. Nothing is kept between
 * calls, so each call reads its file afresh, and failures come back as a code with a description.
 */
#include "core/help_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <limits>

namespace kanolu
{

namespace
{

HelpFileError fail(HelpFileErrorCode code, const QString &description)
{
    return HelpFileError{code, description};
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Only a plain file is read: a folder cannot be, and a named pipe would
// keep the reader waiting for a writer that never comes. Something that
// is there is not reported as missing.
HelpFileError plainFileError(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {};
    // A link whose target is gone also counts as not existing, so it is reported as not found.
    if (!info.exists())
        return fail(helpErrFileNotFound, QStringLiteral("File not found: ") + native(path));
    return fail(helpErrFileAccess, native(path) + QStringLiteral(" is not a plain file") +
                                       (info.isDir() ? QStringLiteral(" (it is a folder)") : QString()));
}

// A text to quote in a message: readable characters only, and not so
// many that the message box fills the screen; empty when there is none.
QString readableQuote(const QString &text)
{
    // One unreadable character rejects the whole text, so the caller must tell an empty result
    // from an empty input. A text of 41 characters becomes its first 40 and an ellipsis.
    constexpr qsizetype longest = 40;
    for (const QChar c : text)
        if (!c.isPrint() || c == QChar::ReplacementCharacter)
            return {};
    return text.size() <= longest ? text : text.left(longest) + QStringLiteral("\u2026");
}

// The file's lines, CR LF or LF, as UTF-8 (a byte-order mark skipped).
HelpFileError readLines(const QString &path, QStringList &lines)
{
    lines.clear();
    if (HelpFileError error = plainFileError(path))
        return error;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(helpErrFileAccess, QStringLiteral("Unable to read ") + native(path) +
                                           QStringLiteral(" (") + file.errorString() + QLatin1Char(')'));
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Blank lines stay in the list, so index + 1 is the line number shown in messages. A final
    // line break leaves an empty last element, which the callers skip.
    lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return {};
}

// A whole number in the 16-bit range, blanks around it allowed; `what`
// names it in the description ("topic number").
HelpFileError smallNumber(const QString &field, const char *what, const QString &fileName, int lineNumber,
                          int16_t &number)
{
    const QString text = field.trimmed();
    const QString where =
        QStringLiteral(" on line ") + QString::number(lineNumber) + QStringLiteral(" of ") + fileName;
    // The pattern rejects an empty field and anything but a sign and digits, so a failure of the
    // conversion below can only mean too many digits.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch()) {
        // Raw bytes of a file that is no text at all are not shown.
        const QString quoted = readableQuote(text);
        // An empty quote from a field that is not empty means unreadable characters. A truly empty
        // field goes on to the message below, quoted as ''.
        if (quoted.isEmpty() && !text.isEmpty())
            return fail(helpErrTypeMismatch, QStringLiteral("Type mismatch: the ") + QLatin1String(what) +
                                                 where + QStringLiteral(" is not readable text"));
        return fail(helpErrTypeMismatch, QStringLiteral("Type mismatch: '") + quoted +
                                             QStringLiteral("' is not a ") + QLatin1String(what) + where);
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // 32767 is the last value accepted; 40000 converts but fails the range test, and a number too
    // long for 64 bits fails through ok. Both are reported as an overflow.
    if (!ok || value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return fail(helpErrOverflow, QStringLiteral("Overflow: the ") + QLatin1String(what) +
                                         QLatin1Char(' ') + text + QStringLiteral(" is out of range") +
                                         where);
    number = static_cast<int16_t>(value);
    return {};
}

HelpFileError topicNumber(const QString &field, const QString &fileName, int lineNumber, int16_t &number)
{
    return smallNumber(field, "topic number", fileName, lineNumber, number);
}

HelpFileError flagsNumber(const QString &field, const QString &fileName, int lineNumber, int &number)
{
    int16_t n = 0;
    HelpFileError error = smallNumber(field, "flags value", fileName, lineNumber, n);
    // The caller's value is left as it was when the field is refused.
    if (!error)
        number = n;
    return error;
}

} // namespace

HelpFileError getHelpInfo(const QString &folder, int16_t helpTopicID, HelpTopicInfo &info)
{
    // Cleared first, so an id that no line has returns success with both texts empty; the caller
    // must look at the fields as well as the error.
    info = {};
    QStringList lines;
    const QString fileName = QLatin1String(helpIndexFileName);
    if (HelpFileError error = readLines(QDir(folder).filePath(fileName), lines))
        return error;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        // Splitting gives at least one field even without a '#', so fields[0] exists.
        const QStringList fields = lines[i].split(QLatin1Char('#'));
        int16_t id = 0;
        if (HelpFileError error = topicNumber(fields[0], fileName, static_cast<int>(i + 1), id))
            return error;
        if (id != helpTopicID)
            continue;
        // Missing fields are no error here: a line "12#Title" gives the title and leaves the file
        // empty.
        if (fields.size() > 1)
            info.title = fields[1].trimmed();
        if (fields.size() > 2)
            info.file = fields[2].trimmed();
        // Stopping at the first match means a later duplicate is ignored and a damaged later line
        // goes unnoticed.
        break;
    }
    return {};
}

HelpFileError readHelpLinks(const QString &folder, int16_t helpTopicID, QList<int16_t> &links)
{
    links.clear();
    QStringList lines;
    const QString fileName = QLatin1String(helpLinksFileName);
    if (HelpFileError error = readLines(QDir(folder).filePath(fileName), lines))
        return error;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = lines[i].split(QLatin1Char('#'));
        int16_t id = 0;
        const int lineNumber = static_cast<int>(i + 1);
        if (HelpFileError error = topicNumber(fields[0], fileName, lineNumber, id))
            return error;
        if (id != helpTopicID)
            continue;
        const QString list = fields.size() > 1 ? fields[1].trimmed() : QString();
        // Tested before the split, because splitting an empty text gives one empty entry, which
        // would be refused as a type mismatch.
        if (list.isEmpty())
            return {};
        // Blanks around entries are trimmed by the number parser, so "3, 7,9" gives 3, 7 and 9. A
        // trailing comma leaves an empty entry and ends the read with an error.
        for (const QString &entry : list.split(QLatin1Char(','))) {
            int16_t link = 0;
            if (HelpFileError error = topicNumber(entry, fileName, lineNumber, link)) {
                // Drops the links gathered before the bad entry, so a failed read never hands back
                // part of a list.
                links.clear();
                return error;
            }
            links.append(link);
        }
        return {};
    }
    return {};
}

HelpFileError readHelpIndexEntries(const QString &folder, std::vector<HelpIndexEntry> &entries)
{
    entries.clear();
    QStringList lines;
    const QString fileName = QLatin1String(helpIndexFileName);
    if (HelpFileError error = readLines(QDir(folder).filePath(fileName), lines))
        return error;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = lines[i].split(QLatin1Char('#'));
        // The count is tested before any number is parsed, so a line of three fields with a bad id
        // is skipped here, whereas the lookup of a single topic would report it.
        if (fields.size() != 4)
            continue;
        HelpIndexEntry entry;
        const int lineNumber = static_cast<int>(i + 1);
        if (HelpFileError error = topicNumber(fields[0], fileName, lineNumber, entry.id))
            return error;
        if (HelpFileError error = flagsNumber(fields[3], fileName, lineNumber, entry.flags))
            return error;
        entry.title = fields[1].trimmed();
        entry.file = fields[2].trimmed();
        entries.push_back(entry);
    }
    return {};
}

bool isPlainHelpFileName(const QString &name)
{
    // The two dot names hold none of the characters refused below, so they need their own test. A
    // name such as "a..txt" passes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Neither separator, nor a drive letter, nor anything the system would
    // read as a way out of the folder.
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    return true;
}

QString helpTopicPath(const QString &folder, const QString &file, HelpFileError &error)
{
    error = {};
    if (!isPlainHelpFileName(file)) {
        error = fail(helpErrFileAccess,
                     QStringLiteral("the help index names '") + readableQuote(file) +
                         QStringLiteral("', which is not a plain file name in the help folder"));
        return {};
    }
    // Only the name has been judged at this point; whether the file exists is found out when it is
    // read.
    return QDir(folder).filePath(file);
}

HelpFileError readHelpTopicText(const QString &folder, const QString &file, QString &text)
{
    // Emptied before anything can fail, so an error never leaves the text of an earlier topic
    // behind.
    text.clear();
    HelpFileError error;
    const QString path = helpTopicPath(folder, file, error);
    if (error)
        return error;
    if (HelpFileError notPlain = plainFileError(path))
        return notPlain;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(helpErrFileAccess, QStringLiteral("Unable to read ") + native(path) +
                                           QStringLiteral(" (") + f.errorString() + QLatin1Char(')'));
    QStringDecoder decode(QStringDecoder::Utf8);
    text = decode(f.readAll());
    return {};
}

} // namespace kanolu
