/*
 * Builds a dialog in which the user picks a colour for one of the main window's sections and sees
 * it at once on a miniature. The grid of standard colours and the red, green and blue bars both
 * write to colours[selected], so selectSection has to set selected and load the bars before either
 * is used. A grid choice is copied to the bars through setSBars, and a bar moved by the user
 * writes back through setColour. The constructor works on copies of the section variables, and
 * cmdFinish_Click writes them back and saves them.
 */
#include "setup/frm_colours.h"

#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"
#include "ui/window_support.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace kanolu
{

namespace
{

constexpr int16_t helpTopicColours = 610;
constexpr double formWidth = 9720, formHeight = 7260;

// The order matters: an entry's position is also its place in the grid, six to a row, and
// approxColourPic returns the first match in this order.
constexpr std::array<std::array<int, 3>, 36> standardColours{{
    {255, 0, 0},     {255, 128, 128}, {255, 128, 64},  {255, 192, 64},  {255, 255, 0},   {255, 255, 128},
    {224, 224, 0},   {192, 192, 0},   {128, 128, 64},  {128, 128, 0},   {0, 192, 0},     {96, 192, 96},
    {0, 160, 0},     {0, 128, 64},    {0, 128, 128},   {64, 128, 160},  {0, 0, 255},     {64, 128, 224},
    {0, 128, 255},   {0, 255, 255},   {128, 255, 255}, {192, 224, 255}, {128, 128, 255}, {128, 128, 192},
    {128, 0, 255},   {255, 128, 192}, {255, 128, 255}, {192, 128, 255}, {255, 0, 255},   {255, 0, 128},
    {160, 160, 160}, {176, 176, 176}, {192, 192, 192}, {208, 208, 208}, {232, 232, 232}, {255, 255, 255},
}};
constexpr int farEntry = 33; // a section far from every standard colour

const QColor headingOff(192, 192, 192);

// Red sits in the lowest byte of a Colour, green in the next and blue in the third: 0xFF8040 gives
// red 0x40, green 0x80 and blue 0xFF.
QColor toQColor(Colour c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Changes the Window role alone and keeps the rest of the palette. Without autoFillBackground a
// plain child widget would not fill itself with that colour.
void paint(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Same order as the Section enum and sectionVariables(): one index addresses the key, the variable
// and the frame of a section, so the three must be changed together.
const std::array<keys::Value, 5> colourKeys{keys::instrumentSecColour, keys::recordingSecColour,
                                            keys::keyboardSecColour, keys::timeKeepSecColour,
                                            keys::mainBackgroundColour};

// Hands out addresses, so the constructor can read the variables and cmdFinish_Click can write
// them with the same index.
std::array<Colour *, 5> sectionVariables()
{
    return {&instrumentSecColour, &recordingSecColour, &keyboardSecColour, &timeKeepSecColour,
            &mainBackgroundColour};
}

} // namespace

frmColours::ColourCell::ColourCell(frmColours *owner, int entry, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_entry(entry)
{
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("picStdColour%1").arg(entry));
}

void frmColours::ColourCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(standardColour(m_entry)));
    if (on) {
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom lines one pixel outside the given rectangle,
        // so it is made smaller by one to keep them within the cell.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Focus reaching an unmarked entry, for example by Tab, counts as a choice and colours the
// selected section.
void frmColours::ColourCell::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The entry already marked (the focus coming back to it with the
    // window, or given by the dialog itself) is no new choice.
    if (m_owner->m_stdIndex == m_entry && on)
        return;
    m_owner->picStdColour_GotFocus(m_entry, true);
}

void frmColours::ColourCell::mousePressEvent(QMouseEvent *event)
{
    // A click always chooses, also on the entry already marked.
    m_owner->picStdColour_GotFocus(m_entry, true);
    // The entry is already marked by now, so a focus event raised here ends at the early return in
    // focusInEvent.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// The entry must be 0 to 35; the index is not checked.
Colour frmColours::standardColour(int entry)
{
    const auto &c = standardColours[static_cast<size_t>(entry)];
    return colourFromRgb(c[0], c[1], c[2]);
}

// The tolerance can fit two entries, and then the lower one wins: grey 200 is 8 away from both
// entry 32 (192) and entry 33 (208), and gives 32. Black is near none of them and gives -1, as
// does a colour that colourToHex rejects.
int frmColours::approxColourPic(Colour test)
{
    int16_t r = 0, g = 0, b = 0;
    if (!colourToHex(test, r, g, b))
        return -1;
    for (int i = 0; i < 36; ++i) {
        const auto &c = standardColours[static_cast<size_t>(i)];
        if (std::abs(c[0] - r) <= 8 && std::abs(c[1] - g) <= 8 && std::abs(c[2] - b) <= 8)
            return i;
    }
    return -1;
}

frmColours::frmColours(QWidget *parent) : SetupDialog(parent, "frmColours", QStringLiteral("Colour Setup"))
{
    auto *label2 = new QLabel(QStringLiteral("Setting the Colours for the main screen."), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(programFont(9.75, true));
    setGeometryTwips(label2, 240, 120, 9240, 300);
    auto *label1 =
        new QLabel(QStringLiteral("To set the colour for a section, first press its 'F' key (for example "
                                  "F2 for the Instruments section), then choose a colour. "),
                   this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    setGeometryTwips(label1, 240, 420, 9240, 480);

    // The miniature of the main window.
    auto *fraScreen = new QGroupBox(QStringLiteral("Background"), this);
    fraScreen->setObjectName(QStringLiteral("fraScreen"));
    setGeometryTwips(fraScreen, 240, 1020, 4920, 3840);
    auto *title = new QLabel(QStringLiteral("    ") + QLatin1String(programTitle), fraScreen);
    title->setObjectName(QStringLiteral("lblFormTitle"));
    title->setAutoFillBackground(true);
    paint(title, QColor(0, 0, 128));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(tp);
    setGeometryTwips(title, 60, 240, 4800, 285);
    // Moves the strip down if the group box's caption would reach into it; the max keeps it from
    // moving up.
    title->move(title->x(), std::max(title->y(), belowTitle(fraScreen)));
    struct Frame {
        const char *name;
        const char *caption;
        const char *heading;
        const char *fkey;
        double left, top, width, height;
    };
    // Listed in the order of the Section enum, because the loop index below becomes the section's
    // index in sectionFrame and sectionHeading.
    const std::array<Frame, 4> frames{{
        {"fraInstruments", "Instruments", "lblInstrumentHdg", " F2 ", 120, 660, 2880, 1260},
        {"fraRecording", "Recording/Playback", "lblRecordingHdg", " F3 ", 120, 1980, 2880, 780},
        {"fraKeyboard", "Keyboard", "lblKeyboardHdg", " F4 ", 120, 2820, 4680, 660},
        {"fraTimeKeep", "Timekeeping", "lblTimeKeepHdg", " F5 ", 3060, 660, 1740, 2100},
    }};
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame &f = frames[i];
        auto *frame = new QGroupBox(QLatin1String(f.caption), fraScreen);
        frame->setObjectName(QLatin1String(f.name));
        setGeometryTwips(frame, f.left, f.top, f.width, f.height);
        auto *heading = new QLabel(QLatin1String(f.fkey), frame);
        heading->setObjectName(QLatin1String(f.heading));
        setGeometryTwips(heading, 60, 270, 420, 255);
        sectionFrame[i] = frame;
        sectionHeading[i] = heading;
    }
    // The background section is the frame that encloses the other four, so it is entered here,
    // outside the loop.
    sectionFrame[background] = fraScreen;
    auto *bgHeading = new QLabel(QStringLiteral(" F6 "), fraScreen);
    bgHeading->setObjectName(QStringLiteral("lblBackgroundHdg"));
    setGeometryTwips(bgHeading, 120, 3540, 420, 255);
    sectionHeading[background] = bgHeading;
    auto *bgLabel = new QLabel(QStringLiteral("(Background)"), fraScreen);
    setGeometryTwips(bgLabel, 600, 3540, 1800, 255);

    auto *label4 = new QLabel(QStringLiteral("Section selected:"), this);
    setGeometryTwips(label4, 240, 5010, 1560, 285);
    lblSectionName = new QLabel(this);
    lblSectionName->setObjectName(QStringLiteral("lblSectionName"));
    lblSectionName->setFont(programFont(9.75, true));
    setGeometryTwips(lblSectionName, 1860, 5010, 3000, 285);

    // The standard colours.
    auto *fraStdColours = new QGroupBox(QStringLiteral("(Use the arrow keys to select)"), this);
    fraStdColours->setObjectName(QStringLiteral("fraStdColours"));
    setGeometryTwips(fraStdColours, 5400, 1020, 4080, 3060);
    // The top row stands clear of the frame's line under the caption,
    // however tall the screen's font makes the caption.
    const int gridDown = std::max(0, belowTitle(fraStdColours) + 3 - twipsToPixelsY(300));
    for (int i = 0; i < 36; ++i) {
        auto *cell = new ColourCell(this, i, fraStdColours);
        // The column is i % 6 and the row i / 6: entry 8 is in column 2, row 1, at left 180 + 1260
        // = 1440 and top 300 + 450 = 750.
        setGeometryTwips(cell, 180 + 630 * (i % 6), 300 + 450 * (i / 6), 540, 360);
        cell->move(cell->x(), cell->y() + gridDown);
        picStdColour[static_cast<size_t>(i)] = cell;
    }
    cmdStdColours = addButton(this, "cmdStdColours", QStringLiteral("Standard Colours"));
    setGeometryTwips(cmdStdColours, 5400, 4200, 1980, 420);
    cmdMoreColours = makeCaptionButton(QStringLiteral("<< More Colours"), 3, this);
    cmdMoreColours->setObjectName(QStringLiteral("cmdMoreColours"));
    setGeometryTwips(cmdMoreColours, 7500, 4200, 1980, 420);

    // The amounts.
    auto *more = new QGroupBox(QStringLiteral("Choose the amounts of Red, Green, and Blue:"), this);
    more->setObjectName(QStringLiteral("fraMoreColours"));
    setGeometryTwips(more, 5400, 4740, 4080, 1800);
    fraMoreColours = more;
    const std::array<std::pair<const char *, const char *>, 3> amounts{
        {{"R", "ed:"}, {"G", "reen:"}, {"B", "lue:"}}};
    const std::array<const char *, 3> amountNames{"Red", "Green", "Blue"};
    std::array<QScrollBar *, 3> bars{};
    std::array<QLineEdit *, 3> boxes{};
    // Index 0, 1 and 2 stand for red, green and blue in amounts, amountNames, bars and boxes
    // alike; the members are taken from these positions after the loop.
    for (size_t i = 0; i < 3; ++i) {
        const double top = 300 + 330 * static_cast<double>(i);
        auto *pic = new CaptionLabel(QLatin1String(amounts[i].first), 0, more);
        pic->setObjectName(QStringLiteral("pic") + QLatin1String(amountNames[i]));
        setGeometryTwips(pic, 120, top, 240, 285);
        auto *hdg = new QLabel(QLatin1String(amounts[i].second), more);
        hdg->setObjectName(QStringLiteral("lbl") + QLatin1String(amountNames[i]) + QStringLiteral("Hdg"));
        setGeometryTwips(hdg, 370, top, 600, 285);
        auto *bar = new QScrollBar(Qt::Horizontal, more);
        bar->setObjectName(QStringLiteral("hsb") + QLatin1String(amountNames[i]));
        bar->setRange(0, 255);
        bar->setSingleStep(5);
        bar->setPageStep(25);
        setGeometryTwips(bar, 1020, top, 2160, 255);
        auto *box = new QLineEdit(more);
        box->setObjectName(QStringLiteral("txt") + QLatin1String(amountNames[i]));
        box->setMaxLength(3);
        setGeometryTwips(box, 3270, top - 15, 660, 300);
        bars[i] = bar;
        boxes[i] = box;
        amountBoxFor.insert(pic, box);
        amountBoxFor.insert(hdg, box);
    }
    hsbRed = bars[0];
    hsbGreen = bars[1];
    hsbBlue = bars[2];
    txtRed = boxes[0];
    txtGreen = boxes[1];
    txtBlue = boxes[2];
    auto *label5 =
        new QLabel(QStringLiteral("Either type in the amounts (0 to 255) and press [Enter], or use"), more);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setWordWrap(true);
    setGeometryTwips(label5, 120, 1260, 3300, 480);
    auto *minus = new CaptionLabel(QStringLiteral("-"), 0, more);
    minus->setObjectName(QStringLiteral("picBeatRateMinusHdg"));
    setGeometryTwips(minus, 3450, 1470, 240, 255);
    auto *plus = new CaptionLabel(QStringLiteral("+"), 0, more);
    plus->setObjectName(QStringLiteral("picBeatRatePlusHdg"));
    setGeometryTwips(plus, 3720, 1470, 240, 255);
    // Even while this panel is hidden its bars carry the selected section's colour, because
    // setSBars fills them in both modes.
    more->hide();

    addPageButtons(6660, formWidth - 240);
    cmdBack->hide();
    cmdNext->hide();
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));

    for (size_t i = 0; i < 3; ++i) {
        QScrollBar *bar = bars[i];
        QLineEdit *box = boxes[i];
        // Runs for changes made by the user and by the code. The number box follows in both cases,
        // but the section is recoloured only when setSBars is not at work.
        connect(bar, &QScrollBar::valueChanged, this, [this, box](int value) {
            box->setText(QString::number(value));
            if (!m_settingBars)
                setColour();
        });
        // The user working the bar: its number box takes the focus.
        connect(bar, &QScrollBar::actionTriggered, this, [box] {
            if (box->isVisible())
                box->setFocus();
        });
    }
    connect(cmdMoreColours, &QPushButton::clicked, this, &frmColours::cmdMoreColours_Click);
    connect(cmdStdColours, &QPushButton::clicked, this, &frmColours::cmdStdColours_Click);
    // The signal covers the whole application, and now is null when no widget of it has the focus.
    // Once the focus moves to something in this dialog other than a colour cell, the mark goes,
    // but m_stdIndex stays, so the arrow keys go on from the same entry.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Another window in front changes nothing here.
        if (now && isAncestorOf(now) && !dynamic_cast<ColourCell *>(now))
            allPicsOff();
    });

    setTopic(helpTopicColours);
    const auto variables = sectionVariables();
    // colours is the copy the user edits; openingColours stays as loaded, so that cmdFinish_Click
    // can give hidden sections their first value back.
    for (size_t i = 0; i < 5; ++i) {
        colours[i] = *variables[i];
        openingColours[i] = colours[i];
        paintSection(static_cast<Section>(i));
    }
    sectionFrame[recording]->setVisible(showRecordingButtons);
    sectionFrame[keyboard]->setVisible(showKeyboard);
    sectionFrame[timeKeep]->setVisible(showTimeKeepButtons);
    m_standardMode = true;
    finishBuilding();
}

void frmColours::showEvent(QShowEvent *event)
{
    SetupDialog::showEvent(event);
    // A later show must not throw the user back to the Instruments section.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    selectSection(instruments);
}

void frmColours::paintSection(Section s)
{
    paint(sectionFrame[s], toQColor(colours[s]));
}

void frmColours::allPicsOff()
{
    for (ColourCell *cell : picStdColour) {
        if (cell && cell->on) {
            cell->on = false;
            cell->update();
        }
    }
}

// Changes which section the grid, the bars and the number boxes act on. The bars have to be loaded
// here because setColour builds the colour from all three of them, including those the user did
// not move.
void frmColours::selectSection(Section s)
{
    selected = s;
    for (QLabel *heading : sectionHeading)
        paint(heading, headingOff);
    paint(sectionHeading[s], focusHeadingColour);
    lblSectionName->setText(static_cast<QGroupBox *>(sectionFrame[s])->title());
    // The bars take the section's present colour, so a change made to it
    // earlier survives until Finish or Cancel.
    setSBars(colours[s]);
    if (m_standardMode) {
        // The nearest entry is marked, not chosen: selecting a section
        // changes no colour.
        const int entry = approxColourPic(colours[s]);
        // With no near entry, entry 33 is marked as a starting point. A black section stays black
        // while 33 is marked, and pressing Right then gives it entry 34.
        focusEntry(entry < 0 ? farEntry : entry, false);
    } else if (txtRed->isVisible()) {
        txtRed->setFocus();
        txtRed->selectAll();
    }
}

void frmColours::setSBars(Colour colour)
{
    int16_t r = 0, g = 0, b = 0;
    // The amounts start at zero in case colourToHex cannot split the colour.
    colourToHex(colour, r, g, b);
    // Holds back setColour while the bars change one by one. Otherwise the first bar to move would
    // store a mix of its new amount and the old amounts of the other two in the selected section.
    m_settingBars = true;
    hsbRed->setValue(r);
    hsbGreen->setValue(g);
    hsbBlue->setValue(b);
    // A bar set to the value it already has raises no signal, so the boxes are filled here as
    // well. Otherwise a typed 999 would stay in the red box if both the old and the new colour had
    // the same red.
    for (auto [bar, box] :
         {std::pair{hsbRed, txtRed}, std::pair{hsbGreen, txtGreen}, std::pair{hsbBlue, txtBlue}})
        box->setText(QString::number(bar->value()));
    m_settingBars = false;
}

void frmColours::setColour()
{
    colours[selected] = colourFromRgb(hsbRed->value(), hsbGreen->value(), hsbBlue->value());
    paintSection(selected);
}

void frmColours::picStdColour_GotFocus(int entry, bool apply)
{
    // Choosing or marking an entry turns the arrow keys back on for the grid, even if the amounts
    // panel is still open.
    m_standardMode = true;
    m_stdIndex = entry;
    allPicsOff();
    picStdColour[static_cast<size_t>(entry)]->on = true;
    picStdColour[static_cast<size_t>(entry)]->update();
    if (!apply)
        return;
    colours[selected] = standardColour(entry);
    paintSection(selected);
    // Keeps the amounts in step, so a later bar movement starts from this colour: after entry 16
    // (0, 0, 255), one step of the red bar gives (5, 0, 255).
    setSBars(colours[selected]);
}

void frmColours::focusEntry(int entry, bool apply)
{
    ColourCell *cell = picStdColour[static_cast<size_t>(entry)];
    // Must come before setFocus. focusInEvent ignores an entry that is already marked; in the
    // other order it would apply the colour even when apply is false.
    picStdColour_GotFocus(entry, apply);
    cell->setFocus(Qt::OtherFocusReason);
}

// Changes no colour, since the bars already hold the selected section's. With standard mode off,
// handleKey no longer moves through the grid, and selectSection sends the focus to the red box.
void frmColours::cmdMoreColours_Click()
{
    fraMoreColours->show();
    m_standardMode = false;
}

void frmColours::cmdStdColours_Click()
{
    fraMoreColours->hide();
    m_standardMode = true;
    const int entry = approxColourPic(colours[selected]);
    // Here the entry is applied, unlike in selectSection: a section at (5, 250, 250) becomes
    // exactly entry 19, (0, 255, 255), and one with no near entry takes entry 0.
    focusEntry(entry < 0 ? 0 : entry, true);
}

// Returns true once the typed amount has been passed to the bar, whose valueChanged then recolours
// the section. An empty box counts as 0. On an amount out of range the colour stays, the user is
// told, and the text is selected for retyping.
bool frmColours::validColourAmt(QLineEdit *box, QScrollBar *bar)
{
    const int amount = box->text().isEmpty() ? 0 : box->text().toInt();
    if (amount < bar->minimum() || amount > bar->maximum()) {
        // The message takes the focus from the box. The flag keeps that loss of focus from
        // starting a second check and a second message.
        m_validating = true;
        QPointer<frmColours> self(this);
        myMsgBox(QStringLiteral("Please type a number between 0 and 255."), msgOKOnly,
                 QLatin1String(programTitle));
        // The dialog may be destroyed while the message is open, and no member may be touched
        // after that.
        if (!self)
            return false;
        m_validating = false;
        box->setFocus();
        box->selectAll();
        return false;
    }
    bar->setValue(amount);
    // Tidies the text when the bar did not move and so sent no signal: 007 becomes 7 with the bar
    // already at 7.
    box->setText(QString::number(bar->value()));
    return true;
}

// Does nothing until a number box has had the focus. The step stops at the ends of the range, so
// 253 + 5 gives 255 and 3 - 5 gives 0, and the new value reaches the box and the section through
// valueChanged.
void frmColours::stepActiveBar(int step)
{
    if (!activeBar)
        return;
    activeBar->setValue(std::clamp(activeBar->value() + step, activeBar->minimum(), activeBar->maximum()));
}

void frmColours::cmdFinish_Click()
{
    // Hidden sections keep the colour they came with.
    const auto variables = sectionVariables();
    for (size_t i = 0; i < 5; ++i) {
        // isVisibleTo asks whether the frame is shown within the dialog, whatever the state of the
        // dialog itself. Instruments and Background have no setting that hides them, so they need
        // no such test.
        const bool shown = i == instruments || i == background || sectionFrame[i]->isVisibleTo(this);
        *variables[i] = shown ? colours[i] : openingColours[i];
    }
    const QString section = userSettingsSection();
    bool saved = true;
    coloursChanged = false;
    for (size_t i = 0; i < 5; ++i) {
        // The call stands before && so that the remaining colours are still saved after one has
        // failed.
        saved = saveSetting(section, QLatin1String(colourKeys[i].name), colourText(*variables[i])) && saved;
        // Set when a colour differs from its default, not from what it was when the dialog opened.
        if (colourText(*variables[i]) != QLatin1String(colourKeys[i].defaultValue))
            coloursChanged = true;
    }
    // A failed save does not stop the dialog from finishing, because the variables already hold
    // the new colours.
    if (!saved)
        myMsgBox(QStringLiteral("Unable to save the colours. They are used until the program ends."),
                 msgOKOnly, QLatin1String(programTitle), settingsFilePath());
    chooseHighlightColour();
    accept();
}

// Returns true when the key is used up. It is also called from eventFilter, so these shortcuts
// work while a number box has the focus.
bool frmColours::handleKey(QKeyEvent *event)
{
    // Keys of the numeric keypad carry a modifier of their own and are let through for the sake of
    // its plus and minus.
    if (!isPlainKey(event) && !(event->modifiers() & Qt::KeypadModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_F2:
        selectSection(instruments);
        return true;
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5: {
        // Relies on consecutive key codes and on the enum order: F3 - F2 is 1, recording, and F5 -
        // F2 is 3, timeKeep. The key of a hidden section is used up without effect.
        const auto s = static_cast<Section>(event->key() - Qt::Key_F2);
        if (sectionFrame[s]->isVisibleTo(this))
            selectSection(s);
        return true;
    }
    case Qt::Key_F6:
        selectSection(background);
        return true;
    case Qt::Key_R:
    case Qt::Key_G:
    case Qt::Key_B: {
        QLineEdit *box =
            event->key() == Qt::Key_R ? txtRed : (event->key() == Qt::Key_G ? txtGreen : txtBlue);
        if (isActionable(box)) {
            box->setFocus();
            box->selectAll();
            // Set here too, because a box that already has the focus gets no new FocusIn event.
            activeBar = box == txtRed ? hsbRed : (box == txtGreen ? hsbGreen : hsbBlue);
        }
        return true;
    }
    case Qt::Key_Minus:
        stepActiveBar(-5);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        stepActiveBar(5);
        return true;
    case Qt::Key_S:
        pressIfActionable(cmdStdColours);
        return true;
    case Qt::Key_M:
        pressIfActionable(cmdMoreColours);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!m_standardMode)
            return false;
        int next = m_stdIndex;
        // The grid wraps at its edges. Left from 0 goes to 35, Right from 5 goes on to 6 in the
        // next row, Up from 2 goes to 32 and Down from 32 returns to 2.
        switch (event->key()) {
        case Qt::Key_Left:
            next = next == 0 ? 35 : next - 1;
            break;
        case Qt::Key_Right:
            next = next == 35 ? 0 : next + 1;
            break;
        case Qt::Key_Up:
            next = next < 6 ? next + 30 : next - 6;
            break;
        default:
            next = next >= 30 ? next - 30 : next + 6;
            break;
        }
        // Moving is choosing: the section takes each entry's colour as the arrows reach it.
        focusEntry(next, true);
        return true;
    }
    case Qt::Key_N:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button; Enter belongs to the number boxes.
        return false;
    default:
        return SetupDialog::handleKey(event);
    }
}

// Handles the keys and focus of the number boxes first, then mouse presses on the miniature and
// the amount headings. Returning true keeps the event from the watched widget; the rest goes on to
// SetupDialog.
bool frmColours::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    QScrollBar *bar =
        box == txtRed ? hsbRed : (box == txtGreen ? hsbGreen : (box == txtBlue ? hsbBlue : nullptr));
    if (bar) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Shortcuts come first, so R, G, B, S, M, plus and minus act as commands here and are
            // not typed into the box.
            if (isVisible() && handleKey(key))
                return true;
            // Used up here so that Enter confirms the amount and does not travel on to the dialog.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                validColourAmt(box, bar);
                return true;
            }
            const QString text = key->text();
            const bool digit = text.size() == 1 && text.at(0).isDigit();
            const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                                 key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                                 key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                                 key->key() == Qt::Key_Escape || key->key() == Qt::Key_F1;
            if (digit || editing)
                return QDialog::eventFilter(watched, event);
            return true; // every other character is dropped
        }
        case QEvent::FocusIn:
            activeBar = bar;
            // Delayed until the present event is done, because the mouse press that brings the
            // focus would otherwise place the cursor and undo the selection.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
            break;
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Leaving the box confirms its amount, but not when the focus went to another window
            // or a popup, while the message is open, or once the dialog has been accepted.
            if (!m_validating && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                isVisible() && result() == 0)
                QTimer::singleShot(0, this, [this, box = QPointer<QLineEdit>(box), bar] {
                    if (box && isVisible() && !m_validating)
                        validColourAmt(box, bar);
                });
            break;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        for (size_t i = 0; i < 5; ++i) {
            // Using up the press also keeps it from passing to the enclosing fraScreen, which
            // would select Background straight afterwards.
            if ((watched == sectionFrame[i] || watched == sectionHeading[i]) &&
                sectionFrame[i]->isVisibleTo(this)) {
                selectSection(static_cast<Section>(i));
                return true;
            }
        }
        // An object that is not in the table gives null and falls through to SetupDialog.
        if (QLineEdit *target = amountBoxFor.value(watched)) {
            if (isActionable(target)) {
                target->setFocus();
                target->selectAll();
            }
            return true;
        }
    }
    return SetupDialog::eventFilter(watched, event);
}

} // namespace kanolu
