// The selection of notes in each track: by one, added, as a range or as
// a chord, by track and by box, and the flashing of the current note.
#include "core/builtin_tables.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_select_tracks.h"
#include "editor/model/selection_list.h"
#include "editor/note_pane.h"
#include "platform/display.h"
#include "platform/mouse_pointer.h"
#include "ui/frm_my_msg_box.h"

#include <QPointer>

namespace kanolu
{

namespace
{

// The colour switches once per interval, so a whole flash, selected colour and plain colour, takes
// two intervals or one second.
constexpr int flashIntervalMs = 500;
// Past a screenful of notes, working out where they lie costs more than the
// pane's repaint saves.
constexpr size_t fewNotesToRepaint = 256;
// Given to hearNote and hearChord when a click sounds a note or chord. The rhythm calls take no
// length.
constexpr float auditionSeconds = 0.5f;

// Tracks count from 1, and the per-track arrays are indexed by the track number itself. The test
// has to come before a track is cast to size_t, where a negative number would turn into a huge
// index.
bool validTrack(int track)
{
    return track >= 1 && track <= 4;
}

} // namespace

// ---- The menu ----

void frmEditNotes::buildSelectionMenu()
{
    // setSelectionFlashing returns at once while this pointer is null, so the timer has to exist
    // before any note can flash.
    tmrSelNoteFlash = new QTimer(this);
    tmrSelNoteFlash->setInterval(flashIntervalMs);
    connect(tmrSelNoteFlash, &QTimer::timeout, this, &frmEditNotes::tmrSelNoteFlash_Timer);

    mnuSelectOne = mnuSelection->addAction(QStringLiteral("&One note at a time"));
    mnuSelectChord = mnuSelection->addAction(QStringLiteral("&Chord"));
    mnuSelectAdd = mnuSelection->addAction(QStringLiteral("&Add to selection"));
    mnuSelectRange = mnuSelection->addAction(QStringLiteral("&Range of notes"));
    // The actions are in no QActionGroup, so Qt does not keep the marks exclusive. Clicking the
    // marked action would even clear its mark. Each mode's handler therefore sets all four marks
    // again.
    for (QAction *mode : {mnuSelectOne, mnuSelectChord, mnuSelectAdd, mnuSelectRange})
        mode->setCheckable(true);
    // setChecked does not emit triggered, so this sets the mark alone: mnuSelectOne_Click does not
    // run and selectMode is not touched here.
    mnuSelectOne->setChecked(true);
    mnuSelectBox = mnuSelection->addAction(QStringLiteral("Draw &Box around notes"));
    mnuSelectBox->setShortcut(QKeySequence(Qt::Key_F5));
    mnuSelection->addSeparator();
    mnuSelectAllCurr = mnuSelection->addAction(QStringLiteral("&Select all notes in Active track"));
    mnuSelectAllOther = mnuSelection->addAction(QStringLiteral("Select all &notes in any track ..."));
    mnuSelection->addSeparator();
    mnuDeselectAllCurr = mnuSelection->addAction(QStringLiteral("&Deselect all notes in Active track"));
    mnuDeselectAllCurr->setShortcut(QKeySequence(Qt::Key_F11));
    mnuDeselectAllOther = mnuSelection->addAction(QStringLiteral("D&eselect all notes in any track ...."));

    connect(mnuSelectOne, &QAction::triggered, this, &frmEditNotes::mnuSelectOne_Click);
    connect(mnuSelectChord, &QAction::triggered, this, &frmEditNotes::mnuSelectChord_Click);
    connect(mnuSelectAdd, &QAction::triggered, this, &frmEditNotes::mnuSelectAdd_Click);
    connect(mnuSelectRange, &QAction::triggered, this, &frmEditNotes::mnuSelectRange_Click);
    connect(mnuSelectBox, &QAction::triggered, this, &frmEditNotes::mnuSelectBox_Click);
    connect(mnuSelectAllCurr, &QAction::triggered, this, &frmEditNotes::mnuSelectAllCurr_Click);
    connect(mnuSelectAllOther, &QAction::triggered, this, &frmEditNotes::mnuSelectAllOther_Click);
    connect(mnuDeselectAllCurr, &QAction::triggered, this, &frmEditNotes::mnuDeselectAllCurr_Click);
    connect(mnuDeselectAllOther, &QAction::triggered, this, &frmEditNotes::mnuDeselectAllOther_Click);
    // The active track can change between two openings of the menu, so the captions are made again
    // each time it is about to show.
    connect(mnuSelection, &QMenu::aboutToShow, this, &frmEditNotes::showActiveTrackInSelectionMenu);
    // Run once now as well, so that both actions have the right text and enabled state before the
    // menu is first opened. A disabled action does not answer its shortcut either.
    showActiveTrackInSelectionMenu();
}

void frmEditNotes::showActiveTrackInSelectionMenu()
{
    // Each call starts from the plain captions, so a track name put in by an earlier call is
    // replaced rather than added to.
    QString select = QStringLiteral("&Select all notes in Active track");
    QString deselect = QStringLiteral("&Deselect all notes in Active track");
    const bool active = validTrack(activeTrack);
    if (active) {
        const QString name = QStringLiteral(" (") + trackTypeNames[static_cast<size_t>(activeTrack)] + u')';
        select += name;
        deselect += name;
    }
    mnuSelectAllCurr->setText(select);
    mnuDeselectAllCurr->setText(deselect);
    mnuSelectAllCurr->setEnabled(active);
    mnuDeselectAllCurr->setEnabled(active);
}

// ---- Selecting and deselecting one note ----

bool frmEditNotes::noteShown(int track, int noteIdx) const
{
    // Notes count from 1 up to and including numNotes. The range is tested first because the lines
    // below use the number to look up the note and its label.
    if (!validTrack(track) || noteIdx < 1 || noteIdx > notes.numNotes(track))
        return false;
    const std::vector<NoteLabel> &labels = lblNote[static_cast<size_t>(track)];
    // Note n has its label at position n - 1: note 1 is labels[0].
    const auto i = static_cast<size_t>(noteIdx - 1);
    // A note counts as shown when it is present in the tune, has a label and that label is
    // visible. The size test stands before labels[i] because && stops at the first false.
    return notes.note(track, noteIdx).present && i < labels.size() && labels[i].visible;
}

// Selects through the session, which holds the change, and touches the label itself only when the
// session reports no change. The noteShown test also guarantees a valid track, which showSelected
// relies on.
void frmEditNotes::selectNote(int track, int noteIdx)
{
    // A hidden note is not one the user can select.
    if (!noteShown(track, noteIdx))
        return;
    // The session's change signal draws a note it added. One selected
    // already is drawn again: its length, and so its border, may have
    // changed meanwhile.
    if (session.selectNote(track, noteIdx).empty()) {
        showSelected(track, noteIdx, true);
        repaintNotes(track, {noteIdx});
    }
}

// Brings the labels of the listed notes into line with the selection. The list only says which
// notes to look at: whether each is now selected is read from the selection, so one list may mix
// notes added with notes removed.
void frmEditNotes::showSelection(int track, const std::vector<NoteIndex> &changed)
{
    if (!validTrack(track))
        return;
    const TrackSelection &s = selection[static_cast<size_t>(track)];
    for (const NoteIndex n : changed)
        showSelected(track, n, s.contains(n));
    repaintNotes(track, changed);
    // The flash starts with a track's first selected note and stops when
    // no track has one.
    setSelectionFlashing(true);
}

// Moves the labels of the listed notes to the notes' present times and values. The old rectangles
// must be gathered before setNoteRect replaces them, or a moved note would leave its picture
// behind at the old place.
void frmEditNotes::placeNotes(int track, const std::vector<NoteIndex> &changed)
{
    if (!validTrack(track))
        return;
    const auto t = static_cast<size_t>(track);
    NotePane *pane = fraExternal[t];
    std::vector<NoteLabel> &labels = lblNote[t];
    // Where the notes were is painted again as well as where they are.
    QRect was;
    // Above the limit the old places are not gathered, because repaintNotes then repaints the
    // whole pane, old places included.
    if (pane && changed.size() <= fewNotesToRepaint)
        for (const NoteIndex n : changed)
            if (n >= 1 && static_cast<size_t>(n) <= labels.size())
                was |= pane->pixelRectOf(labels[static_cast<size_t>(n - 1)].rect);
    for (const NoteIndex n : changed) {
        if (n < 1 || n > notes.numNotes(track))
            continue;
        const EditorNote &note = notes.note(track, n);
        // The rhythm track's stored value goes through rhythmNoteValue before it is used for the
        // position. placeAllNotes makes the same conversion, so the two must stay alike or a note
        // would jump when the tune's length changes.
        setNoteRect(track, n, note.startTime, note.endTime, track == 4 ? rhythmNoteValue(note.value) : note.value);
        // The reference to the label is taken only after setNoteRect. References to elements of a
        // vector do not survive its growth, while labels, which refers to the vector itself, does.
        NoteLabel &label = labels[static_cast<size_t>(n - 1)];
        // A note that is not present keeps its number and its label. Hiding the label is what
        // makes noteShown, and so clicks and boxes, pass over it.
        label.visible = note.present;
        // Very short notes keep no border so that their colour still shows.
        if (selection[t].contains(n))
            label.border = note.endTime - note.startTime >= 0.1f;
    }
    if (!pane)
        return;
    pane->notesMoved();
    // This covers the old places, and repaintNotes below covers the new ones. The extra pixel on
    // each side matches the margin used there.
    if (!was.isEmpty())
        pane->update(was.adjusted(-1, -1, 1, 1) & pane->rect());
    repaintNotes(track, changed);
}

// Asks for one repaint of the smallest rectangle that holds all the listed notes. Two notes far
// apart therefore repaint everything between them too, which is still a single update.
void frmEditNotes::repaintNotes(int track, const std::vector<NoteIndex> &changed)
{
    if (!validTrack(track))
        return;
    NotePane *pane = fraExternal[static_cast<size_t>(track)];
    if (!pane)
        return;
    // A list of 256 notes still gets its own rectangle; one of 257 repaints the whole pane.
    if (changed.size() > fewNotesToRepaint) {
        pane->update();
        return;
    }
    const std::vector<NoteLabel> &labels = lblNote[static_cast<size_t>(track)];
    QRect region;
    for (const NoteIndex n : changed)
        if (n >= 1 && static_cast<size_t>(n) <= labels.size())
            region |= pane->pixelRectOf(labels[static_cast<size_t>(n - 1)].rect);
    // A pixel round each note covers the rounding of its edges.
    region = region.adjusted(-1, -1, 1, 1) & pane->rect();
    // Notes that lie wholly outside the pane leave nothing after the clipping, and no repaint is
    // asked for.
    if (!region.isEmpty())
        pane->update(region);
}

// Sets only the look of the label: the caller repaints, and the caller must have checked the
// track, since it is used as an index here without a test.
void frmEditNotes::showSelected(int track, NoteIndex noteIdx, bool selected)
{
    std::vector<NoteLabel> &labels = lblNote[static_cast<size_t>(track)];
    if (noteIdx < 1 || static_cast<size_t>(noteIdx) > labels.size())
        return;
    NoteLabel &label = labels[static_cast<size_t>(noteIdx - 1)];
    if (selected) {
        // The border depends on the length: a note from 2.0 to 2.5 gets border and colour, one
        // from 2.0 to 2.05 the colour alone.
        const EditorNote &n = notes.note(track, noteIdx);
        // Very short notes keep no border so that their colour still shows.
        label.border = n.endTime - n.startTime >= 0.1f;
        label.backColour = selectedColour;
    } else {
        label.border = false;
        label.backColour = noteColour;
    }
}

// Unlike selectNote this does not ask noteShown, so a note that has been hidden or removed can
// still be taken out of the selection.
void frmEditNotes::deselectNote(int track, int noteIdx)
{
    if (!validTrack(track) || noteIdx < 1)
        return;
    // An empty result means the session changed nothing. The label is still set to the plain look,
    // in case it had been left drawn as selected.
    if (session.deselectNote(track, noteIdx).empty()) {
        showSelected(track, noteIdx, false);
        repaintNotes(track, {noteIdx});
    }
}

void frmEditNotes::deselectAllNotesInTrack(int track)
{
    if (!validTrack(track))
        return;
    // A current note caught in its white phase is drawn selected before it
    // is deselected. Only the notes selected change: the rest of the track
    // is left alone, however long it is.
    setSelectionFlashing(false);
    // Must come between the two flash calls: the first needs the current note still in the
    // selection to restore its colour, the second decides from what is left whether any track
    // should flash.
    session.deselectAll(track);
    // The other tracks' current notes go on flashing.
    setSelectionFlashing(true);
}

void frmEditNotes::deselectAllNotes()
{
    for (int t = 1; t <= 4; ++t)
        deselectAllNotesInTrack(t);
}

void frmEditNotes::selectAllNotesInTrack(int track)
{
    if (!validTrack(track))
        return;
    // Clears the track first, so that selectAll starts from a track without a selection and
    // without a note caught in mid-flash.
    deselectAllNotesInTrack(track);
    session.selectAll(track);
}

// ---- The flash ----

void frmEditNotes::setSelectionFlashing(bool on)
{
    if (!tmrSelNoteFlash)
        return;
    // One timer serves all four tracks, so it has to run as long as any of them has a current
    // note.
    bool anySelected = false;
    for (size_t t = 1; t <= 4; ++t)
        anySelected = anySelected || selection[t].currentNote > 0;
    // Passing true is a request, not an order. With no current note, or during playback, the call
    // falls through and stops the flash, so callers may pass true without checking anything.
    if (on && anySelected && !isPlaying) {
        // Calling start on a running timer would begin its interval again, and a quick series of
        // selection changes would then hold the flash off.
        if (!tmrSelNoteFlash->isActive())
            tmrSelNoteFlash->start();
        return;
    }
    tmrSelNoteFlash->stop();
    // A current note caught in its white phase would look unselected.
    for (size_t t = 1; t <= 4; ++t) {
        const NoteIndex c = selection[t].currentNote;
        // Only a current note that is still in the selection gets the selected colour back;
        // otherwise a deselected note would look selected.
        if (c > 0 && static_cast<size_t>(c) <= lblNote[t].size() && selection[t].contains(c)) {
            lblNote[t][static_cast<size_t>(c - 1)].backColour = selectedColour;
            fraExternal[t]->update();
        }
    }
}

// The phase is kept nowhere but in the label's own colour, which each tick swaps. A note drawn
// selected turns plain at the first tick and selected again at the second. Tracks may therefore
// flash out of step.
void frmEditNotes::tmrSelNoteFlash_Timer()
{
    for (size_t t = 1; t <= 4; ++t) {
        const NoteIndex c = selection[t].currentNote;
        // The current note's number may be beyond the labels, so it is checked before it is used
        // as an index.
        if (c <= 0 || static_cast<size_t>(c) > lblNote[t].size())
            continue;
        NoteLabel &label = lblNote[t][static_cast<size_t>(c - 1)];
        label.backColour = label.backColour == selectedColour ? noteColour : selectedColour;
        // Only the note changes: the rest of the pane is left as painted.
        fraExternal[t]->update(fraExternal[t]->pixelRectOf(label.rect));
    }
}

// ---- A click on a note ----

void frmEditNotes::noteLblClick(int track, int noteIdx)
{
    if (!noteShown(track, noteIdx))
        return;
    // QPointer becomes null when the form is destroyed. It is tested after the heading's click,
    // before any member is used again.
    QPointer<frmEditNotes> self(this);
    const auto t = static_cast<size_t>(track);
    const auto idx = static_cast<NoteIndex>(noteIdx);
    picTrackHdg[t]->setFocus();
    picTrackHdg_Click(track);
    if (!self)
        return;

    // The session applies the click according to selectMode and reports what came of it. Selecting
    // alone, adding and picking a chord are heard; any other outcome is silent.
    const NoteClick click = session.clickNote(track, idx, selectMode);
    const bool hearOne = click == NoteClick::SelectOnly || click == NoteClick::Add;
    const bool hearAll = click == NoteClick::Chord;

    const EditorNote &n = notes.note(track, noteIdx);
    const int instrument = notes.editTrackInst[t];
    if (hearOne) {
        if (track == 4)
            hearRhythmNote(4, n.value, n.volume);
        else
            hearNote(track, instrument, n.value, n.volume, auditionSeconds);
    } else if (hearAll) {
        // The entries are read after clickNote, so they are the chord just picked. The whole chord
        // is played at the volume of the clicked note.
        if (track == 4 || instrument == 129)
            hearRhythmChord(track, selection[t].entries(), n.volume);
        else
            hearChord(track, selection[t].entries(), n.volume, auditionSeconds);
    }
}

// Gives the number of the note under a point of the pane, or -1 for none. Callers test for a
// number above 0.
NoteIndex frmEditNotes::noteAt(int track, QPoint panePos) const
{
    if (!validTrack(track))
        return -1;
    const auto t = static_cast<size_t>(track);
    const NotePane *pane = fraExternal[t];
    if (!pane)
        return -1;
    const std::vector<NoteLabel> &labels = lblNote[t];
    // The later note is painted over the earlier: it takes the click.
    for (size_t i = labels.size(); i-- > 0;) {
        // The loop runs from the last label down: with three labels i is 2, 1, 0, so notes 3, 2
        // and 1 are tried in turn. With no labels it does not run at all.
        const int idx = static_cast<int>(i + 1);
        if (noteShown(track, idx) && pane->pixelRectOf(labels[i].rect).contains(panePos))
            return static_cast<NoteIndex>(idx);
    }
    return -1;
}

// ---- The mouse on a pane ----

void frmEditNotes::picInternal_MouseDown(int track, Qt::MouseButton button, QPoint panePos, QPoint globalPos)
{
    const NoteIndex noteIdx = noteAt(track, panePos);
    if (button == Qt::RightButton) {
        // The right button opens the menu even while a box is being drawn, and leaves the box as
        // it is.
        showPopupMenu(track, noteIdx);
        return;
    }
    if (boxDrawing == 1) {
        if (activeTrack == boxTrack) {
            const auto b = static_cast<size_t>(boxTrack);
            // A copy of the rectangle, in the same units as the label rectangles, so the two can
            // be compared below without a conversion to pixels.
            const QRectF box = shpLassoo[b].rect;
            shpLassoo[b].visible = false;
            fraExternal[b]->update();
            // Outside the adding mode the box replaces the track's selection, so the old one must
            // go before the loop selects. In the adding mode the boxed notes join it.
            if (selectMode != selectAddNotes)
                deselectAllNotesInTrack(boxTrack);
            const std::vector<NoteLabel> &labels = lblNote[b];
            for (int i = 1; i <= notes.numNotes(boxTrack); ++i)
                if (noteShown(boxTrack, i) && boxTouches(box, labels[static_cast<size_t>(i - 1)].rect))
                    selectNote(boxTrack, i);
        } else if (noteIdx > 0) {
            // With another track active the press does not finish the box: a note under it is
            // clicked as usual, and a press on empty space does nothing.
            noteLblClick(track, noteIdx);
        }
        // boxDrawing stays 1 until the button is released. Returning here also keeps the press
        // that ended the box from counting as a click on the pane.
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (noteIdx > 0)
        noteLblClick(track, noteIdx);
    else
        picInternalClick(globalPos.x(), track);
}

// The press hides the box and the release, finding it hidden, ends the drawing. A release while
// the box is still visible changes nothing.
void frmEditNotes::picInternal_MouseUp([[maybe_unused]] int track, Qt::MouseButton button)
{
    // The click that finished the box ends it; until then another box
    // cannot begin.
    if (button != Qt::RightButton && boxDrawing == 1 && activeTrack == boxTrack &&
        !shpLassoo[static_cast<size_t>(boxTrack)].visible)
        boxDrawing = 0;
}

// The box follows the pointer with no button held, from the fixed anchor to where the pointer is
// now.
void frmEditNotes::picInternal_MouseMove(int track, QPoint panePos)
{
    if (boxDrawing != 1 || track != boxTrack)
        return;
    const auto b = static_cast<size_t>(boxTrack);
    const NotePane *pane = fraExternal[b];
    // Pixels become twips, then the inner area's offset is taken off, so that the corner lies
    // among the notes however far they are scrolled. At 15 twips a pixel, x = 100 with left =
    // -3000 gives 1500 + 3000 = 4500.
    const QPointF at(panePos.x() * twipsPerPixelX() - pane->picInternal.left,
                     panePos.y() * twipsPerPixelY() - pane->picInternal.top);
    shpLassoo[b].rect = boxFromCorners(QPointF(boxAnchorX, boxAnchorY), at);
    fraExternal[b]->update();
}

// ---- The Selection menu ----

namespace
{

const QString boxInstructions =
    QStringLiteral("To draw a box around the notes you want to select:\n\n"
                   "1. Move the pointer to the required position on the appropriate track.\n"
                   "2. Press the 'F5' key.\n"
                   "3. As you move the pointer, a box will be drawn.\n"
                   "4. When the box encloses the notes you want to select, click the mouse (or press the "
                   "spacebar).");

} // namespace

void frmEditNotes::mnuSelectOne_Click()
{
    for (QAction *mode : {mnuSelectOne, mnuSelectChord, mnuSelectAdd, mnuSelectRange})
        mode->setChecked(mode == mnuSelectOne);
    // Only the active track is cleared; selections in the other tracks stay.
    deselectAllNotesInTrack(activeTrack);
    selectMode = selectOneNote;
    // Forgets a range that was begun but not finished, so that it cannot carry over into a later
    // mode.
    rangeStarted = false;
}

void frmEditNotes::mnuSelectChord_Click()
{
    for (QAction *mode : {mnuSelectOne, mnuSelectChord, mnuSelectAdd, mnuSelectRange})
        mode->setChecked(mode == mnuSelectChord);
    deselectAllNotesInTrack(activeTrack);
    selectMode = selectChord;
    rangeStarted = false;
}

void frmEditNotes::mnuSelectAdd_Click()
{
    for (QAction *mode : {mnuSelectOne, mnuSelectChord, mnuSelectAdd, mnuSelectRange})
        mode->setChecked(mode == mnuSelectAdd);
    // No deselecting here, unlike the other three modes: the present selection is what the next
    // clicks add to.
    selectMode = selectAddNotes;
    rangeStarted = false;
}

void frmEditNotes::mnuSelectRange_Click()
{
    for (QAction *mode : {mnuSelectOne, mnuSelectChord, mnuSelectAdd, mnuSelectRange})
        mode->setChecked(mode == mnuSelectRange);
    deselectAllNotesInTrack(activeTrack);
    selectMode = selectRange;
    rangeStarted = false;
}

void frmEditNotes::mnuSelectBox_Click()
{
    // Pressing F5 again while a box is open would move its anchor, so it is ignored.
    if (boxDrawing == 1)
        return;
    const int16_t track = WhichTrackIsCursorOver();
    if (track < 1) {
        myMsgBox(boxInstructions, msgOKOnly, QLatin1String(programTitle));
        return;
    }
    picTrackHdg_Click(track);
    boxDrawing = 1;
    // Read after the heading's click, which may change the active track. MouseDown and MouseUp
    // compare the two to decide whether a press belongs to the box.
    boxTrack = activeTrack;
    const auto b = static_cast<size_t>(boxTrack);
    int32_t paneX = 0, paneY = 0;
    picInternalPosPix(boxTrack, paneX, paneY);
    const cMouse pointer;
    const NotePane *pane = fraExternal[b];
    // The same conversion as in picInternal_MouseMove, after taking the pane's position from the
    // pointer's. The two must agree, or the box would not start under the pointer.
    boxAnchorX = static_cast<float>(twipsPerPixelX() * (pointer.X() - paneX) - pane->picInternal.left);
    boxAnchorY = static_cast<float>(twipsPerPixelY() * (pointer.Y() - paneY) - pane->picInternal.top);
    // Starts with no size at the anchor, so the last box's rectangle is not shown before the first
    // movement.
    shpLassoo[b].rect = QRectF(boxAnchorX, boxAnchorY, 0, 0);
    shpLassoo[b].visible = true;
    fraExternal[b]->update();
}

void frmEditNotes::mnuSelectAllCurr_Click()
{
    selectAllNotesInTrack(activeTrack);
}

void frmEditNotes::mnuDeselectAllCurr_Click()
{
    deselectAllNotesInTrack(activeTrack);
}

void frmEditNotes::mnuSelectAllOther_Click()
{
    trackDialogMode = 1;
    selectDeselectAll();
}

void frmEditNotes::mnuDeselectAllOther_Click()
{
    trackDialogMode = 0;
    selectDeselectAll();
}

void frmEditNotes::selectDeselectAll()
{
    QPointer<frmEditNotes> self(this);
    // Read before the dialog runs, so the choice between selecting and deselecting is settled
    // whatever happens to trackDialogMode meanwhile.
    const bool selecting = trackDialogMode == 1;
    // Entries 1 to 3 stand for whole tracks, 4 to 9 for single sounds of the rhythm track. They go
    // into the dialog as its starting choices and are read back after it.
    for (size_t t = 1; t <= 3; ++t) {
        trackChosen[t] = notes.trackUsed[t];
        trackInstNames[t] = notes.trackUsed[t] ? instNameText(static_cast<int>(t)) : QString();
    }
    // A rhythm track the tune lacks offers no sounds, whatever the last
    // dialog left in these entries.
    for (size_t slot = 4; slot <= 9; ++slot) {
        const bool offered = notes.trackUsed[4] && notes.editTrackInst[slot] >= 1;
        trackChosen[slot] = offered;
        trackInstNames[slot] = offered ? instNameText(static_cast<int>(slot)) : QString();
    }
    // The dialog is a child of this form and is destroyed with it. The QPointer is then null, and
    // deleting null does nothing.
    QPointer<frmSelectTracks> dialog = new frmSelectTracks(this);
    dialog->exec();
    delete dialog;
    if (!self)
        return;
    for (int t = 1; t <= 3; ++t) {
        if (!trackChosen[static_cast<size_t>(t)])
            continue;
        if (selecting)
            selectAllNotesInTrack(t);
        else
            deselectAllNotesInTrack(t);
    }
    for (size_t slot = 4; slot <= 9; ++slot) {
        if (!trackChosen[slot])
            continue;
        const int16_t sound = notes.editTrackInst[slot];
        // The rhythm track is handled sound by sound, matching notes by value. There is no
        // deselecting first, as there is in selectAllNotesInTrack, because each chosen sound has
        // its own call and would otherwise undo the one before.
        session.selectNotesWhere(4, selecting, [sound](const EditorNote &n) { return n.value == sound; });
    }
}

} // namespace kanolu
