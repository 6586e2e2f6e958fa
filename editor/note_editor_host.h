#pragma once
// What the note editor needs from the window it was opened from: how that
// window looks, its speed list, and where an edited tune goes when the user
// saves. The editor asks this host and never the window itself, so it works
// over whatever window registers here, and over none.
#include "core/tune_store.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace kanolu
{

// The speed list as the host shows it: its rows, and the row chosen (-1 for
// none).
struct SpeedChoices {
    QStringList rows;
    int chosenRow = -1;
};

class NoteEditorHost
{
public:
    virtual ~NoteEditorHost() = default;

    // The back colour and icon the editor takes over, so it looks like the
    // window it came from.
    virtual QColor editorBackColour() const = 0;
    virtual QIcon editorIcon() const = 0;
    virtual SpeedChoices editorSpeedChoices() const = 0;

    // A save from the editor: the host takes the edited tune as its own,
    // then saves it under its file name or one the user chooses; true when
    // the tune got saved.
    virtual void takeEditedTune(const EditedTune &tune) = 0;
    virtual bool saveTune() = 0;
    virtual bool saveTuneAs() = 0;

    // Re-open: the editor has closed; the host opens the file again and the
    // editor over it.
    virtual void reopenForEditing(const QString &fileName) = 0;
    // The editor has closed; tuneLength is the length of the tune the host
    // now holds.
    virtual void noteEditorClosed(double tuneLength) = 0;

protected:
    NoteEditorHost() = default;
    NoteEditorHost(const NoteEditorHost &) = default;
    NoteEditorHost &operator=(const NoteEditorHost &) = default;
};

// The window the editor opens over; null when none. A host registers
// itself while it lives and leaves with clearNoteEditorHost.
void setNoteEditorHost(NoteEditorHost *host);
void clearNoteEditorHost(const NoteEditorHost *host);
NoteEditorHost *noteEditorHost();

} // namespace kanolu
