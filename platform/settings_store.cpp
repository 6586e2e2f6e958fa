#include "platform/settings_store.h"

#include "core/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kanolu {

namespace {

QString &setAsideName()
{
    static QString name;
    return name;
}

// Far beyond anything the program writes (a few values for each user).
constexpr qint64 settingsFileMaxBytes = 16 * 1024 * 1024;

// Whether what stands at the path must not be given to the store: a folder,
// a named pipe or a device (the store would wait for ever on a pipe's
// writer), or a file that is not a settings file at all. A plain file that
// cannot be opened is left to the store, which reports it.
bool mustBeSetAside(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {
    };
    if (::stat(name.constData(), &st) != 0)
        return false; // nothing there: the store starts empty
    if (!S_ISREG(st.st_mode))
        return true;
    // Opened without waiting, and looked at again through the open file,
    // should something else have taken the name meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray bytes;
    bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= settingsFileMaxBytes;
    if (plain) {
        bytes.resize(static_cast<qsizetype>(st.st_size));
        qsizetype have = 0;
        while (have < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + have, static_cast<size_t>(bytes.size() - have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            have += n;
        }
        bytes.truncate(have);
    }
    ::close(fd);
    return !plain || !isSettingsFileText(bytes);
}

// Moves the file out of the store's way under a dated name beside it, for
// the user to look at; the name it now has, or empty when it cannot move.
QString setAside(const QString &path)
{
    const QString stem =
        path + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString aside = stem + (n > 1 ? QLatin1Char('-') + QString::number(n) : QString()) +
                              QStringLiteral(".unreadable");
        const QByteArray target = QFile::encodeName(aside);
        struct stat st {
        };
        if (::lstat(target.constData(), &st) == 0)
            continue; // an earlier one of this second is kept too
        // rename itself: a copy, as QFile falls back to, would open a pipe.
        if (::rename(QFile::encodeName(path).constData(), target.constData()) == 0)
            return aside;
        return {};
    }
    return {};
}

std::unique_ptr<QSettings> openStore(const QString &path)
{
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Where settings can be neither read nor written: "/dev/null" is no
// folder. The store starts empty and every save says it failed, which is
// the truth while the file in the way could not be moved.
std::unique_ptr<QSettings> openNowhere()
{
    return openStore(QStringLiteral("/dev/null/Kanolu.ini"));
}

QSettings &store()
{
    // One instance on the GUI thread; QSettings keeps its own cache and
    // writes only values that really changed.
    static const std::unique_ptr<QSettings> settings = []() -> std::unique_ptr<QSettings> {
        const QString path = settingsFilePath();
        // What cannot be read would be written over by the first value
        // saved: it is kept under a dated name for the user instead.
        if (mustBeSetAside(path)) {
            setAsideName() = setAside(path);
            return setAsideName().isEmpty() ? openNowhere() : openStore(path);
        }
        std::unique_ptr<QSettings> s = openStore(path);
        if (s->status() == QSettings::NoError || !QFileInfo::exists(path))
            return s;
        s.reset();
        setAsideName() = setAside(path);
        return setAsideName().isEmpty() ? openNowhere() : openStore(path);
    }();
    return *settings;
}

// Section and key names may hold blanks ("MIDI Setup") and slashes would
// make QSettings nest groups, so slashes are escaped.
QString keyPath(const QString &section, const QString &key)
{
    QString s = section;
    QString k = key;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s + QLatin1Char('/') + k;
}

} // namespace

QString getSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    if (section.isEmpty() || key.isEmpty())
        return defaultValue;
    const QVariant v = store().value(keyPath(section, key));
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

bool saveSetting(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    QSettings &s = store();
    if (!s.isWritable())
        return false;
    s.setValue(keyPath(section, key), value);
    s.sync();
    return s.status() == QSettings::NoError;
}

std::vector<std::pair<QString, QString>> getAllSettings(const QString &section)
{
    std::vector<std::pair<QString, QString>> result;
    if (section.isEmpty())
        return result;
    QSettings &s = store();
    QString group = section;
    group.replace(QLatin1Char('/'), QLatin1Char('\\'));
    s.beginGroup(group);
    const QStringList keys = s.childKeys();
    for (const QString &k : keys)
        result.emplace_back(k, s.value(k).toString());
    s.endGroup();
    return result;
}

bool deleteSetting(const QString &section, const QString &key)
{
    if (section.isEmpty())
        return false;
    QSettings &s = store();
    if (!s.isWritable())
        return false;
    if (key.isEmpty()) {
        QString group = section;
        group.replace(QLatin1Char('/'), QLatin1Char('\\'));
        s.beginGroup(group);
        s.remove(QString());
        s.endGroup();
    } else {
        s.remove(keyPath(section, key));
    }
    s.sync();
    return s.status() == QSettings::NoError;
}

QString settingsSetAside()
{
    store();
    return setAsideName();
}

QString settingsFileLocation()
{
    // The rule the store itself follows for a user's INI settings under the
    // application's name: $XDG_CONFIG_HOME (a relative one from the current
    // folder), or ~/.config when it is unset or empty.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::cleanPath(QFileInfo(folder + QStringLiteral("/Kanolu/Kanolu.ini")).absoluteFilePath());
}

QString settingsFilePath()
{
    static const QString path = settingsFileLocation();
    return path;
}

bool syncSettings()
{
    store().sync();
    return store().status() == QSettings::NoError;
}

} // namespace kanolu
