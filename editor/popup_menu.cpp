// The right-click menu of a note or an empty place in a pane: its items
// act on the track, the note and the place it was opened on.
#include "editor/frm_edit_notes.h"

#include "platform/mouse_pointer.h"

#include <algorithm>

namespace kanolu
{

// The actions are kept in members because showPopupMenu enables or greys them at each opening, so
// this must run before the first showPopupMenu.
void frmEditNotes::buildPopupMenu()
{
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    // Each handler is a member function taking no arguments, so the checked flag that triggered
    // carries is dropped.
    const auto item = [this](const QString &caption, auto handler) {
        QAction *a = mnuPopup->addAction(caption);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuPopupCut = item(QStringLiteral("Move Selected Notes Here"), &frmEditNotes::mnuPopupCut_Click);
    mnuPopupCopy = item(QStringLiteral("Copy Selected Notes Here"), &frmEditNotes::mnuPopupCopy_Click);
    mnuPopup->addSeparator();
    mnuPopupInsertNote = item(QStringLiteral("Insert Note Here"), &frmEditNotes::mnuPopupInsertNote_Click);
    mnuPopupDeleteNote = item(QStringLiteral("Delete This Note"), &frmEditNotes::mnuPopupDeleteNote_Click);
    mnuPopup->addSeparator();
    mnuPopupSelectAllNotes =
        item(QStringLiteral("Select All Notes in this Track"), &frmEditNotes::mnuPopupSelectAllNotes_Click);
    mnuPopupDeselectAllNotes = item(QStringLiteral("Deselect All Notes in this Track"),
                                    &frmEditNotes::mnuPopupDeselectAllNotes_Click);
    mnuPopup->addSeparator();
    mnuPopupPlayFromBegin =
        item(QStringLiteral("Play Tune from Beginning"), &frmEditNotes::mnuPopupPlayFromBegin_Click);
    mnuPopupPlayFromTime = item(QStringLiteral("Play Tune from Time/Beat Number ..."),
                                &frmEditNotes::mnuPopupPlayFromTime_Click);
    mnuPopupPlayFromHere =
        item(QStringLiteral("Play Tune from Here"), &frmEditNotes::mnuPopupPlayFromHere_Click);
    mnuPopup->addSeparator();
    mnuPopupHearAllTracks =
        item(QStringLiteral("Hear All Tracks when Play Back"), &frmEditNotes::mnuPopupHearAllTracks_Click);
    mnuPopupHearThisTrack =
        item(QStringLiteral("Hear this Track when Play Back"), &frmEditNotes::mnuPopupHearThisTrack_Click);
    mnuPopupSilenceThisTrack = item(QStringLiteral("Silence this Track when Play Back"),
                                    &frmEditNotes::mnuPopupSilenceThisTrack_Click);
}

// noteIdx counts from 1; 0 or less means an empty place. A track outside 1 to 4 opens no menu and
// leaves the state as it was.
void frmEditNotes::showPopupMenu(int track, int noteIdx)
{
    if (track < 1 || track > 4)
        return;
    // Makes this track the active one, which the select and deselect handlers rely on.
    picTrackHdg_Click(track);
    popupTrack = static_cast<int16_t>(track);
    // With every non-note value stored as -1, exactly one of Insert and Delete is enabled below: 0
    // becomes -1 and allows Insert, 5 stays 5 and allows Delete.
    popupNote = noteIdx > 0 ? noteIdx : -1;
    const cMouse pointer;
    // The place is kept now, in screen pixels, because the pointer will have moved onto the menu
    // by the time an item is chosen.
    popupX = pointer.X();
    popupY = pointer.Y();

    // Items that do not apply here stay in the menu, greyed.
    const auto silent = [this](int t) { return !lblSilentPlay[static_cast<size_t>(t)]->isHidden(); };
    mnuPopupInsertNote->setEnabled(popupNote < 0);
    mnuPopupDeleteNote->setEnabled(popupNote > 0);
    // The silent label itself holds the state. isHidden reads the label's own flag, so a hidden
    // parent does not make a silent track count as heard.
    mnuPopupHearThisTrack->setEnabled(silent(track));
    mnuPopupSilenceThisTrack->setEnabled(!silent(track));
    // One silent track is enough: with only track 3 silent and the menu opened on track 1, this
    // item is enabled while Hear this Track is greyed.
    mnuPopupHearAllTracks->setEnabled(silent(1) || silent(2) || silent(3) || silent(4));
    // popup returns at once and the choice arrives later as a signal, so what the handlers need
    // must be in members, not locals.
    mnuPopup->popup(QPoint(popupX, popupY));
}

// Reads activeTrack, not popupTrack; the two agree because showPopupMenu sets both before the menu
// appears.
void frmEditNotes::mnuPopupSelectAllNotes_Click()
{
    selectAllNotesInTrack(activeTrack);
}

void frmEditNotes::mnuPopupDeselectAllNotes_Click()
{
    deselectAllNotesInTrack(activeTrack);
}

} // namespace kanolu
