#pragma once
// The colours of the main window's five sections, chosen on a miniature of
// the window: from 36 standard colours moved through with the arrow keys,
// or by amounts of red, green and blue. Only Finish stores and applies
// them; a section the user has not given a colour keeps its own exactly.
#include "core/user_settings.h"
#include "setup/setup_dialog.h"

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace kanolu
{

class frmColours : public SetupDialog
{
    Q_OBJECT
public:
    explicit frmColours(QWidget *parent = nullptr);

    enum Section { instruments, recording, keyboard, timeKeep, background };
    // The colour of a section in the miniature.
    Colour sectionColour(Section s) const { return colours[s]; }
    Section selectedSection() const { return selected; }
    bool standardMode() const { return m_standardMode; }
    int stdIndex() const { return m_stdIndex; }

    // The first standard colour within 8 of the colour on each of red,
    // green and blue, or -1.
    static int approxColourPic(Colour test);
    static Colour standardColour(int entry);

    // One standard colour of the grid: a single-line border while it is
    // the entry with the focus.
    class ColourCell : public QWidget
    {
    public:
        ColourCell(frmColours *owner, int entry, QWidget *parent);
        bool on = false;

    protected:
        void paintEvent(QPaintEvent *event) override;
        void focusInEvent(QFocusEvent *event) override;
        void mousePressEvent(QMouseEvent *event) override;

    private:
        frmColours *m_owner;
        int m_entry;
    };
    std::array<ColourCell *, 36> picStdColour{};
    std::array<QGroupBox *, 5> sectionFrame{};
    std::array<QLabel *, 5> sectionHeading{};
    QLabel *lblSectionName = nullptr;
    QWidget *fraMoreColours = nullptr;
    QScrollBar *hsbRed = nullptr;
    QScrollBar *hsbGreen = nullptr;
    QScrollBar *hsbBlue = nullptr;
    QLineEdit *txtRed = nullptr;
    QLineEdit *txtGreen = nullptr;
    QLineEdit *txtBlue = nullptr;
    QPushButton *cmdStdColours = nullptr;
    QPushButton *cmdMoreColours = nullptr;

protected:
    void setPageControls() override {}
    void cmdFinish_Click() override;
    bool handleKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void selectSection(Section s);
    void setSBars(Colour colour);
    void setColour();
    void paintSection(Section s);
    void allPicsOff();
    // A grid entry got the focus; apply: the section takes its colour (a
    // user's choice), else the entry is only marked.
    void picStdColour_GotFocus(int entry, bool apply);
    void focusEntry(int entry, bool apply);
    bool validColourAmt(QLineEdit *box, QScrollBar *bar);
    void cmdMoreColours_Click();
    void cmdStdColours_Click();
    void stepActiveBar(int step);

    std::array<Colour, 5> colours{};
    std::array<Colour, 5> openingColours{};
    Section selected = instruments;
    QScrollBar *activeBar = nullptr;
    bool m_standardMode = true;
    int m_stdIndex = 0;
    bool m_shownOnce = false;
    bool m_validating = false;
    // Bars set by the dialog itself, not by the user.
    bool m_settingBars = false;
    // A click on an amount's heading or boxed letter goes to its box.
    QHash<const QObject *, QLineEdit *> amountBoxFor;
};

} // namespace kanolu
