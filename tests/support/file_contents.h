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

} // namespace kanolu::testing
