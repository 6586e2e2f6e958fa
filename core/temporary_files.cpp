#include "core/temporary_files.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kanolu
{

QByteArray temporaryNameFor(const QByteArray &folder, const QByteArray &name)
{
    // Hidden, after the file it will become, with our process id.
    static std::atomic<unsigned> counter{0};
    const QByteArray mark =
        "." + QByteArray::number(::getpid()) + "-" + QByteArray::number(counter++) + ".tmp";
    // A name near the longest a folder takes leaves no room for the mark:
    // its end gives way, never in the middle of a character.
    qsizetype keep = std::min<qsizetype>(name.size(), NAME_MAX - 1 - mark.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return folder + "/." + name.left(keep) + mark;
}

QString temporaryNameFor(const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    const int slash = target.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : target.left(slash));
    return QFile::decodeName(temporaryNameFor(folder, target.mid(slash + 1)));
}

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The process id that a name made by temporaryNameFor carries: ".", the
// name it stands for, ".", the id (at most nine digits), "-", a count,
// ".tmp". 0 for any other name.
long processOfTemporaryName(std::string_view name)
{
    constexpr std::string_view tail = ".tmp";
    if (name.size() < tail.size() || name.substr(name.size() - tail.size()) != tail)
        return 0;
    size_t end = name.size() - tail.size();
    size_t i = end;
    while (i > 0 && isDigit(name[i - 1]))
        --i;
    if (i == end || i == 0 || name[i - 1] != '-')
        return 0;
    end = i - 1;
    i = end;
    while (i > 0 && isDigit(name[i - 1]))
        --i;
    const size_t digits = end - i;
    // Before the id: "." and at least one character of the name, after the
    // name's own leading ".".
    if (digits == 0 || digits > 9 || i < 3 || name[i - 1] != '.' || name[0] != '.')
        return 0;
    long pid = 0;
    for (size_t k = i; k < end; ++k)
        pid = pid * 10 + (name[k] - '0');
    return pid;
}

// Plain calls only, with no state of the program's: the sweep at start-up
// runs them on a thread of its own and may still be at it as the program
// ends.
void removeStaleIn(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const pid_t self = ::getpid();
    while (const dirent *entry = ::readdir(dir)) {
        const long pid = processOfTemporaryName(entry->d_name);
        if (pid <= 0 || pid == self)
            continue;
        // Only a process that is gone: one of another user's that runs
        // answers EPERM.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The folders one level inside a folder (the users' tune folders inside
// the data folder).
std::vector<std::string> foldersIn(const std::string &folder)
{
    std::vector<std::string> found;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + '/' + entry->d_name;
        if (entry->d_type == DT_DIR) {
            found.push_back(path);
        } else if (entry->d_type == DT_UNKNOWN) {
            struct stat st {
            };
            if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                found.push_back(path);
        }
    }
    ::closedir(dir);
    return found;
}

std::string folderBytes(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return QFile::encodeName(clean.isEmpty() ? QStringLiteral(".") : clean).toStdString();
}

} // namespace

void removeStaleTemporaryFiles(const QString &folder)
{
    removeStaleIn(folderBytes(folder));
}

void removeStaleTemporaryFilesAtStart(const QString &dataFolder, const QStringList &otherFolders)
{
    std::vector<std::string> others;
    for (const QString &folder : otherFolders)
        others.push_back(folderBytes(folder));
    const std::string data = folderBytes(dataFolder);
    // A folder on a share that has gone away can keep a call waiting for
    // minutes: the sweep runs beside the program, never in its way. The
    // thread is left to itself; the program's end ends it.
    auto sweep = [data, others = std::move(others)] {
        std::vector<std::string> done{data};
        removeStaleIn(data);
        for (const std::string &user : foldersIn(data)) {
            removeStaleIn(user);
            done.push_back(user);
        }
        for (const std::string &folder : others) {
            if (std::find(done.begin(), done.end(), folder) != done.end())
                continue;
            removeStaleIn(folder);
            done.push_back(folder);
        }
    };
    try {
        std::thread(std::move(sweep)).detach();
    } catch (const std::system_error &) {
        // No thread to be had: each folder is still swept at its next save.
    }
}

} // namespace kanolu
