#pragma once
// What the set-up dialogs share beyond the key-first dialog: options and
// tick boxes whose access letter is a boxed picture over a gap in the
// caption (a click on the picture does what the letter does) and the page
// buttons Back, Next, Finish and Cancel with Finish on Next's spot.
#include "ui/key_first_dialog.h"

#include <QHash>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kanolu
{

class SetupDialog : public KeyFirstDialog
{
    Q_OBJECT
public:
    SetupDialog(QWidget *parent, const char *name, const QString &title);

    // The page showing (1..), 0 before the first page set-up.
    int page() const { return m_page; }
    // The boxed-letter picture of an option or tick box, or nullptr.
    QLabel *accessPicture(const QObject *control) const { return accessPictures.value(control); }

    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdFinish = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    // An option or tick box whose stored caption starts with a gap of
    // blanks; the letter's boxed picture is drawn in the gap. Clicking the
    // picture runs onLetter, as the letter's key does.
    QRadioButton *addBoxedOption(QWidget *parent, const char *name, const QString &caption,
                                 const QString &letter, std::function<void()> onLetter);
    QCheckBox *addBoxedTick(QWidget *parent, const char *name, const QString &caption, const QString &letter,
                            std::function<void()> onLetter);
    // A picture button with its first letter boxed.
    QPushButton *addButton(QWidget *parent, const char *name, const QString &caption);
    // Back, Next, Finish and Cancel along the bottom, right-aligned at
    // right twips; Finish lies on Next's spot.
    void addPageButtons(double top, double right);

    // Selecting an option from code runs its Click handler, as a click does.
    static void choose(QRadioButton *option);
    // A tick box's letter turns it over.
    static void toggle(QCheckBox *tick);
    // What a letter does to its control, done only while the control can
    // be used; the letter is used up either way.
    static bool actIfActionable(QWidget *control, const std::function<void()> &what);

    // Shows page n: its frame only, Back enabled past the first page.
    void showPage(int n);
    // The dialog's own page set-up: frames, heading, topic, Next/Finish.
    virtual void setPageControls() = 0;
    virtual void cmdFinish_Click() = 0;
    // The page keys: C or Esc cancels, B goes back, F finishes, N or
    // Enter goes on (or finishes on the last page).
    bool handleKey(QKeyEvent *event) override;
    // Call once every control exists.
    void finishBuilding();

    bool eventFilter(QObject *watched, QEvent *event) override;

    std::vector<QWidget *> pages; // page n is pages[n - 1]
    int m_page = 0;

private:
    void placePicture(QAbstractButton *button, QLabel *picture);
    // The boxed letter of each option and tick box made by addBoxedOption
    // and addBoxedTick.
    QHash<const QObject *, QLabel *> accessPictures;
};

// A text of a set-up dialog, broken at word boundaries within its place
// (in twips) and set at the place's top left.
QLabel *wrappedText(QWidget *parent, const QString &text, double left, double top, double width,
                    double height);

// True when the key carries no Ctrl, Alt or Meta.
bool isPlainKey(const QKeyEvent *event);

} // namespace kanolu
