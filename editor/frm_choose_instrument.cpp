/*
 * Lets the user choose a melodic instrument or a rhythm sound for one track, from a list of types
 * that fills a list of names. The mode, the track and the starting choice come from session state
 * when the dialog is built. Selecting a type refills the names and selects the first, and Hear,
 * See and OK all work from the number of the selected name. Only OK writes chosenInstrument, so
 * Cancel leaves the earlier choice in place. Key presses pass through eventFilter to handleKey,
 * then listKey, and then the base class.
 */
#include "editor/frm_choose_instrument.h"

#include "core/builtin_tables.h"
#include "core/instrument_catalogue.h"
#include "core/live_notes.h"
#include "core/session_state.h"
#include "core/user_settings.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/instrument_lists.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

namespace kanolu
{

namespace
{

// Positions in twips.
constexpr double formWidth = 7890, formHeight = 3150;
constexpr double detailLeft = 120, detailTop = 120, detailWidth = 7650, detailHeight = 2205;
constexpr double buttonTop = 2490, buttonWidth = 1200, buttonHeight = 420;

// Changes only the Window colour in a copy of the widget's palette. The automatic fill is needed
// because a child widget doesn't paint its Window colour by default.
void paintBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

frmInstrument::frmInstrument(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmInstrument"));
    m_instrumentForm = instrDialogMode;
    // Anything outside 1 to 4 falls back to track 1, so a chosenTrack of 0 or 5 gives 1. This
    // keeps the index into trackTypeNames in range, and m_track is later used to find the channel.
    const int track = chosenTrack >= 1 && chosenTrack <= 4 ? chosenTrack : 1;
    m_track = static_cast<int16_t>(track);
    prepareDialogWindow(this, QStringLiteral("Choose Instrument (") +
                                  trackTypeNames[static_cast<size_t>(track)] + QStringLiteral(" Track)"));

    fraInstrumentDetail = new QFrame(this);
    fraInstrumentDetail->setObjectName(QStringLiteral("fraInstrumentDetail"));
    setGeometryTwips(fraInstrumentDetail, detailLeft, detailTop, detailWidth, detailHeight);

    // The lists and their headings come from this call, so the colouring, connections and filling
    // below must come after it.
    buildInstrumentLists(fraInstrumentDetail,
                         {fraInstrumentTypeLbls, lblInstrumentTypes, picInstTypeLbl, lstInstrumentTypes,
                          fraInstrumentNameLbls, lblInstrumentNames, picInstNameLbl, lstInstrumentNames});

    cmdHearInstrument = makeCaptionButton(QStringLiteral("Hear"), 0, fraInstrumentDetail);
    cmdHearInstrument->setObjectName(QStringLiteral("cmdHearInstrument"));
    // Measured from the frame's corner, not the form's, because the frame is the parent.
    setGeometryTwips(cmdHearInstrument, 5400, 0, 1020, 525);
    cmdSeeInstrument = makeCaptionButton(QStringLiteral("See"), 0, fraInstrumentDetail);
    cmdSeeInstrument->setObjectName(QStringLiteral("cmdSeeInstrument"));
    setGeometryTwips(cmdSeeInstrument, 6480, 0, 1020, 525);
    picInstrument = addInstrumentPicture(fraInstrumentDetail);

    cmdOK = makeCaptionButton(QStringLiteral("OK"), 0, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // In twips this gives 7890 - 2400 - 270 = 5220 for OK and 7890 - 1200 - 120 = 6570 for Cancel,
    // a gap of 150 between them.
    setGeometryTwips(cmdOK, formWidth - 2 * buttonWidth - 270, buttonTop, buttonWidth, buttonHeight);
    cmdCancel = makeCaptionButton(QStringLiteral("Cancel"), 0, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setGeometryTwips(cmdCancel, formWidth - buttonWidth - 120, buttonTop, buttonWidth, buttonHeight);

    const QColor colour = colourOf(instrumentSecColour);
    for (QWidget *w : std::initializer_list<QWidget *>{this, fraInstrumentDetail, fraInstrumentTypeLbls,
                                                       fraInstrumentNameLbls})
        paintBackground(w, colour);

    // The same two handlers serve the user's clicks and the first selection made further down.
    const auto typesClick = [this] { lstInstrumentTypes_Click(); };
    const auto namesClick = [this] { lstInstrumentNames_Click(); };
    connectListClick(lstInstrumentTypes, this, typesClick);
    connectListClick(lstInstrumentNames, this, namesClick);
    connect(cmdHearInstrument, &QPushButton::clicked, this, &frmInstrument::cmdHearInstrument_Click);
    connect(cmdSeeInstrument, &QPushButton::clicked, this, &frmInstrument::cmdSeeInstrument_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmInstrument::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInstrument::cmdCancel_Click);
    new HeadingHighlight(lstInstrumentTypes, picInstTypeLbl);
    new HeadingHighlight(lstInstrumentNames, picInstNameLbl);

    if (m_instrumentForm) {
        {
            // The list's signals are held back while it is filled, so no handler runs on a
            // half-filled list. The block ends before the starting choice is selected.
            const QSignalBlocker block(lstInstrumentTypes);
            lstInstrumentTypes->addItems(instrumentTypeItems());
        }
        selectInstrument(chosenInstrument, *lstInstrumentTypes, *lstInstrumentNames, typesClick, namesClick);
    } else {
        cmdSeeInstrument->hide();
        {
            const QSignalBlocker block(lstInstrumentTypes);
            // Types count from 1 and rows from 0, so type 1 lands in row 0;
            // lstInstrumentTypes_Click adds the 1 back.
            for (int type = 1; type <= numRhythmTypes; ++type)
                lstInstrumentTypes->addItem(rhythmTypeKeys[static_cast<size_t>(type)] + u' ' +
                                            rhythmTypeNames[static_cast<size_t>(type)]);
        }
        selectRhythmSound(chosenInstrument, *lstInstrumentTypes, *lstInstrumentNames, typesClick, namesClick);
    }

    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));
    centreForm(this);
    readKeysFirst();
}

frmInstrument::~frmInstrument() = default;

// Rebuilds the names for the current type. Row 0 stands for type 1, and with no current row (-1)
// the names stay as they are.
void frmInstrument::lstInstrumentTypes_Click()
{
    const int index = lstInstrumentTypes->currentRow();
    if (index < 0)
        return;
    {
        // Clearing removes the current name, and the block keeps that from being handled as a
        // selection.
        const QSignalBlocker block(lstInstrumentNames);
        lstInstrumentNames->clear();
    }
    cmdSeeInstrument->setVisible(m_instrumentForm);
    if (m_instrumentForm)
        fillInstrumentNames(*lstInstrumentNames, static_cast<int16_t>(index + 1));
    else
        fillRhythmSoundNames(*lstInstrumentNames, static_cast<int16_t>(index + 1));
    setListIndex(*lstInstrumentNames, 0);
    // Called directly, so the old picture goes away whether or not setting the index has raised a
    // click.
    lstInstrumentNames_Click();
}

// The picture shown belongs to the name selected before, so it is hidden until See is pressed
// again.
void frmInstrument::lstInstrumentNames_Click()
{
    picInstrument->hide();
}

// Picks the audition by kind of sound. Rhythm sounds and the drum kit both pass 9, where other
// instruments pass the channel worked out from their number and the track. Without a selected
// sound nothing is played.
void frmInstrument::cmdHearInstrument_Click()
{
    const int16_t number = selectedItemNumber(*lstInstrumentNames);
    if (number <= 0)
        return;
    if (!m_instrumentForm)
        auditionInstrument(lstInstrumentNames, 9, number, auditionRhythmSound);
    else if (number == drumKitProgram)
        auditionInstrument(lstInstrumentNames, 9, number, auditionDrumKit);
    else
        // Heard on the track's own channel, so the other tracks keep their
        // instruments for the next live note or playback.
        auditionInstrument(lstInstrumentNames, channelForTrack(number, m_track), number, auditionMelodic);
}

void frmInstrument::cmdSeeInstrument_Click()
{
    const int16_t number = selectedItemNumber(*lstInstrumentNames);
    if (number <= 0)
        return;
    showInstrumentPicture(picInstrument, lstInstrumentNames, number);
}

void frmInstrument::cmdOK_Click()
{
    // With no sound selected there is nothing to answer: as Cancel.
    if (const int16_t number = selectedItemNumber(*lstInstrumentNames); number > 0) {
        // Stored before accept, so the caller finds the new number as soon as the dialog closes.
        chosenInstrument = number;
        accept();
        return;
    }
    reject();
}

void frmInstrument::cmdCancel_Click()
{
    reject();
}

// Handles the command letters wherever the focus is. H, S, N and T count as handled even when
// their control can't be used: S in rhythm mode, where See is hidden, does nothing and isn't
// passed on to the list search.
bool frmInstrument::handleKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_H:
        if (isActionable(cmdHearInstrument)) {
            cmdHearInstrument->setFocus(Qt::ShortcutFocusReason);
            cmdHearInstrument_Click();
        }
        return true;
    case Qt::Key_S:
        if (isActionable(cmdSeeInstrument)) {
            cmdSeeInstrument->setFocus(Qt::ShortcutFocusReason);
            cmdSeeInstrument_Click();
        }
        return true;
    case Qt::Key_N:
        if (shown(lstInstrumentNames))
            lstInstrumentNames->setFocus(Qt::ShortcutFocusReason);
        return true;
    case Qt::Key_T:
        if (shown(lstInstrumentTypes))
            lstInstrumentTypes->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        return okCancelKey(
            event, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });
    }
}

// Within the lists only the entries' keys go on to the search by first
// character; Enter moves from the types to the names and from the names
// gives the answer.
bool frmInstrument::listKey(QObject *watched, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = event->text();
    // Arrow and other movement keys carry no printable text, so they fall through and the list can
    // still act on them.
    const bool character = text.size() == 1 && text.at(0).isPrint();
    if (watched == lstInstrumentTypes) {
        if (enter) {
            lstInstrumentNames->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (character && instrumentTypeKeyPasses(text.at(0)))
            searchList(*lstInstrumentTypes, text.at(0), [this] { lstInstrumentTypes_Click(); });
        // A printable character is consumed even when it was not let through to the search, so the
        // list's own keyboard search doesn't see it.
        return character;
    }
    if (watched == lstInstrumentNames) {
        if (enter) {
            cmdOK_Click();
            return true;
        }
        if (character && instrumentNameKeyPasses(text.at(0)))
            searchList(*lstInstrumentNames, text.at(0), [this] { lstInstrumentNames_Click(); });
        return character;
    }
    // Outside the lists, Enter presses the button it was sent to. On any other widget it is
    // consumed without effect.
    if (enter) {
        if (auto *b = qobject_cast<QPushButton *>(watched))
            pressIfActionable(b);
        return true;
    }
    return false;
}

bool frmInstrument::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // handleKey goes first, so a command letter typed in a list acts as a command and not as a
        // search.
        if (handleKey(key) || listKey(watched, key))
            return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // A click on a heading moves the focus to the list it belongs to, as T and N do from the
        // keyboard.
        if (watched == picInstTypeLbl) {
            lstInstrumentTypes->setFocus(Qt::MouseFocusReason);
            return true;
        }
        if (watched == picInstNameLbl) {
            lstInstrumentNames->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return KeyFirstDialog::eventFilter(watched, event);
}

} // namespace kanolu
