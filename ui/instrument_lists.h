#pragma once
// The instrument lists of the main window and of the choose-instrument
// dialog: a list of types beside a list of the names of the chosen type,
// the Hear demonstration and the See picture.
//
// Qt runs no Click handler when code sets a list's selection, so the
// routines that select take the window's handlers and run them the way
// a user's choice would.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QPixmap;
class QListWidget;
class QObject;
class QWidget;

namespace kanolu
{

// The two lists and their headings, "First choose the" over "Instrument
// [T]ype:" and "Then choose the" over "Instrument [N]ame:" (the letters
// boxed), where the window keeps them.
struct InstrumentListControls {
    QFrame *&typeHeading;
    std::array<QLabel *, 3> &typeHeadingLines;
    QLabel *&typeLetter;
    QListWidget *&types;
    QFrame *&nameHeading;
    std::array<QLabel *, 3> &nameHeadingLines;
    QLabel *&nameLetter;
    QListWidget *&names;
};
// Builds them at the top left of a window's details frame, laid out alike
// in every window that offers the lists.
void buildInstrumentLists(QFrame *detail, const InstrumentListControls &controls);

// Adds the instruments of a type (1..14), each with its program as item
// data (Qt::UserRole). The list is not emptied first.
void fillInstrumentNames(QListWidget &list, int16_t type);
// Adds the percussion sounds of a rhythm type (1..7), each with its note.
void fillRhythmSoundNames(QListWidget &list, int16_t type);

// Sends a printable character to a list's search by first character, as
// the list boxes of the program's first platform did: the next entry that
// begins with it is selected and the list's Click handler runs.
void searchList(QListWidget &list, QChar c, const std::function<void()> &click);

// Sets a list's selection (-1: none) without running any handler.
void setListIndex(QListWidget &list, int index);
// Runs click each time the user selects an entry of the list, as a list's
// Click handler runs; a selection set by setListIndex runs nothing, and the
// code that set it runs the handler itself.
void connectListClick(QListWidget *list, const QObject *context, std::function<void()> click);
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
// core/instrument_catalogue.h), then gives the window's names list the
// focus while it is visible. Events run meanwhile; a window closed
// meanwhile is left alone, and a second demonstration asked for while one
// plays is ignored.
void auditionInstrument(QListWidget *names, int16_t channel, int16_t instrument, int16_t mode);

// The instrument picture of a window's details frame, hidden until See
// shows it.
QLabel *addInstrumentPicture(QFrame *detail);

// The "pictures" folder beside the program.
QString pictureFolder();
// Hides the window's instrument picture, loads the program's picture into
// it (the message box tells of a missing picture file, and "nopic.gif" is
// shown instead), shows it and gives the names list the focus. False when
// a picture file exists but cannot be read (the user is told; the picture
// stays empty).
bool showInstrumentPicture(QLabel *picture, QListWidget *names, int16_t program);

// Shows a picture scaled to fit the label's area, keeping its shape; a
// null picture clears the label.
void setFittedPicture(QLabel &label, const QPixmap &picture);

} // namespace kanolu
