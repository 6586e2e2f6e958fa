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
// first field is not a topic number, met before that line, is passed over
// so that one bad line leaves every other topic to be found; what was
// passed over is described in skipped.
HelpFileError getHelpInfo(const QString &folder, int16_t helpTopicID, HelpTopicInfo &info,
                          QStringList *skipped = nullptr);

// The related topics of a topic, in the order the links file lists them;
// none when the file has no line for it. The file itself must be there.
// A damaged line, or a damaged entry of the topic's own line, is passed
// over so that one bad line leaves the other topics their links; what was
// passed over is described in skipped.
HelpFileError readHelpLinks(const QString &folder, int16_t helpTopicID, QList<int16_t> &links,
                            QStringList *skipped = nullptr);

// Every index line of exactly four fields, in file order. A line with a
// bad id or flags field is passed over and described in skipped.
HelpFileError readHelpIndexEntries(const QString &folder, std::vector<HelpIndexEntry> &entries,
                                   QStringList *skipped = nullptr);

// A file name from the index may only name a file inside the help folder:
// no folder part, no "." or "..", nothing absolute.
bool isPlainHelpFileName(const QString &name);

// The path of a topic's file; empty, with the reason in error, when the
// index names something that is not a plain file of the help folder.
QString helpTopicPath(const QString &folder, const QString &file, HelpFileError &error);

// Reads a topic file whole as UTF-8 text.
HelpFileError readHelpTopicText(const QString &folder, const QString &file, QString &text);

} // namespace kanolu
