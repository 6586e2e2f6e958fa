#include "platform/settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace kanolu {

namespace {

QString &setAsideName()
{
    static QString name;
    return name;
}

std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kanolu"),
                                       QStringLiteral("Kanolu"));
}

QSettings &store()
{
    // One instance on the GUI thread; QSettings keeps its own cache and
    // writes only values that really changed.
    static const std::unique_ptr<QSettings> settings = [] {
        std::unique_ptr<QSettings> s = openStore();
        const QString path = s->fileName();
        if (s->status() == QSettings::NoError || !QFileInfo::exists(path))
            return s;
        // A file that cannot be read would be written over by the first
        // value saved: it is kept under a dated name for the user instead.
        s.reset();
        const QString aside = path + QLatin1Char('.') +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
                              QStringLiteral(".unreadable");
        if (QDir().rename(path, aside))
            setAsideName() = aside;
        return openStore();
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

QString settingsFilePath()
{
    return store().fileName();
}

bool syncSettings()
{
    store().sync();
    return store().status() == QSettings::NoError;
}

} // namespace kanolu
