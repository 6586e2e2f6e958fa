/*
 * Offers a tick box for each track or rhythm slot set in trackChosen and writes the user's answer
 * back into that same array. The constructor reads trackDialogMode, trackChosen and trackInstNames
 * once, so the caller must fill them before creating the dialog. Mouse clicks, boxed letters and
 * keys end in the same tick boxes, where the Rhythm box passes its state on to the slot boxes.
 * cmdOK_Click turns the boxes into the answer, while done() supplies one when the dialog closes
 * without OK.
 */
#include "editor/frm_select_tracks.h"

#include "core/program_title.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/frm_edit_notes.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/wrapping_label.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace kanolu
{

namespace
{

constexpr int16_t deselectMode = 0;
constexpr int16_t selectMode = 1;
constexpr int16_t playbackMode = 4;

// Positions in twips.
constexpr double formWidth = 5655;
// The right margin is 240 twips for heading and boxes alike: 240 + 5175 and 480 + 4935 both stop
// at 5415, 240 short of formWidth.
constexpr double headingLeft = 240, headingTop = 240, headingWidth = 5175;
constexpr double boxLeft = 480, boxWidth = 4935, boxHeight = 300;
constexpr double trackRow = 450, rhythmRow = 390, slotRow = 360;
constexpr double buttonGap = 600, buttonWidth = 1200, buttonHeight = 420;
constexpr double okLeft = 1440, cancelLeft = 3015;

// The first letter is left out because placeBox draws it as a picture over the leading blanks.
// Element 0 is null so that a track number can be used directly as the index.
const std::array<const char *, 4> trackCaptions{nullptr, "     elody", "     ccompaniment", "     ass"};
const std::array<const char *, 4> trackLetters{nullptr, "M", "A", "B"};
constexpr char rhythmCaption[] = "     hythm";
constexpr char slotCaption[] = "      (";

// Each ## is a slot for the prefix: replaced by "de" it gives "deselect", removed it gives
// "select".
const QString selectHeading =
    QStringLiteral("You have chosen to ##select ALL the notes in certain tracks. Which tracks would you like "
                   "to ##select all the notes in?");
const QString playbackHeading = QStringLiteral(
    "Please select the tracks you would like to hear when the tune plays back. (The other tracks will be "
    "silent, indicated with an 'X' on the 'Edit Notes' screen).");

// Whether a track is heard now in the open editor.
bool heardNow(int track)
{
    // With no editor open a track counts as heard.
    const frmEditNotes *editor = editNotesForm();
    return !editor || !editor->trackSilent[static_cast<size_t>(track)];
}

} // namespace

frmSelectTracks::frmSelectTracks(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectTracks"));
    m_mode = trackDialogMode;
    // Kept apart because cmdOK_Click and done() clear trackChosen, while done() still needs to
    // know what was offered.
    for (size_t i = 1; i <= 9; ++i)
        m_offered[i] = trackChosen[i];

    QString title;
    QString heading;
    switch (m_mode) {
    case deselectMode:
        title = QStringLiteral("Deselecting All Notes in Tracks");
        heading = QString(selectHeading).replace(QStringLiteral("##"), QStringLiteral("de"));
        break;
    case playbackMode:
        title = QStringLiteral("Selecting Tracks for Playback");
        heading = playbackHeading;
        break;
    // A mode other than 0 and 4 gets the wording for selecting.
    default:
        title = QStringLiteral("Selecting All Notes in Tracks");
        heading = QString(selectHeading).remove(QStringLiteral("##"));
        break;
    }
    prepareDialogWindow(this, title);

    lblHdg = new WrappingLabel(this);
    lblHdg->setObjectName(QStringLiteral("lblHdg"));
    lblHdg->setFont(programFont(9.75, true));
    lblHdg->setText(heading);
    // The heading's length differs by mode and its wrapping by font, so its height is measured,
    // and the rows below are placed from it.
    const QSize headingSize = WrappingLabel::textSize(heading, lblHdg->font(), twipsToPixelsX(headingWidth));
    const double headingHeight = pixelsToTwipsY(headingSize.height());
    setGeometryTwips(lblHdg, headingLeft, headingTop, headingWidth, headingHeight);

    // Boxes 1 to 10 are created and hidden even where nothing is offered, so the click and OK code
    // can use them without a null check. Element 0 stays null.
    for (int i = 1; i <= rhythmBox; ++i) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("chkTrack%1").arg(i));
        box->hide();
        chkTrack[static_cast<size_t>(i)] = box;
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("picTrackHdg%1").arg(i));
        picture->hide();
        picTrackHdg[static_cast<size_t>(i)] = picture;
        // A boxed letter or digit toggles its box, as its key does.
        onPictureClick(picture, [this, i] { chkTrackClick(i); });
        // clicked comes from the user's own click and not from setChecked, so ticking the slots by
        // code does not come back through here.
        connect(box, &QCheckBox::clicked, this, [this, i] { setRhythmCheckBoxes(i); });
    }

    double row = headingTop + headingHeight + 240;
    for (int t = 1; t <= 3; ++t) {
        const auto i = static_cast<size_t>(t);
        // A track not offered takes no row, and the next one moves up into its place.
        if (!m_offered[i])
            continue;
        QCheckBox *box = chkTrack[i];
        box->setText(QLatin1String(trackCaptions[i]) + QStringLiteral(" (") + trackInstNames[i] +
                     QLatin1Char(')'));
        if (m_mode == playbackMode)
            box->setChecked(heardNow(t));
        placeBox(t, QLatin1String(trackLetters[i]), row, t == 2 ? 30 : 45);
        row += trackRow;
    }

    // The number of slots decides the layout: none gives no Rhythm box, one gives the Rhythm box
    // alone, and more give it with a box for each offered slot beneath.
    int slotsOffered = 0;
    int onlySlot = 0;
    for (int slot = 4; slot <= 9; ++slot) {
        if (m_offered[static_cast<size_t>(slot)]) {
            ++slotsOffered;
            if (onlySlot == 0)
                onlySlot = slot;
        }
    }
    QCheckBox *rhythm = chkTrack[rhythmBox];
    // The single slot's own box stays hidden, but setRhythmCheckBoxes still ticks it along with
    // the Rhythm box, and that is how it reaches trackChosen.
    if (slotsOffered == 1) {
        QString caption = QLatin1String(rhythmCaption);
        if (m_mode != playbackMode)
            caption +=
                QStringLiteral(" (") + trackInstNames[static_cast<size_t>(onlySlot)] + QLatin1Char(')');
        rhythm->setText(caption);
        // The rhythm track is heard or silent as the editor shows it.
        if (m_mode == playbackMode)
            rhythm->setChecked(heardNow(4));
        placeBox(rhythmBox, QStringLiteral("R"), row, 30);
    } else if (slotsOffered > 1) {
        rhythm->setText(QLatin1String(rhythmCaption) +
                        QStringLiteral(" (or you can choose parts of the rhythm track):"));
        placeBox(rhythmBox, QStringLiteral("R"), row, 30);
        row += rhythmRow;
        int digit = 0;
        for (int slot = 4; slot <= 9; ++slot) {
            // The digit advances for skipped slots too, since handleKey works out the slot from
            // the digit alone. With only slots 5 and 7 offered, the boxes show 2 and 4.
            ++digit;
            const auto i = static_cast<size_t>(slot);
            if (!m_offered[i])
                continue;
            chkTrack[i]->setText(QLatin1String(slotCaption) + trackInstNames[i] + QLatin1Char(')'));
            placeBox(slot, QString::number(digit), row, 30);
            row += slotRow;
        }
    }

    // The boxes are as wide as their longest caption needs in the
    // screen's font, and the dialog widens with them.
    int boxesWidth = twipsToPixelsX(boxWidth);
    // isHidden tells whether a box was itself left hidden. isVisible would be false for every box
    // here, as the dialog is not on screen yet.
    for (QCheckBox *box : chkTrack)
        if (box && !box->isHidden())
            boxesWidth = std::max(boxesWidth, box->sizeHint().width());
    for (QCheckBox *box : chkTrack)
        if (box && !box->isHidden())
            box->resize(boxesWidth, box->height());
    const int dialogWidth =
        std::max(twipsToPixelsX(formWidth),
                 twipsToPixelsX(boxLeft) + boxesWidth + twipsToPixelsX(formWidth - boxLeft - boxWidth));

    cmdOK = makeCaptionButton(QStringLiteral("OK"), 0, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = makeCaptionButton(QStringLiteral("Cancel"), 0, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // If a lone Rhythm box comes last, row is still its own top, so the gap of 600 also covers the
    // box's height of 300.
    const double buttonTop = row + buttonGap;
    setGeometryTwips(cmdOK, okLeft, buttonTop, buttonWidth, buttonHeight);
    setGeometryTwips(cmdCancel, cancelLeft, buttonTop, buttonWidth, buttonHeight);
    cmdCancel->setVisible(m_mode != playbackMode);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectTracks::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectTracks::cmdCancel_Click);

    setFixedSize(dialogWidth, twipsToPixelsY(buttonTop + buttonHeight + buttonGap));
    m_okPressed = false;
    centreForm(this);
    readKeysFirst();
}

frmSelectTracks::~frmSelectTracks() = default;

void frmSelectTracks::placeBox(int index, const QString &letter, double top, double letterDrop)
{
    // The box gets its geometry first, because the picture's position is taken from it. letterDrop
    // is in twips, measured down from the top of the box.
    QCheckBox *box = chkTrack[static_cast<size_t>(index)];
    setGeometryTwips(box, boxLeft, top, boxWidth, boxHeight);
    box->show();
    QLabel *picture = picTrackHdg[static_cast<size_t>(index)];
    const QPixmap face = accessCaptionPixmap(letter, 0, programFont());
    picture->setPixmap(face);
    // Over the blanks the caption leaves for it, just after the tick box.
    picture->setGeometry(accessPictureLeft(box, face.width()), box->y() + twipsToPixelsY(letterDrop),
                         face.width(), face.height());
    picture->raise();
    picture->show();
}

void frmSelectTracks::chkTrackClick(int index)
{
    if (index < 1 || index > rhythmBox)
        return;
    // A hidden box was not offered, so its key does nothing.
    QCheckBox *box = chkTrack[static_cast<size_t>(index)];
    if (box->isHidden())
        return;
    box->setChecked(!box->isChecked());
    // setChecked sends no clicked signal, so the slots have to be brought into line here.
    setRhythmCheckBoxes(index);
}

void frmSelectTracks::setRhythmCheckBoxes(int index)
{
    // Parts of the rhythm track are chosen with it and dropped with it.
    if (index != rhythmBox)
        return;
    const bool on = chkTrack[rhythmBox]->isChecked();
    for (int slot = 4; slot <= 9; ++slot)
        chkTrack[static_cast<size_t>(slot)]->setChecked(on);
}

void frmSelectTracks::cmdOK_Click()
{
    trackChosen.fill(false);
    // In playback mode the answer for the whole rhythm track goes in element 4, though its box is
    // number 10; elements 5 to 9 stay false.
    if (m_mode == playbackMode) {
        for (size_t t = 1; t <= 3; ++t)
            trackChosen[t] = chkTrack[t]->isChecked();
        trackChosen[4] = chkTrack[rhythmBox]->isChecked();
    } else {
        // The Rhythm box itself is not recorded, only the slot boxes. If the user ticks Rhythm and
        // then unticks slot 5, slot 5 is left out.
        for (size_t i = 1; i <= 9; ++i)
            trackChosen[i] = chkTrack[i]->isChecked();
    }
    // Must be set before accept(), which runs done(): with the flag still false, done() would wipe
    // the answer just stored.
    m_okPressed = true;
    accept();
}

void frmSelectTracks::cmdCancel_Click()
{
    reject();
}

void frmSelectTracks::done(int result)
{
    // Closing by Cancel, Escape or the window's close button arrives here with the flag still
    // false.
    if (!m_okPressed) {
        trackChosen.fill(false);
        // Leaving the playback choice changes nothing: the offered tracks
        // answer as they are heard now.
        if (m_mode == playbackMode)
            for (int t = 1; t <= 4; ++t)
                trackChosen[static_cast<size_t>(t)] = m_offered[static_cast<size_t>(t)] && heardNow(t);
    }
    QDialog::done(result);
}

bool frmSelectTracks::handleKey(QKeyEvent *event)
{
    // Returning false leaves the key to others; true means it has been used up.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    switch (key) {
    case Qt::Key_M:
        chkTrackClick(1);
        return true;
    case Qt::Key_A:
        chkTrackClick(2);
        return true;
    case Qt::Key_B:
        chkTrackClick(3);
        return true;
    case Qt::Key_R:
        chkTrackClick(rhythmBox);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // cmdOK_Click runs only where pressFocusedButton reports that it pressed nothing.
        if (!pressFocusedButton(cmdOK))
            cmdOK_Click();
        return true;
    default:
        break;
    }
    // C also where the button is not offered.
    if (okCancelKey(
            event, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); }))
        return true;
    // Digit 1 gives slot 4 and digit 6 gives slot 9. Digits from the numeric keypad are not taken.
    if (key >= Qt::Key_1 && key <= Qt::Key_6 && !(event->modifiers() & Qt::KeypadModifier)) {
        chkTrackClick(4 + key - Qt::Key_1);
        return true;
    }
    return false;
}

} // namespace kanolu
