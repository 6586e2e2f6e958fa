#pragma once
// The instrument lists of the main window and of the choose-instrument
// dialog: a list of types beside a list of the names of the chosen type,
// the Hear demonstration and the See picture. Both windows name their
// controls alike (objectName "lstInstrumentNames", "picInstrument"), so
// these routines reach them by name.
//
// Qt runs no Click handler when code sets a list's selection, so the
// routines that select take the window's handlers and run them the way
// a user's choice would.
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QPixmap;
class QListWidget;
class QWidget;

namespace kanolu
{

// Adds the instruments of a type (1..14), each with its program as item
// data (Qt::UserRole). The list is not emptied first.
void fillInstrumentNames(QListWidget &list, int16_t type);
// Adds the percussion sounds of a rhythm type (1..7), each with its note.
void fillRhythmSoundNames(QListWidget &list, int16_t type);

// Sets a list's selection (-1: none) without running any handler.
void setListIndex(QListWidget &list, int index);
// The number kept with the selected entry; 0 when nothing is selected.
int16_t selectedItemNumber(const QListWidget &list);

using ListClick = std::function<void()>;
// Selects the program's type, runs typesClick (which refills the names
// list), then selects the program's entry and runs namesClick. Program 0
// or less selects the first type and its first name.
void selectInstrument(int16_t program, QListWidget &types, QListWidget &names,
                      const ListClick &typesClick = {}, const ListClick &namesClick = {});
// The same for a percussion note; a note of 0 or less or one of no rhythm
// type leaves both lists without a selection and runs no handler.
void selectRhythmSound(int16_t note, QListWidget &types, QListWidget &names, const ListClick &typesClick = {},
                       const ListClick &namesClick = {});

// Plays a short demonstration (modes of AuditionMode in
// core/instrument_catalogue.h), then gives the window's lstInstrumentNames
// the focus while it is visible. Events run meanwhile; a window closed
// meanwhile is left alone, and a second demonstration asked for while one
// plays is ignored.
void auditionInstrument(QWidget *window, int16_t channel, int16_t instrument, int16_t mode);

// The "pictures" folder beside the program.
QString pictureFolder();
// Hides the window's picInstrument, loads the program's picture into it
// (the message box tells of a missing picture file, and "nopic.gif" is
// shown instead), shows it and gives lstInstrumentNames the focus. The
// third argument is kept for the callers' sake and not used. False when a
// picture file exists but cannot be read (the user is told; the picture
// stays empty).
bool showInstrumentPicture(QWidget *window, int16_t program, int16_t unused = 0);

// Shows a picture scaled to fit the label's area, keeping its shape; a
// null picture clears the label.
void setFittedPicture(QLabel &label, const QPixmap &picture);

} // namespace kanolu
