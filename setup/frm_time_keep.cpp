/*
 * Builds a dialog with a single page: explaining texts, a pair of options and the button row of
 * the paged dialogs with Back and Next hidden. The current setting picks the option at the start,
 * and cmdFinish_Click turns the option back into the setting and saves it. handleKey takes the
 * letters of the two options itself and leaves most other plain keys to the base class.
 */
#include "setup/frm_time_keep.h"

#include "core/user_settings.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "platform/settings_writers.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace kanolu
{

namespace
{

constexpr int16_t helpTopicTimeKeep = 641;
constexpr double left = 240, textWidth = 6480;

// All texts share one left edge and width. The height is fixed, so it has to hold all the wrapped
// lines, or the last ones are cut off.
QLabel *makeText(QWidget *parent, const QString &text, double top, double height, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold)
        l->setFont(programFont(9.75, true));
    setGeometryTwips(l, left, top, textWidth, height);
    return l;
}

} // namespace

frmTimeKeep::frmTimeKeep(QWidget *parent)
    : SetupDialog(parent, "frmTimeKeep", QStringLiteral("Timekeeping Buttons Setup"))
{
    makeText(this, QStringLiteral("Keeping time while you play."), 120, 300, true)
        ->setObjectName(QStringLiteral("lblHdg"));
    makeText(
        this,
        QStringLiteral("To help you keep time while you are playing, a 'metronome' can tick a regular beat "
                       "for you. (The metronome ticking is not recorded)."),
        480, 540);
    makeText(
        this,
        QStringLiteral("Alternatively, a backing beat (drums, cymbals, etc.) can automatically play for "
                       "you. There are several styles of backing you can choose from, and you can record "
                       "this backing as part of your tune if you wish."),
        1080, 780);
    makeText(
        this,
        QStringLiteral("If you want either a metronome or a backing beat, you need to show the Timekeeping "
                       "buttons:"),
        1920, 540);
    optHideTimeKeepButtons =
        addBoxedOption(this, "optHideTimeKeepButtons", QStringLiteral("     ide Timekeeping Buttons"),
                       QStringLiteral("H"), [this] { choose(optHideTimeKeepButtons); });
    setGeometryTwips(optHideTimeKeepButtons, 600, 2520, 4000, 330);
    optShowTimeKeepButtons =
        addBoxedOption(this, "optShowTimeKeepButtons", QStringLiteral("     how Timekeeping Buttons"),
                       QStringLiteral("S"), [this] { choose(optShowTimeKeepButtons); });
    setGeometryTwips(optShowTimeKeepButtons, 600, 2940, 4000, 330);

    // Comes before the hide calls, which need the buttons. The row ends at 240 + 6480 = 6720,
    // level with the texts, and the form is 6960 wide, so both margins are 240.
    addPageButtons(3600, left + textWidth);
    cmdBack->hide();
    cmdNext->hide();
    setFixedSize(twipsToPixelsX(left * 2 + textWidth), twipsToPixelsY(4290));

    setTopic(helpTopicTimeKeep);
    (showTimeKeepButtons ? optShowTimeKeepButtons : optHideTimeKeepButtons)->setChecked(true);
    finishBuilding();
}

void frmTimeKeep::cmdFinish_Click()
{
    // Set before saving, so the choice holds for this session even when the write fails. The
    // dialog closes as accepted in both cases.
    showTimeKeepButtons = optShowTimeKeepButtons->isChecked();
    if (!saveTimeKeepSetting())
        myMsgBox(QStringLiteral("Unable to save the Timekeeping setting. It is used until the program ends."),
                 msgOKOnly, QLatin1String(programTitle), settingsFilePath());
    accept();
}

bool frmTimeKeep::handleKey(QKeyEvent *event)
{
    if (!isPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_H:
        choose(optHideTimeKeepButtons);
        return true;
    case Qt::Key_S:
        choose(optShowTimeKeepButtons);
        return true;
    // There is no page to go back to, so B counts as handled and does nothing.
    case Qt::Key_B:
        return true;
    default:
        // N and Enter find Next hidden and press Finish.
        return SetupDialog::handleKey(event);
    }
}

} // namespace kanolu
