/*
 * Shows the six rhythm lines as numbered buttons with clickable name labels and turns a pick into
 * a second dialog. A button, a label and a digit key all end in chooseLine, which puts the pick
 * into the shared session variables, closes this window and then runs frmInstrument inside the
 * same call. Closing by any route passes through done, where m_lineChosen decides whether the line
 * number survives or is reset to 0.
 */
#include "editor/frm_choose_rhythm_inst.h"

#include "core/builtin_tables.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/frm_choose_instrument.h"
#include "platform/display.h"
#include "ui/dialog_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace kanolu
{

namespace
{

// Positions in twips.
constexpr double formWidth = 5400, formHeight = 3690;
constexpr double headingLeft = 180, headingTop = 150;
constexpr double lineTop = 570, lineStep = 420, buttonLeft = 300, buttonSize = 360, nameLeft = 840;
constexpr double cancelTop = 3120, cancelWidth = 1200, cancelHeight = 420;

} // namespace

// The range is tested before the table is indexed, because the note itself is the index. An
// unnamed note inside the range falls through to the numbered form.
QString rhythmLineName(int note)
{
    if (note <= 0)
        return QStringLiteral("(No Instrument)");
    // A slot takes whatever note the rhythm track holds; one the catalogue
    // does not name is shown by its number.
    if (note >= firstRhythmNote && note <= lastRhythmNote &&
        !rhythmSoundNames[static_cast<size_t>(note)].isEmpty())
        return rhythmSoundNames[static_cast<size_t>(note)];
    return QStringLiteral("(Note %1)").arg(note);
}

frmChooseRhythmInst::frmChooseRhythmInst(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseRhythmInst"));
    prepareDialogWindow(this, QStringLiteral("Choose Rhythm Instruments"));

    lblHdg = addLabel(this, QStringLiteral("lblHdg"),
                      QStringLiteral("Please select the rhythm instrument you would like to change:"),
                      programFont(9.75, true), headingLeft, headingTop);
    for (int line = 1; line <= 6; ++line) {
        const auto i = static_cast<size_t>(line);
        const double top = lineTop + (line - 1) * lineStep;
        auto *button = makeCaptionButton(QString::number(line), 0, this);
        button->setObjectName(QStringLiteral("cmdInst%1").arg(line));
        setGeometryTwips(button, buttonLeft, top, buttonSize, buttonSize);
        cmdInst[i] = button;
        connect(button, &QPushButton::clicked, this, [this, line] { chooseLine(line); });
        auto *label = addLabel(this, QStringLiteral("lblRhythmInst%1").arg(line),
                               rhythmLineName(rhythmChoices[i]), programFont(), nameLeft, top + 45);
        label->setCursor(Qt::PointingHandCursor);
        lblRhythmInst[i] = label;
        onPictureClick(label, [this, line] { chooseLine(line); });
    }
    cmdCancel = makeCaptionButton(QStringLiteral("Cancel"), 0, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The window is widened where the screen's font makes the heading
    // longer than the design width; Cancel stays at its right.
    const int width =
        std::max(twipsToPixelsX(formWidth), lblHdg->geometry().right() + 1 + twipsToPixelsX(headingLeft));
    // Sized in twips at the left edge first, then moved in pixels, because the final width is only
    // known in pixels.
    setGeometryTwips(cmdCancel, 0, cancelTop, cancelWidth, cancelHeight);
    cmdCancel->move(width - cmdCancel->width() - twipsToPixelsX(180), cmdCancel->y());
    connect(cmdCancel, &QPushButton::clicked, this, &frmChooseRhythmInst::cmdCancel_Click);

    setFixedSize(width, twipsToPixelsY(formHeight));
    centreForm(this);
    readKeysFirst();
}

frmChooseRhythmInst::~frmChooseRhythmInst() = default;

// A second call is ignored once a line is chosen, so only one sound dialog can come from this
// window.
void frmChooseRhythmInst::chooseLine(int line)
{
    if (line < 1 || line > 6 || m_lineChosen)
        return;
    chosenTrack = 4;
    dialogRhythmLine = static_cast<int16_t>(line);
    chosenInstrument = rhythmChoices[static_cast<size_t>(line)];
    // Must be set before accept, which calls done: with the flag still false, done would wipe the
    // line number just stored.
    m_lineChosen = true;
    accept();
    // This dialog is closed while the sound is chosen; its caller goes on
    // once both are done.
    QPointer<frmInstrument> dialog = new frmInstrument(parentWidget());
    dialog->exec();
    delete dialog;
}

void frmChooseRhythmInst::cmdCancel_Click()
{
    reject();
}

// Both accept and reject arrive here, so Cancel, Escape and the window's close button need no
// reset of their own.
void frmChooseRhythmInst::done(int result)
{
    if (!m_lineChosen)
        dialogRhythmLine = 0;
    QDialog::done(result);
}

bool frmChooseRhythmInst::handleKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_6) {
        // The digits of the main keyboard only.
        if (!(event->modifiers() & Qt::KeypadModifier))
            chooseLine(key - Qt::Key_0);
        return true;
    }
    switch (key) {
    case Qt::Key_C:
    case Qt::Key_Escape:
        cmdCancel_Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressFocusedButton();
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
