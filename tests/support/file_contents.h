#pragma once
// A file's bytes as they stand on disk, for the tests that check what the
// program wrote.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace kanolu::testing
{

// Empty when the file cannot be read.
inline QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The speed step a saved tune file holds, as its text event spells it
// ("-4"); empty when the file holds none.
inline QByteArray savedPlayRate(const QString &path)
{
    const QByteArray bytes = fileContents(path);
    const QByteArray mark("KanoluPlayRate=");
    const qsizetype at = bytes.indexOf(mark);
    // The text event's length stands just before its text.
    if (at < 1)
        return {};
    const auto length = static_cast<uint8_t>(bytes.at(at - 1));
    return length < mark.size() ? QByteArray() : bytes.mid(at + mark.size(), length - mark.size());
}

} // namespace kanolu::testing
