/*
 * Builds four pages in the same spot and moves through them by number: show or hide, more options,
 * playback speed, time display. setPageControls refreshes everything that depends on the page and
 * on the choices made so far. Since Hide on page 1 or an empty tick on page 2 ends the dialog
 * early, cmdFinish_Click works out the stored values from all the pages together, whether or not
 * they were visited. On the last page a timer keeps redrawing a sample count that showSec words.
 */
#include "setup/frm_recording_buttons.h"

#include "core/clock.h"
#include "core/numbers.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "platform/settings_writers.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <array>
#include <cmath>

namespace kanolu
{

namespace
{

// Indexed by m_page, which counts from 1, so the first entry is a filler and pages 1 to 4 take 510
// to 513. A further page needs an entry here, a heading, a case in setPageControls and a higher
// limit there.
constexpr std::array<int16_t, 5> pageTopics{0, 510, 511, 512, 513};
// In twips. The frames end at 180 + 6600 = 6780, which leaves the same margin of 180 on the right
// of the 6960 wide form.
constexpr double frameLeft = 180, frameTop = 690, frameWidth = 6600, frameHeight = 2400;
constexpr double formWidth = 6960, formHeight = 3900;

// Every page gets the same rectangle, so the frames lie on top of each other and only one may be
// visible at a time.
QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    setGeometryTwips(f, frameLeft, frameTop, frameWidth, frameHeight);
    return f;
}

QLabel *makeText(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

frmRecordingButtons::frmRecordingButtons(QWidget *parent)
    : SetupDialog(parent, "frmRecordingButtons", QStringLiteral("Recording/Playback Buttons Setup"))
{
    lblHdg = makeText(this, "lblHdg", QString());
    setGeometryTwips(lblHdg, frameLeft, 120, frameWidth, 540);
    lblHdg->setFont(programFont(9.75, true));

    fraHideShow = makeFrame(this, "fraHideShow", QStringLiteral("Hide or Show Buttons?"));
    // The blanks in the caption leave room for the boxed letter, here the H that completes "ide".
    // A change of letter has to be made in handleKey as well.
    optHideRecordingButtons = addBoxedOption(
        fraHideShow, "optHideRecordingButtons", QStringLiteral("     ide Recording/Playback Buttons"),
        QStringLiteral("H"), [this] { choose(optHideRecordingButtons); });
    setGeometryTwips(optHideRecordingButtons, 360, 600, 5000, 330);
    optShowRecordingButtons = addBoxedOption(
        fraHideShow, "optShowRecordingButtons", QStringLiteral("     how Recording/Playback Buttons"),
        QStringLiteral("S"), [this] { choose(optShowRecordingButtons); });
    setGeometryTwips(optShowRecordingButtons, 360, 1200, 5000, 330);

    fraExtras = makeFrame(this, "fraExtras", QStringLiteral("For more experienced users"));
    lblExpUser = makeText(fraExtras, "lblExpUser", QStringLiteral("If you are an experienced user of the"));
    setGeometryTwips(lblExpUser, 240, 360, 6120, 720);
    chkExtras = addBoxedTick(fraExtras, "chkExtras", QStringLiteral("    ore Options"), QStringLiteral("M"),
                             [this] { toggle(chkExtras); });
    setGeometryTwips(chkExtras, 360, 1320, 3000, 330);

    fraPlaybackSpeed = makeFrame(this, "fraPlaybackSpeed", QStringLiteral("Change Playback Speed"));
    auto *speedText = makeText(fraPlaybackSpeed, "lblPlaybackSpeed",
                               QStringLiteral("Normally, tunes will play back at the same speed they are "
                                              "recorded at. Alternatively, playback speed can be changed."));
    setGeometryTwips(speedText, 240, 360, 6120, 720);
    chkEnablePlaySpeedChange = addBoxedTick(
        fraPlaybackSpeed, "chkEnablePlaySpeedChange", QStringLiteral("     llow Change of Playback Speed"),
        QStringLiteral("A"), [this] { toggle(chkEnablePlaySpeedChange); });
    setGeometryTwips(chkEnablePlaySpeedChange, 360, 1320, 4500, 330);

    fraPlayProgress = makeFrame(this, "fraPlayProgress", QStringLiteral("Show Time as Tune Records/Plays?"));
    auto *progressText =
        makeText(fraPlayProgress, "lblPlayProgress",
                 QStringLiteral("As a tune records or plays, you can see how much time it has "
                                "taken. For example:"));
    setGeometryTwips(progressText, 240, 360, 4800, 720);
    lblTime = makeText(fraPlayProgress, "lblTime", QString());
    lblTime->setFont(programFont(12, true));
    setGeometryTwips(lblTime, 5160, 480, 1200, 360);
    chkShowTime =
        addBoxedTick(fraPlayProgress, "chkShowTime", QStringLiteral("     how Time as Tune Records/Plays"),
                     QStringLiteral("S"), [this] { toggle(chkShowTime); });
    setGeometryTwips(chkShowTime, 360, 1320, 4500, 330);

    // Ticks come well under a second apart, so that a slightly late one does not make the count
    // skip a number.
    tmrProgress = new QTimer(this);
    tmrProgress->setInterval(200);
    connect(tmrProgress, &QTimer::timeout, this, &frmRecordingButtons::tmrProgress_Timer);

    // The order has to match the page numbers that the topics, the headings and the switch in
    // setPageControls go by.
    pages = {fraHideShow, fraExtras, fraPlaybackSpeed, fraPlayProgress};
    addPageButtons(3300, frameLeft + frameWidth);
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));

    lblExpUser->setText(lblExpUser->text() + QStringLiteral(" '") + QStringLiteral("Kanolu") +
                        QStringLiteral("' program, please click here for some more advanced options."));
    (showRecordingButtons ? optShowRecordingButtons : optHideRecordingButtons)->setChecked(true);
    chkEnablePlaySpeedChange->setChecked(enablePlaySpeedChange);
    chkShowTime->setChecked(showPlayProgress);
    // More Options has no setting of its own: it starts ticked when either option behind it is on.
    // All the starting values are set before the toggled connections below are made, so
    // setPageControls does not run before m_page is set.
    chkExtras->setChecked(enablePlaySpeedChange || showPlayProgress);
    // The choice between Next and Finish follows every change at once.
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(optShowRecordingButtons),
          static_cast<QAbstractButton *>(optHideRecordingButtons), static_cast<QAbstractButton *>(chkExtras)})
        connect(b, &QAbstractButton::toggled, this, [this] { setPageControls(); });

    m_page = 1;
    setPageControls();
    finishBuilding();
}

void frmRecordingButtons::setPageControls()
{
    // The headings and topics have entries for 0 to 4 only, so any other number must stop here
    // before it is used as an index.
    if (m_page < 1 || m_page > 4)
        return;
    showPage(m_page);
    setTopic(pageTopics[static_cast<size_t>(m_page)]);
    static const char *const headings[] = {
        "",
        "If you would like to record your tunes (and listen to them later), you need to show the "
        "Recording/Playback buttons.",
        "More Recording/Playback settings:",
        "Recording/Playback settings (for experienced users):",
        "Recording/Playback settings (for experienced users):",
    };
    lblHdg->setText(QLatin1String(headings[m_page]));

    // Tells whether another page follows under the present choices. Where none does, Finish takes
    // the place of Next, so exactly one of the two is shown.
    bool next = true;
    switch (m_page) {
    case 1:
        next = optShowRecordingButtons->isChecked();
        break;
    case 2:
        next = chkExtras->isChecked();
        break;
    case 3:
        next = true;
        break;
    case 4:
        next = false;
        break;
    }
    cmdNext->setVisible(next);
    cmdFinish->setVisible(!next);
    // Page 1 is left out because choosing an option there calls this method, and the focus would
    // jump away from the option just chosen.
    if (m_page > 1)
        (next ? cmdNext : cmdFinish)->setFocus();

    // Each call on page 4 starts the count afresh. The text is set here too, as the first tick
    // comes only after 200 ms.
    if (m_page == 4) {
        demoStart = secondsSinceMidnight();
        lblTime->setText(showSec());
        tmrProgress->start();
    } else {
        tmrProgress->stop();
    }
}

QString frmRecordingButtons::showSec() const
{
    // secondsBetween adds the day when midnight passed since the start.
    const double elapsed = secondsBetween(demoStart, secondsSinceMidnight());
    // After 6.7 seconds this gives 7, shown as "07 sec". From 59.5 on it would give 60 or more, so
    // the count stays at 59 and never needs minutes.
    double secs = std::nearbyint(elapsed); // a half goes to the even neighbour
    if (secs > 59)
        secs = 59;
    if (secs < 0)
        secs = 0;
    return QStringLiteral("%1 sec").arg(static_cast<int>(secs), 2, 10, QLatin1Char('0'));
}

void frmRecordingButtons::tmrProgress_Timer()
{
    if (m_page == 4)
        lblTime->setText(showSec());
}

void frmRecordingButtons::cmdFinish_Click()
{
    tmrProgress->stop();
    const bool show = optShowRecordingButtons->isChecked();
    // Ticks on pages that are no longer reached keep their state, so each option also depends on
    // the choices leading to it. With Show chosen, More Options unticked and the speed tick still
    // set from before, enablePlaySpeedChange becomes false.
    const bool extras = show && chkExtras->isChecked();
    showRecordingButtons = show;
    enablePlaySpeedChange = extras && chkEnablePlaySpeedChange->isChecked();
    showPlayProgress = extras && chkShowTime->isChecked();
    if (!saveRecordingSettings())
        myMsgBox(QStringLiteral("Unable to save the Recording/Playback settings. They are used until the "
                                "program ends."),
                 msgOKOnly, QLatin1String(programTitle), settingsFilePath());
    accept();
}

bool frmRecordingButtons::handleKey(QKeyEvent *event)
{
    if (!isPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_H:
        return actIfActionable(optHideRecordingButtons, [this] { choose(optHideRecordingButtons); });
    case Qt::Key_S:
        // S stands for two controls, the Show option on page 1 and the time tick later, so the
        // page number decides between them.
        if (m_page == 1)
            return actIfActionable(optShowRecordingButtons, [this] { choose(optShowRecordingButtons); });
        return actIfActionable(chkShowTime, [this] { toggle(chkShowTime); });
    case Qt::Key_M:
        return actIfActionable(chkExtras, [this] { toggle(chkExtras); });
    case Qt::Key_A:
        return actIfActionable(chkEnablePlaySpeedChange, [this] { toggle(chkEnablePlaySpeedChange); });
    default:
        return SetupDialog::handleKey(event);
    }
}

} // namespace kanolu
