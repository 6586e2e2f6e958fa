#include "core/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kanolu
{

QByteArray temporaryNameFor(const QByteArray &folder, const QByteArray &name)
{
    // Hidden, after the file it will become, with our process id.
    static std::atomic<unsigned> counter{0};
    return folder + "/." + name + "." + QByteArray::number(::getpid()) + "-" + QByteArray::number(counter++) +
           ".tmp";
}

QString temporaryNameFor(const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    const int slash = target.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : target.left(slash));
    return QFile::decodeName(temporaryNameFor(folder, target.mid(slash + 1)));
}

void removeStaleTemporaryFiles(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.([0-9]{1,9})-[0-9]+\\.tmp$"));
    QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = ours.match(name);
        if (!m.hasMatch())
            continue;
        const auto pid = static_cast<pid_t>(m.captured(1).toLong());
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

} // namespace kanolu
