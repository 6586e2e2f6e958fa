#pragma once
// What the main window and the dialogs share about their controls: whether
// a key standing for a control may act on it, the press of a button by its
// key, the stored section colours, labels placed in twips, and the heading
// that lights up while its control has the focus.
#include "core/user_settings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <initializer_list>

class QListWidget;
class QPushButton;

class QAbstractButton;
class QFont;
class QGroupBox;
class QLabel;
class QString;
class QWidget;

namespace kanolu
{

// The colour of a heading while its control has the focus.
inline const QColor focusHeadingColour{128, 255, 128};

// Whether the user would see the control once its window is shown: a
// control inside a hidden frame counts as hidden.
bool shown(const QWidget *w);

// True while a key standing for the control may act: shown and enabled.
bool isActionable(const QWidget *w);

// Where the focus goes when a key presses a button: the main window's
// letter keys give the button the focus first, a dialog's leave it where
// it is.
enum class PressFocus { stays, toButton };

// Presses a button as its key does, when it may act: its Click handler,
// the focus first moved to it when asked. The handler may open windows and
// let events run; the button is not touched if it went meanwhile. False
// when the button could not act.
bool pressIfActionable(QAbstractButton *button, PressFocus focus = PressFocus::stays);

// A stored colour value (red in the low byte) as a colour.
QColor colourOf(Colour colour);

// The F-key label of a section: bold, light green and framed while its
// section is the active one, plain and light red otherwise.
void paintFKeyLabel(QLabel *label, bool on);

// A label sized to its text, its top left corner at (left, top) twips.
QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font, double left,
                 double top);

// The first row of a group box under its title's line of text.
int belowTitle(const QGroupBox *box);

// A list as tall as the whole rows that fit in its height (at least one),
// so no row shows cut through; its top stays where it is.
void fitListToWholeRows(QListWidget *list);

// Buttons side by side, left to right: each as wide as its caption needs
// (at least its design width), each later one moved along to keep the
// design gap. Returns the right edge of the last.
int lineUpButtonRow(std::initializer_list<QPushButton *> buttons);

// A word-wrapped label made as tall as its text needs; whatever stands
// below it moves down as far. Returns how far that is.
int growToText(QLabel *label);

// A word-wrapped label whose last line would hold one word alone wraps a
// little short of its right edge instead, so that the word before goes
// down with it ("Maximum recording time / nearly up:"), where that takes
// no further line. The label keeps its size.
void keepLastWordsTogether(QLabel *label);

// A one-line label whose text would run past width takes a smaller font,
// down to 6 points, rather than being cut off; it is sized to its text.
void shrinkToWidth(QLabel *label, int width);

// A word-wrapped label whose text would run past its foot takes a
// smaller font, down to 6 points, rather than being cut off.
void shrinkToFit(QLabel *label);

// A label's text shown whole in the label's room, in the design font if
// it fits there, else in a smaller font, but not below 8 points; a text
// still too long then ends with "…" where the room runs out, and the
// label's tip holds the whole text (no tip when the text reads whole). A
// word-wrapped label may take as many lines as its height holds.
void showWholeText(QLabel *label, const QString &text, const QFont &designFont);

// A word-wrapped label saying where a file went: before, the file's path
// and after. It takes a smaller font where it must, but not below 8
// points; a path still too long then has its folder shortened in the
// middle ("..."), the file's name kept whole. The whole path is the
// label's tip.
void showFilePath(QLabel *label, const QString &before, const QString &path, const QString &after);

// The heading of a list or text box: light green while the control has the
// focus; unlit it takes on whatever colour its frame has then, also once
// the frame is painted again.
class HeadingHighlight : public QObject
{
    Q_OBJECT
public:
    HeadingHighlight(QWidget *control, QLabel *heading);
    bool lit() const { return m_lit; }
    // Lit again after its frame's colours were painted over it.
    void relight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void light(bool on);
    QPointer<QLabel> m_heading;
    bool m_lit = false;
};

} // namespace kanolu
