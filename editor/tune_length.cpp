// Adding and removing space, lining notes up to a grid, and copying or
// moving notes to the position line.
#include "editor/model/tune_length.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_line_up_notes.h"
#include "editor/note_pane.h"
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"

#include <QPointer>
#include <algorithm>

namespace kanolu
{

namespace
{

const QString title = QLatin1String(programTitle);
// As a float, to be compared with editLength, which is in seconds too.
constexpr float maxLength = static_cast<float>(maxRecordSecs);

} // namespace

// ---- The tune's length ----

void frmEditNotes::lengthChanged(LengthView view)
{
    // The grid goes first: its lines were laid out for the old length.
    if (beatMode)
        unloadBeatLines();
    else
        unloadTimeLines();
    // The viewports keep their width; only the scale and the scroll bar
    // follow the length.
    initWidths();
    // The order counts from here on: the notes and the grid are laid out again only after
    // initWidths has set the new scale, and the scrolling comes last, when everything is in its
    // new place.
    hsbAcross_Change();
    placeAllNotes();
    redrawGrid();
    scrollAfterLengthChange(view == LengthView::toStart, view == LengthView::toEnd);
}

// Lays out every note of the used tracks again, since a new scale moves them all. Each pane is
// told and repainted once, after its last note, rather than once a note.
void frmEditNotes::placeAllNotes()
{
    for (int t = 1; t <= 4; ++t) {
        if (!notes.trackUsed[static_cast<size_t>(t)])
            continue;
        for (int n = 1; n <= notes.numNotes(t); ++n) {
            const EditorNote &note = notes.note(t, n);
            setNoteRect(t, n, note.startTime, note.endTime, t == 4 ? rhythmNoteValue(note.value) : note.value);
        }
        if (NotePane *pane = fraExternal[static_cast<size_t>(t)]) {
            pane->notesMoved();
            pane->update();
        }
    }
}

// Takes the same branch on beatMode as the unloading in lengthChanged, so beatMode must not change
// between the two, or the lines of the other grid would stay.
void frmEditNotes::redrawGrid()
{
    if (beatMode)
        drawBeatLines();
    else
        drawTimeLines();
}

void frmEditNotes::scrollAfterLengthChange(bool toStart, bool toEnd)
{
    // With no scroll bar showing there is nowhere to scroll to: the view goes back to the start,
    // and the focus is left where it was.
    if (!hsbAcross->isVisible()) {
        hsbAcross->setValue(hsbAcross->minimum());
        return;
    }
    if (toStart) {
        // setValue signals only a real change. Going to the far end first makes sure of one even
        // if the bar already stands at the wanted end, so the panes follow the new length.
        hsbAcross->setValue(hsbAcross->maximum());
        hsbAcross->setValue(hsbAcross->minimum());
    } else if (toEnd) {
        hsbAcross->setValue(hsbAcross->minimum());
        hsbAcross->setValue(hsbAcross->maximum());
    }
    hsbAcross->setFocus();
}

// Asks how much space to add and gives it in seconds, or -1 when the tune is full, the user gives
// no answer or the form is gone. Callers go on only with a result above 0.
float frmEditNotes::ExtendTuneBy(const QString &where)
{
    const SpaceOffer offer = spaceOffer(editLength, maxLength, beatMode, tuneBeatRate, playFactor);
    // Less than one whole unit of room, such as 0.5, counts as none.
    if (offer.largest < 1) {
        myMsgBox(QStringLiteral("The tune is already at the longest possible length, so you cannot extend it "
                                "any further."),
                 msgOKOnly, title);
        return -1;
    }
    QPointer<frmEditNotes> self(this);
    // An answer that cannot be read, or does not fit the largest amount, brings the same question
    // back. Only a usable amount or an empty answer ends the loop.
    for (;;) {
        const QString answer = myInputBox(spacePrompt(offer, where), title, QString());
        if (!self || isEmptyAnswer(answer))
            return -1;
        // The answer is in the units of the offer, which depend on beatMode; secondsFor turns it
        // into seconds.
        if (const std::optional<double> amount = parseSpaceAmount(answer, offer.largest))
            return offer.secondsFor(*amount);
    }
}

void frmEditNotes::mnuExtendStart_Click()
{
    QPointer<frmEditNotes> self(this);
    const float seconds = ExtendTuneBy(QStringLiteral("to the start of the tune"));
    if (!self || seconds <= 0)
        return;
    addSpace(0, seconds, true);
}

void frmEditNotes::mnuExtendMiddle_Click()
{
    if (!positionShown) {
        myMsgBox(
            QStringLiteral("Please click at the point where you want to add some space, then use the 'Add "
                           "Space Inside Tune' option again.\n(The green 'position indicator' line needs "
                           "to be visible before you can add space inside a tune)."),
            msgOKOnly, title);
        return;
    }
    QPointer<frmEditNotes> self(this);
    // Read before the question is asked, so the space goes in where the line stood when the
    // command was chosen.
    const float from = calculateTimeFromPlayLine();
    const float seconds = ExtendTuneBy(QStringLiteral("at the current position"));
    if (!self || seconds <= 0)
        return;
    addSpace(from, seconds, false);
}

void frmEditNotes::mnuExtendEnd_Click()
{
    QPointer<frmEditNotes> self(this);
    const float seconds = ExtendTuneBy(QStringLiteral("to the end of the tune"));
    if (!self || seconds <= 0)
        return;
    // Nothing that is saved changes: tuneChanged stays as it is.
    session.addSpaceAtEnd(seconds);
}

// Shared by adding at the start and inside the tune. The session changes the notes; the form then
// marks the tune changed and drops the position line, so a new click is needed before the next
// command that uses it.
void frmEditNotes::addSpace(float from, float by, bool atStart)
{
    session.addSpace(from, by, atStart);
    tuneChanged = true;
    // The times after the line have moved.
    hidePlayLine();
    positionTime = 0;
}

void frmEditNotes::mnuTidyRemoveSpaceStart_Click()
{
    // A false result leaves the flag as it was: changes made earlier still need saving.
    if (session.removeSpaceFromStart())
        tuneChanged = true;
}

void frmEditNotes::mnuTidyRemoveSpaceEnd_Click()
{
    if (session.removeSpaceFromEnd())
        tuneChanged = true;
}

// ---- Lining up ----

void frmEditNotes::lineUpNotes(float interval)
{
    // Zero or less is no spacing to line up to, and the tune is then not marked as changed.
    if (interval <= 0)
        return;
    tuneChanged = true;
    session.lineUp(interval);
}

void frmEditNotes::mnuTidyLineUpNotes_Click()
{
    if (!notes.trackUsed[1] && !notes.trackUsed[2] && !notes.trackUsed[3]) {
        myMsgBox(
            QStringLiteral("The Line Up option is not available for tunes that only have a rhythm track. "
                           "This is because the notes in rhythm tracks are already automatically lined up "
                           "by the program."),
            msgOKOnly, title);
        return;
    }
    QPointer<frmEditNotes> self(this);
    // With a beat rate both values go in as -1. If the dialog leaves them so, neither branch below
    // runs and the notes stay put.
    lineUpSecs = tuneBeatRate != 0 ? -1.0f : playFactor;
    lineUpDivisions = -1;
    {
        frmLineUpNotes dialog(this);
        dialog.exec();
    }
    if (!self)
        return;
    // A beat lasts 60 / rate seconds and is split into the chosen divisions: at 120 beats a minute
    // and 4 divisions the spacing is 60 / 480 = 0.125 seconds. The test for a rate of 0 keeps this
    // from dividing by zero.
    if (lineUpDivisions > 0 && tuneBeatRate != 0)
        lineUpNotes(60.0f / (static_cast<float>(tuneBeatRate) * static_cast<float>(lineUpDivisions)));
    else if (lineUpSecs > 0)
        // The spacing is in playback seconds, as the time grid shows them.
        lineUpNotes(lineUpSecs * playFactor);
}

// ---- Copying or moving to the position line ----

void frmEditNotes::CopyOrMoveToMousePos(bool copying)
{
    const QString word = copying ? QStringLiteral("copy") : QStringLiteral("move");
    const QString past = copying ? QStringLiteral("copied") : QStringLiteral("moved");
    const QString Word = copying ? QStringLiteral("Copy") : QStringLiteral("Move");
    const QString doing = copying ? QStringLiteral("copying") : QStringLiteral("moving");

    // The checks run in the order the user has to act: track, notes, position, then a position not
    // before the start. Each one ends with its message and leaves the tune untouched.
    if (activeTrack < 1 || activeTrack > 4) {
        myMsgBox(
            QStringLiteral("Please select a track to make it active, then select the notes you want to ") +
                word + QLatin1Char('.'),
            msgOKOnly, title);
        return;
    }
    // Kept for the rest of the method, so that the notes are read from and placed in the same
    // track even if the active one changes while a message is open.
    const int track = activeTrack;
    const auto ti = static_cast<size_t>(track);
    // A copy: the notes placed below must not follow changes to the list.
    const std::vector<NoteIndex> selected = selection[ti].entries();
    std::vector<NoteToPlace> toPlace;
    for (const NoteIndex n : selected) {
        if (n < 1 || n > notes.numNotes(track))
            continue;
        const EditorNote &note = notes.note(track, n);
        // Notes that are selected but no longer present are left out. If none remain, the user is
        // asked to select some.
        if (note.present)
            toPlace.push_back({n, note.startTime, note.endTime});
    }
    if (selection[ti].currentNote < 1 || toPlace.empty()) {
        myMsgBox(QStringLiteral("Please select the notes you want to ") + word + QLatin1Char('.'), msgOKOnly,
                 title);
        return;
    }
    if (!positionShown) {
        myMsgBox(QStringLiteral("Please click at the point where you want the selected notes to be ") + past +
                     QStringLiteral(", then use the '") + Word +
                     QStringLiteral("' option again.\n(The green "
                                    "'position indicator' line "
                                    "needs to be visible before ") +
                     doing + QStringLiteral(")."),
                 msgOKOnly, title);
        return;
    }
    const float lineTime = calculateTimeFromPlayLine();
    // The line may stand in the margin before the tune's start, where no
    // note can be.
    if (lineTime < 0) {
        myMsgBox(QStringLiteral("Please click on or after ") +
                     (beatMode ? QStringLiteral("Beat 1") : QStringLiteral("Time 0")) +
                     QStringLiteral(" for the point where you want the selected notes to be ") + past +
                     QLatin1Char('.'),
                 msgOKOnly, title);
        return;
    }

    // Only works out where the notes would go; nothing is changed until the user has agreed.
    const CopyPlan plan = planCopyOrMove(toPlace, lineTime, editLength, maxLength);
    // There are two questions: if even the longest tune is too short, whether to place just the
    // notes that fit; otherwise whether to extend the tune.
    if (plan.needed > editLength) {
        QPointer<frmEditNotes> self(this);
        const QString line =
            plan.passesLimit ? QStringLiteral("Would you like to ") + word +
                                   QStringLiteral(" the notes that CAN be fitted in?")
                             : QStringLiteral("Would you like the tune to be extended to fit the notes you "
                                              "want to ") +
                                   word + QLatin1Char('?');
        const int16_t answer = myMsgBox(
            QStringLiteral("There is not enough room at the end of the tune to fit all these selected "
                           "notes."),
            msgYesNo, title, line);
        if (!self || answer != msgYes)
            return;
        // The room is made before the notes are placed. With a length of 60 and extendTo at 72, 12
        // seconds are added. Space at the end moves no note, so the times in the plan still hold.
        if (plan.extendTo > editLength)
            session.addSpaceAtEnd(plan.extendTo - editLength);
    }

    // plan.placed holds the notes to place, and copying decides whether the originals stay.
    session.copyOrMove(track, plan.placed, copying);
    tuneChanged = true;
    hidePlayLine();
    positionTime = 0;
}

void frmEditNotes::mnuEditCut_Click()
{
    CopyOrMoveToMousePos(false);
}

void frmEditNotes::mnuEditCopy_Click()
{
    CopyOrMoveToMousePos(true);
}

void frmEditNotes::mnuPopupCut_Click()
{
    if (popupTrack < 1 || popupTrack > 4)
        return;
    // The click at the point where the menu was opened comes first, because the command works from
    // the position line.
    picInternalClick(popupX, popupTrack);
    mnuEditCut_Click();
}

// Keeps the order of mnuPopupCut_Click: first the click, then the command.
void frmEditNotes::mnuPopupCopy_Click()
{
    if (popupTrack < 1 || popupTrack > 4)
        return;
    picInternalClick(popupX, popupTrack);
    mnuEditCopy_Click();
}

} // namespace kanolu
