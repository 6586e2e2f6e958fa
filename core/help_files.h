#pragma once
// The help folder's text files: the index ("hlpindex.txt", one line per
// topic: id#title#file#flags) and the links ("hlplinks.txt", one line per
// topic: id#id,id,...). Both are only ever read. Every reader reports what
// went wrong as a code and a description the help windows show; none shows
// a message itself.
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace kanolu
{

inline constexpr char helpIndexFileName[] = "hlpindex.txt";
inline constexpr char helpLinksFileName[] = "hlplinks.txt";

// Bits of an index line's flags: which index lists the topic.
inline constexpr int helpFlagMainScreen = 1;
inline constexpr int helpFlagEditNotesScreen = 2;

// Codes of what ended a read. The numbers are those users of the older
// program know from its messages; 0 is success.
enum HelpFileErrorCode : int16_t {
    helpReadOK = 0,
    helpErrOverflow = 6,
    helpErrTypeMismatch = 13,
    helpErrFileNotFound = 53,
    helpErrFileAccess = 75,
};

struct HelpFileError {
    int16_t code = helpReadOK;
    QString description;
    explicit operator bool() const { return code != helpReadOK; }
};

// A topic's title and file as the index gives them; both empty when no
// line has the id.
struct HelpTopicInfo {
    QString title;
    QString file;
};

// One line of the index with exactly four fields, as the index lists show it.
struct HelpIndexEntry {
    int16_t id = 0;
    QString title;
    QString file;
    int flags = 0;
};

// The first index line with this id gives the title and file. A line whose
// first field is not a topic number, met before that line, ends the read
// with the error: the files ship with the program, so such a line is a
// fault of the installation, not something to read past.
HelpFileError getHelpInfo(const QString &folder, int16_t helpTopicID, HelpTopicInfo &info);

// The related topics of a topic, in the order the links file lists them;
// none when the file has no line for it. The file itself must be there.
// A line whose first field is not a topic number, met before the topic's
// line, or an entry of that line that is not one, ends the read with the
// error and no links.
HelpFileError readHelpLinks(const QString &folder, int16_t helpTopicID, QList<int16_t> &links);

// Every index line of exactly four fields, in file order; other lines are
// left out. A line of four fields whose id or flags is not a number ends
// the read with the error, keeping the entries read before it.
HelpFileError readHelpIndexEntries(const QString &folder, std::vector<HelpIndexEntry> &entries);

// A file name from the index may only name a file inside the help folder:
// no folder part, no "." or "..", nothing absolute.
bool isPlainHelpFileName(const QString &name);

// The path of a topic's file; empty, with the reason in error, when the
// index names something that is not a plain file of the help folder.
QString helpTopicPath(const QString &folder, const QString &file, HelpFileError &error);

// Reads a topic file whole as UTF-8 text.
HelpFileError readHelpTopicText(const QString &folder, const QString &file, QString &text);

} // namespace kanolu
