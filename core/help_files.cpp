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

// The file's lines, CR LF or LF, as UTF-8 (a byte-order mark skipped).
HelpFileError readLines(const QString &path, QStringList &lines)
{
    lines.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return fail(helpErrFileNotFound, QStringLiteral("File not found: ") + native(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(helpErrFileAccess, QStringLiteral("Unable to read ") + native(path) +
                                           QStringLiteral(" (") + file.errorString() + QLatin1Char(')'));
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return {};
}

// A topic number: a whole number in the 16-bit range, blanks around it allowed.
HelpFileError topicNumber(const QString &field, const QString &fileName, int lineNumber, int16_t &number)
{
    const QString text = field.trimmed();
    const QString where =
        QStringLiteral(" on line ") + QString::number(lineNumber) + QStringLiteral(" of ") + fileName;
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return fail(helpErrTypeMismatch, QStringLiteral("Type mismatch: '") + text +
                                             QStringLiteral("' is not a topic number") + where);
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return fail(helpErrOverflow, QStringLiteral("Overflow: the topic number ") + text +
                                         QStringLiteral(" is too large") + where);
    number = static_cast<int16_t>(value);
    return {};
}

HelpFileError wholeNumber(const QString &field, const QString &fileName, int lineNumber, int &number)
{
    int16_t n = 0;
    HelpFileError error = topicNumber(field, fileName, lineNumber, n);
    if (!error)
        number = n;
    return error;
}

// A line that does not read is passed over, so that one bad line costs
// only itself; what it was goes to the caller to tell.
void passOver(QStringList *skipped, const HelpFileError &error)
{
    if (skipped)
        skipped->append(error.description);
}

} // namespace

HelpFileError getHelpInfo(const QString &folder, int16_t helpTopicID, HelpTopicInfo &info,
                          QStringList *skipped)
{
    info = {};
    QStringList lines;
    if (HelpFileError error = readLines(QDir(folder).filePath(QLatin1String(helpIndexFileName)), lines))
        return error;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = lines[i].split(QLatin1Char('#'));
        int16_t id = 0;
        if (HelpFileError error =
                topicNumber(fields[0], QLatin1String(helpIndexFileName), static_cast<int>(i + 1), id)) {
            passOver(skipped, error);
            continue;
        }
        if (id != helpTopicID)
            continue;
        if (fields.size() > 1)
            info.title = fields[1].trimmed();
        if (fields.size() > 2)
            info.file = fields[2].trimmed();
        break;
    }
    return {};
}

HelpFileError readHelpLinks(const QString &folder, int16_t helpTopicID, QList<int16_t> &links,
                            QStringList *skipped)
{
    links.clear();
    QStringList lines;
    if (HelpFileError error = readLines(QDir(folder).filePath(QLatin1String(helpLinksFileName)), lines))
        return error;
    const QString fileName = QLatin1String(helpLinksFileName);
    const auto skip = [skipped](const HelpFileError &error) { passOver(skipped, error); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = lines[i].split(QLatin1Char('#'));
        int16_t id = 0;
        const int lineNumber = static_cast<int>(i + 1);
        if (HelpFileError error = topicNumber(fields[0], fileName, lineNumber, id)) {
            skip(error);
            continue;
        }
        if (id != helpTopicID)
            continue;
        const QString list = fields.size() > 1 ? fields[1].trimmed() : QString();
        if (list.isEmpty())
            return {};
        for (const QString &entry : list.split(QLatin1Char(','))) {
            int16_t link = 0;
            if (HelpFileError error = topicNumber(entry, fileName, lineNumber, link))
                skip(error);
            else
                links.append(link);
        }
        return {};
    }
    return {};
}

HelpFileError readHelpIndexEntries(const QString &folder, std::vector<HelpIndexEntry> &entries,
                                   QStringList *skipped)
{
    entries.clear();
    QStringList lines;
    if (HelpFileError error = readLines(QDir(folder).filePath(QLatin1String(helpIndexFileName)), lines))
        return error;
    const QString fileName = QLatin1String(helpIndexFileName);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = lines[i].split(QLatin1Char('#'));
        if (fields.size() != 4)
            continue;
        HelpIndexEntry entry;
        const int lineNumber = static_cast<int>(i + 1);
        HelpFileError error = topicNumber(fields[0], fileName, lineNumber, entry.id);
        if (!error)
            error = wholeNumber(fields[3], fileName, lineNumber, entry.flags);
        if (error) {
            passOver(skipped, error);
            continue;
        }
        entry.title = fields[1].trimmed();
        entry.file = fields[2].trimmed();
        entries.push_back(entry);
    }
    return {};
}

bool isPlainHelpFileName(const QString &name)
{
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
                     QStringLiteral("the help index names '") + file +
                         QStringLiteral("', which is not a plain file name in the help folder"));
        return {};
    }
    return QDir(folder).filePath(file);
}

HelpFileError readHelpTopicText(const QString &folder, const QString &file, QString &text)
{
    text.clear();
    HelpFileError error;
    const QString path = helpTopicPath(folder, file, error);
    if (error)
        return error;
    if (!QFileInfo(path).isFile())
        return fail(helpErrFileNotFound, QStringLiteral("File not found: ") + native(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(helpErrFileAccess, QStringLiteral("Unable to read ") + native(path) +
                                           QStringLiteral(" (") + f.errorString() + QLatin1Char(')'));
    QStringDecoder decode(QStringDecoder::Utf8);
    text = decode(f.readAll());
    return {};
}

} // namespace kanolu
