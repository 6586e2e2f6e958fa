#pragma once
// Hidden names for files on their way to becoming another file (a tune
// being saved, a WAV file being recorded) or serving its making. Each is
// marked with this process, so that one a killed program left behind can
// be told from one in use and removed.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kanolu
{

// A hidden name beside `path` for a file on its way to becoming it, or
// serving its making, marked with this process; no two calls give the same
// name. Should the process be killed before it removes or renames the file,
// removeStaleTemporaryFiles takes it away.
QString temporaryNameFor(const QString &path);
// The same for a file named in the file system's own bytes, its folder and
// its name apart.
QByteArray temporaryNameFor(const QByteArray &folder, const QByteArray &name);

// Removes from the folder the files named by temporaryNameFor whose process
// has ended.
void removeStaleTemporaryFiles(const QString &folder);

// The same at start-up, for what a program killed while saving or
// converting left where it will not save again: the data folder, the
// folders inside it (the users' own), then the other folders given (those
// of the recent tunes). Returns at once; the folders are swept one after
// another beside the program, so one that is slow to answer delays
// nothing else.
void removeStaleTemporaryFilesAtStart(const QString &dataFolder, const QStringList &otherFolders);

} // namespace kanolu
