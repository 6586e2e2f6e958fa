/*
 * Lets the user pick one track to add to the tune or delete from it. The constructor reads the
 * mode and decides which options to offer, and clicks and letter keys then set m_selectedTrack.
 * cmdOK_Click turns that selection into the shared trackChosen flags, after a confirmation when
 * deleting. Every accept or reject ends in done, which clears the flags unless OK has completed,
 * so the caller can read them after either outcome.
 */
#include "editor/frm_add_delete_track.h"

#include "core/builtin_tables.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"
#include "ui/window_support.h"
#include "ui/wrapping_label.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kanolu
{

namespace
{

constexpr int16_t addMode = 2;

// Positions in twips.
constexpr double formWidth = 5100, formHeight = 3450;
constexpr double headingLeft = 180, headingTop = 150, headingWidth = 4740, headingHeight = 540;
constexpr double optionLeft = 480, optionTop = 810, optionStep = 330, optionWidth = 3000, optionHeight = 300;
constexpr double notesTop = 2190, notesHeight = 480;
constexpr double buttonTop = 2820, buttonWidth = 1200, buttonHeight = 420;

// The first letter is left out and the blanks keep room for it, because a separate picture of the
// letter is laid over the gap. Element 0 is a filler, as tracks count from 1.
const std::array<const char *, 5> designCaptions{nullptr, "     elody", "     ccompaniment", "     ass",
                                                 "     hythm"};
// Runs parallel to the track numbers. Element 0 is not compared, since handleKey starts at 1.
const std::array<Qt::Key, 5> trackKeys{Qt::Key_unknown, Qt::Key_M, Qt::Key_A, Qt::Key_B, Qt::Key_R};

bool trackUsed(int track)
{
    return !lstTrackTimes[track].isEmpty();
}

} // namespace

frmAddDeleteTrack::frmAddDeleteTrack(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmAddDeleteTrack"));
    // Any mode other than addMode is taken as deleting.
    m_adding = trackDialogMode == addMode;
    const QString verb = m_adding ? QStringLiteral("add") : QStringLiteral("delete");
    prepareDialogWindow(this, m_adding ? QStringLiteral("Add a Track") : QStringLiteral("Delete a Track"));

    lblHdg = new WrappingLabel(this);
    lblHdg->setObjectName(QStringLiteral("lblHdg"));
    lblHdg->setFont(programFont(9.75, true));
    setGeometryTwips(lblHdg, headingLeft, headingTop, headingWidth, headingHeight);

    bool anyOffered = false;
    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        // Adding offers an empty track from 1 to 3, so track 4 is always disabled there. Deleting
        // offers any track that has entries, including track 4.
        const bool offered = m_adding ? (t <= 3 && !trackUsed(t)) : trackUsed(t);
        anyOffered = anyOffered || offered;
        auto *option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("optTrack%1").arg(t));
        setGeometryTwips(option, optionLeft, optionTop + (t - 1) * optionStep, optionWidth, optionHeight);
        optTrack[i] = option;

        const QString letter = trackTypeNames[i].left(1);
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("picTrackHdg%1").arg(t));
        const QPixmap face = accessCaptionPixmap(letter, 0, programFont());
        picture->setPixmap(face);
        picTrackHdg[i] = picture;
        onPictureClick(picture, [this, t] { chooseTrack(t); });

        if (offered) {
            option->setText(QLatin1String(designCaptions[i]));
        } else {
            // The letter picture is hidden here, so the option needs the full name in its own
            // text.
            option->setText(trackTypeNames[i]);
            option->setEnabled(false);
            picture->hide();
        }
        // Centres the letter on the option's height: a face 20 pixels high beside an option of 24
        // starts 2 pixels below its top.
        picture->setGeometry(accessPictureLeft(option, face.width()),
                             option->y() + (option->height() - face.height()) / 2, face.width(),
                             face.height());
        picture->raise();
        // The signal also comes when an option is switched off, and only the one going on may set
        // the selection.
        connect(option, &QRadioButton::toggled, this, [this, t](bool on) {
            if (on)
                m_selectedTrack = static_cast<int16_t>(t);
        });
    }

    lblRhythmTrackNotes = new WrappingLabel(this);
    lblRhythmTrackNotes->setObjectName(QStringLiteral("lblRhythmTrackNotes"));
    lblRhythmTrackNotes->setText(QStringLiteral(
        "In this version of the program, you can only add a rhythm track when you start a new tune."));
    setGeometryTwips(lblRhythmTrackNotes, headingLeft, notesTop, headingWidth, notesHeight);
    lblRhythmTrackNotes->setVisible(m_adding);

    cmdOK = makeCaptionButton(QStringLiteral("OK"), 0, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // In twips this gives 5100 - 2400 - 330 = 2370 for OK and 5100 - 1200 - 180 = 3720 for Cancel,
    // a gap of 150 between them.
    setGeometryTwips(cmdOK, formWidth - 2 * buttonWidth - 330, buttonTop, buttonWidth, buttonHeight);
    cmdOK->setDefault(true);
    cmdCancel = makeCaptionButton(QStringLiteral("Cancel"), 0, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setGeometryTwips(cmdCancel, formWidth - buttonWidth - 180, buttonTop, buttonWidth, buttonHeight);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddDeleteTrack::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddDeleteTrack::cmdCancel_Click);

    if (anyOffered) {
        lblHdg->setText(QStringLiteral("You have chosen to ## a track. Which track would you like to ##?")
                            .replace(QStringLiteral("##"), verb));
    } else {
        // With no option enabled there is nothing to confirm, so only Cancel stays visible.
        cmdOK->hide();
        lblHdg->setText(m_adding ? QStringLiteral("Because you are using all the tracks, you cannot add any "
                                                  "more. Please delete one or more tracks first.")
                                 : QStringLiteral("There are no tracks left for you to delete."));
    }

    // Must follow the setting of the heading text, because the returned growth is added to the
    // form's fixed height.
    const int grown = growToText(lblHdg);
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight) + grown);
    m_selectedTrack = -1;
    m_okPressed = false;
    centreForm(this);
    readKeysFirst();
}

frmAddDeleteTrack::~frmAddDeleteTrack() = default;

// Shared by the letter pictures and the letter keys. A track that isn't offered leaves the earlier
// selection as it was.
void frmAddDeleteTrack::chooseTrack(int track)
{
    QRadioButton *option = optTrack[static_cast<size_t>(track)];
    if (!option->isEnabled())
        return;
    option->setChecked(true);
    m_selectedTrack = static_cast<int16_t>(track);
}

void frmAddDeleteTrack::cmdOK_Click()
{
    if (!m_adding && m_selectedTrack > 0) {
        const QString name = trackTypeNames[static_cast<size_t>(m_selectedTrack)];
        // The dialog could be destroyed while the message box is open, so self is tested before
        // any member is used again.
        QPointer<frmAddDeleteTrack> self(this);
        const int16_t answer = myMsgBox(QStringLiteral("Are you sure you want to delete the ") + name +
                                            QStringLiteral(" track? (This will delete all the notes in "
                                                           "the track)."),
                                        msgYesNo + msgDefaultButton2, QStringLiteral("Delete Track"),
                                        QStringLiteral("Delete ") + name + QStringLiteral(" track?"));
        if (!self || answer != msgYes)
            return;
    }
    // Reached without the question when nothing is selected, as -1 fails the test above. The
    // dialog stays open.
    if (m_selectedTrack < 1) {
        myMsgBox(QStringLiteral("Please select a track."), msgOKOnly, programTitle);
        return;
    }
    // All four flags are cleared first so that exactly one is True afterwards.
    for (size_t t = 1; t <= 4; ++t)
        trackChosen[t] = false;
    trackChosen[static_cast<size_t>(m_selectedTrack)] = true;
    // Has to be set before accept, which calls done at once; otherwise done would clear the flag
    // just set.
    m_okPressed = true;
    accept();
}

void frmAddDeleteTrack::cmdCancel_Click()
{
    reject();
}

void frmAddDeleteTrack::done(int result)
{
    // However the dialog goes, without OK no track is chosen.
    if (!m_okPressed)
        for (size_t t = 1; t <= 4; ++t)
            trackChosen[t] = false;
    QDialog::done(result);
}

bool frmAddDeleteTrack::handleKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    // A track letter counts as handled even when its option is disabled, so it goes no further.
    for (int t = 1; t <= 4; ++t) {
        if (key == trackKeys[static_cast<size_t>(t)]) {
            chooseTrack(t);
            return true;
        }
    }
    // O also with OK hidden: then it only asks for a track.
    if (okCancelKey(
            event, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); }))
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A focused button takes precedence, so Enter on Cancel cancels. Otherwise Enter means OK,
        // provided that button can be pressed.
        if (!pressFocusedButton(cmdOK))
            pressIfActionable(cmdOK);
        return true;
    }
    return false;
}

} // namespace kanolu
