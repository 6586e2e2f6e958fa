// The edits of notes: insert, delete, move, the step edits of start,
// end, pitch and volume, Go To, and a track's instrument; and the Edit
// and Tidy up menus that offer them.
#include "core/builtin_tables.h"
#include "core/numbers.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/frm_choose_instrument.h"
#include "editor/frm_choose_rhythm_inst.h"
#include "editor/frm_edit_notes.h"
#include "editor/model/note_steps.h"
#include "editor/note_pane.h"
#include "platform/display.h"
#include "platform/mouse_pointer.h"
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace kanolu
{

namespace
{

const QString title = QLatin1String(programTitle);

// What insertNote gives a new note. The lengths are in seconds and are added to its start; a
// rhythm note is a short hit, a tenth as long as a melodic one.
constexpr int16_t insertVolume = 99;
constexpr float melodicInsertLength = 0.5f;
constexpr float rhythmInsertLength = 0.05f;

QString selectToChangeMessage()
{
    return QStringLiteral("Please select the notes you want to move or change.");
}

// Runs a function when its label is clicked: a name label answers a
// click as a button does.
class LabelClick : public QObject
{
public:
    LabelClick(QObject *parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Acts on the release of the left button and consumes it. Other events, a right-click
        // among them, go on to the label.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// The result says whether the parent outlived the dialog, not whether the user pressed OK. Callers
// find the choice in shared values such as chosenInstrument, which they set beforehand. Both
// pointers are guarded because exec() runs an event loop in which either object can be deleted.
template <typename Dialog> bool showDialogFor(QWidget *parent)
{
    QPointer<QWidget> self(parent);
    QPointer<Dialog> dialog = new Dialog(parent);
    dialog->exec();
    delete dialog;
    return !self.isNull();
}

} // namespace

// ---- Menus ----

void frmEditNotes::buildEditMenuItems()
{
    // The keys at the ends of the captions are plain text. No shortcut is set on the actions here,
    // so changing a caption does not change a key.
    const auto item = [this](QMenu *menu, const char *caption, void (frmEditNotes::*handler)()) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    if (!mnuEdit->actions().isEmpty())
        mnuEdit->addSeparator();
    mnuEditCut = item(mnuEdit, "&Move Notes to Mouse Position       X", &frmEditNotes::mnuEditCut_Click);
    mnuEditCopy = item(mnuEdit, "&Copy Notes to Mouse Position        C", &frmEditNotes::mnuEditCopy_Click);
    mnuEdit->addSeparator();
    mnuInsertNote = item(mnuEdit, "&Insert Note                                    Ins",
                         &frmEditNotes::mnuInsertNote_Click);
    mnuDeleteNotes =
        item(mnuEdit, "&Delete Selected Notes                 Del", &frmEditNotes::mnuDeleteNotes_Click);
    mnuEdit->addSeparator();
    mnuExtendStart = item(mnuEdit, "&Add Space to Start of Tune ...", &frmEditNotes::mnuExtendStart_Click);
    mnuExtendMiddle = item(mnuEdit, "Add Space &Inside Tune ...", &frmEditNotes::mnuExtendMiddle_Click);
    mnuExtendEnd = item(mnuEdit, "Add S&pace to End of Tune ...", &frmEditNotes::mnuExtendEnd_Click);

    mnuTidyLineUpNotes =
        item(mnuTidyUp, "&Line Up Notes with Beats/Times ...", &frmEditNotes::mnuTidyLineUpNotes_Click);
    mnuTidyUp->addSeparator();
    mnuTidyRemoveSpaceStart = item(mnuTidyUp, "&Remove Empty Space from Start of Tune",
                                   &frmEditNotes::mnuTidyRemoveSpaceStart_Click);
    mnuTidyRemoveSpaceEnd =
        item(mnuTidyUp, "R&emove Empty Space from End of Tune", &frmEditNotes::mnuTidyRemoveSpaceEnd_Click);

    // Go To belongs to the Options menu, which is made later.
    mnuGoTo = new QAction(QStringLiteral("&Go To                              G"), this);
    connect(mnuGoTo, &QAction::triggered, this, &frmEditNotes::mnuGoTo_Click);
}

void frmEditNotes::connectEditControls()
{
    mnuOptions->addSeparator();
    // The action was made in buildEditMenuItems, which therefore has to run before this, as must
    // the code that makes the Options menu and the track buttons.
    mnuOptions->addAction(mnuGoTo);
    for (int t = 1; t <= 4; ++t)
        connect(cmdChangeInst[static_cast<size_t>(t)], &QPushButton::clicked, this,
                [this, t] { cmdChangeInst_Click(t); });
    // Slots 1 to 3 are the melodic tracks and 4 to 9 the lines of the rhythm track. A slot may
    // have no label and is then passed over. Each filter belongs to its label and is deleted with
    // it.
    for (int slot = 1; slot <= 9; ++slot) {
        QLabel *name = lblInstChosen[static_cast<size_t>(slot)];
        if (!name)
            continue;
        name->installEventFilter(new LabelClick(name, [this, slot] { lblInstChosen_Click(slot); }));
        name->setCursor(Qt::PointingHandCursor);
    }
}

// ---- Step edits ----

namespace
{

// Gathers the editor's settings for the session's step methods. The workers build it anew for each
// track, so it reflects the speed and mode at that moment.
StepGrid stepGridOf(const frmEditNotes &e)
{
    const auto speed = static_cast<size_t>(std::clamp<int>(e.editSpeed, 0, 2));
    StepGrid g;
    g.beatMode = e.beatMode;
    // The time step is in playing time and the notes are in tune time, so it is scaled: a step of
    // 0.1 at a factor of 1.5 moves a note by 0.15. A beat step needs no such scaling.
    g.timeStep = e.timeStep[speed] * e.playFactor;
    g.beatStep = e.beatStep[speed];
    g.beatRate = tuneBeatRate;
    g.lastBeatPos = e.lastBeatPos;
    g.editLength = e.editLength;
    g.maxSeconds = static_cast<float>(maxRecordSecs);
    return g;
}

// Tracks and notes both count from 1. Used before a note is read by its number, since currentNote
// is 0 or less when there is none.
bool validNote(const NoteModel &notes, int track, int idx)
{
    return track >= 1 && track <= 4 && idx >= 1 && idx <= notes.numNotes(track);
}

// Whether the notes stepped all hold, in `field`, values within `spread` of
// the first one's: notes stepped apart from each other would sound as a
// jumble, so they are not heard.
bool steppedAlike(const NoteModel &notes, int track, const std::vector<NoteIndex> &changed,
                  int16_t EditorNote::*field, int spread)
{
    // Nothing changed means nothing to hear, and front() must not be called on an empty list.
    if (changed.empty())
        return false;
    // Each note is compared with the first one, not with its neighbours. With a spread of 5,
    // volumes of 90, 94 and 85 pass, although the last two are 9 apart.
    const int first = notes.note(track, changed.front()).*field;
    return std::all_of(changed.begin(), changed.end(), [&](NoteIndex idx) {
        return std::abs(notes.note(track, idx).*field - first) <= spread;
    });
}

} // namespace

void frmEditNotes::stepNotesPitch(int track, bool down, bool hear)
{
    tuneChanged = true;
    const int step = pitchStep[static_cast<size_t>(std::clamp<int>(editSpeed, 0, 2))];
    const std::vector<NoteIndex> changed = session.stepPitches(track, down, step);
    const NoteIndex current = selection.at(static_cast<size_t>(track)).currentNote;
    // A spread of 0 demands one common pitch, so a stepped chord stays silent. The pitch heard is
    // that of the first changed note and the volume that of the current one, which are read after
    // the step so that the new values sound.
    if (hear && steppedAlike(notes, track, changed, &EditorNote::value, 0) && validNote(notes, track, current))
        hearNote(track, notes.editTrackInst[static_cast<size_t>(track)], notes.note(track, changed.front()).value,
                 notes.note(track, current).volume, 0.5f);
}

void frmEditNotes::changeSelectedNotesVolume(int track, bool higher, bool hear)
{
    tuneChanged = true;
    const int step = volumeStep[static_cast<size_t>(std::clamp<int>(editSpeed, 0, 2))];
    const std::vector<NoteIndex> changed = session.stepVolumes(track, higher, step);
    const NoteIndex current = selection.at(static_cast<size_t>(track)).currentNote;
    // Volumes may differ by up to 5 from the first and the step is still heard. The current note
    // stands for them all.
    if (!hear || !steppedAlike(notes, track, changed, &EditorNote::volume, 5) || !validNote(notes, track, current))
        return;
    const EditorNote &n = notes.note(track, current);
    if (track <= 3) {
        hearNote(track, notes.editTrackInst[static_cast<size_t>(track)], n.value, n.volume, 0.3f);
        return;
    }
    int slot = rhythmSlotIndex[1];
    for (size_t line = 1; line <= 6; ++line)
        if (notes.editTrackInst[static_cast<size_t>(rhythmSlotIndex[line])] == n.value) {
            slot = rhythmSlotIndex[line];
            break;
        }
    hearRhythmNote(slot, n.value, n.volume);
}

// ---- The dispatchers ----

namespace
{

// The active track's worker, or the message when it has nothing selected;
// then, with all tracks chosen, every other track of tracks first..last
// with a selection, in track order. The message does not stop the others.
void dispatch(frmEditNotes *editor, int lastTrack, const std::function<void(int)> &worker,
              const std::function<bool()> &refuseActive = {})
{
    QPointer<frmEditNotes> self(editor);
    // Both are read before the worker runs. Hearing a note can let other handlers change the
    // active track, and the loop below would then step one track twice or leave another out.
    const int active = editor->activeTrack;
    const bool all = editor->allTracksChosen();
    if (refuseActive && refuseActive()) {
        // refuseActive gave its own message.
    } else if (active >= 1 && active <= 4 && !editor->selection[static_cast<size_t>(active)].empty()) {
        worker(active);
    } else {
        myMsgBox(selectToChangeMessage(), msgOKOnly, title);
    }
    if (!self || !all)
        return;
    // Reached also when the active track was refused or had no selection. With all tracks chosen
    // and the rhythm track active, a pitch step gives its message and still moves the melodic
    // tracks.
    for (int t = 1; t <= lastTrack; ++t) {
        if (t == active || !editor->notes.trackUsed[static_cast<size_t>(t)] ||
            editor->selection[static_cast<size_t>(t)].empty())
            continue;
        worker(t);
        if (!self)
            return;
    }
}

} // namespace

// Like the other dispatching edits, this sets tuneChanged inside the worker, so an attempt with
// nothing selected gives the message and leaves the flag alone.
void frmEditNotes::changeNotesStartTime(bool earlier)
{
    dispatch(this, 4, [this, earlier](int t) {
        tuneChanged = true;
        session.stepStartTimes(t, earlier, stepGridOf(*this));
    });
}

void frmEditNotes::changeNotesEndTime(bool earlier)
{
    dispatch(this, 4, [this, earlier](int t) {
        tuneChanged = true;
        session.stepEndTimes(t, earlier, stepGridOf(*this));
    });
}

void frmEditNotes::changeNotesVolume(bool higher)
{
    // With all tracks chosen the worker runs for several tracks in turn, and hearing a note for
    // each would make a jumble, so nothing is heard.
    const bool hear = !allTracksChosen();
    dispatch(this, 4, [this, higher, hear](int t) { changeSelectedNotesVolume(t, higher, hear); });
}

void frmEditNotes::moveNotesUpOrDown(bool down)
{
    const bool hear = !allTracksChosen();
    dispatch(
        this, 3, [this, down, hear](int t) { stepNotesPitch(t, down, hear); },
        [this] {
            if (activeTrack != 4)
                return false;
            myMsgBox(QStringLiteral("You cannot move notes up or down in the rhythm track, as they would "
                                    "represent different instruments."),
                     msgOKOnly, title);
            return true;
        });
}

void frmEditNotes::moveNotesLeftOrRight(bool left)
{
    dispatch(this, 4, [this, left](int t) {
        tuneChanged = true;
        session.moveNotes(t, left, stepGridOf(*this));
    });
}

// ---- Insert and delete ----

void frmEditNotes::insertNote(int track, int32_t mouseX, int32_t mouseY)
{
    if (track < 1 || track > 4 || !notes.trackUsed[static_cast<size_t>(track)])
        return;
    QPointer<frmEditNotes> self(this);
    const NotePane *pane = fraExternal[static_cast<size_t>(track)];
    int32_t xPix = 0, yPix = 0;
    picInternalPosPix(track, xPix, yPix);
    // From mouse pixels to twips within the picture. With the mouse at 500, the pane at 100, 15
    // twips to a pixel and the picture scrolled to -3000, x is 400 * 15 + 3000 = 9000.
    const auto x =
        static_cast<double>(roundHalfEven((mouseX - xPix) * twipsPerPixelX() - pane->picInternal.left));
    const auto y =
        static_cast<double>(roundHalfEven((mouseY - yPix) * twipsPerPixelY() - pane->picInternal.top));
    const float start = xToTime(static_cast<float>(x), twipsPerSec);
    // A point left of the picture's zero gives a negative time, and a note must not start before
    // the tune does.
    if (start < 0) {
        myMsgBox(QStringLiteral("Please insert the new note on or after ") +
                     (beatMode ? QStringLiteral("Beat 1.") : QStringLiteral("Time 0.")),
                 msgOKOnly, title);
        return;
    }
    const double h = pictureHeightOf(track, noteHeight);
    int16_t value = 0;
    float end = 0;
    if (track == 4) {
        int line = 1;
        if (y > 0.83 * h)
            line = 6;
        else if (y > 0.66 * h)
            line = 5;
        else if (y > 0.5 * h)
            line = 4;
        else if (y > 0.33 * h)
            line = 3;
        else if (y > 0.16 * h)
            line = 2;
        const int16_t sound =
            notes.editTrackInst[static_cast<size_t>(rhythmSlotIndex[static_cast<size_t>(line)])];
        // A line of 0 or less has no sound: nothing to put on it.
        if (sound <= 0) {
            myMsgBox(
                QStringLiteral("Please move the pointer closer to the rhythm instrument line you require."),
                msgOKOnly, title);
            return;
        }
        value = sound;
        end = start + rhythmInsertLength;
    } else {
        // Row 0 is the highest note and the last whole row the lowest. With h at 12800 and rows of
        // 100, a y of 0 gives 127 and a y of 12700 gives 0. A y lower still gives a negative
        // number, which the clamp brings back into range.
        const double nh = noteHeight;
        // The lowest row of a pane would work out below note 0.
        value = clampNoteNumber(static_cast<long>(roundHalfEven(((nh + y - h) * 127) / (nh - h))));
        end = start + melodicInsertLength;
    }

    // Recorded before the new note is clicked: hearing it lets other
    // handlers run, and their actions must come after this one.
    const NoteIndex idx = session.insertNote(track, EditorNote{start, end, value, insertVolume, true});
    tuneChanged = true;
    if (!self)
        return;
    noteLblClick(track, idx);
}

// Deletes without asking and without testing the selection; mnuDeleteNotes_Click does both before
// it calls this.
void frmEditNotes::deleteSelNotes(int track)
{
    session.deleteSelected(track);
    tuneChanged = true;
}

void frmEditNotes::mnuDeleteNotes_Click()
{
    QPointer<frmEditNotes> self(this);
    // Copied before the question is asked, so the answer applies to the track named in it even if
    // another becomes active meanwhile. Selections in other tracks are left alone, also when all
    // tracks are chosen.
    const int a = activeTrack;
    if (a < 1 || a > 4 || selection[static_cast<size_t>(a)].currentNote < 1 ||
        selection[static_cast<size_t>(a)].empty()) {
        myMsgBox(QStringLiteral("Please select the notes you want to delete."), msgOKOnly, title);
        return;
    }
    const int16_t answer =
        myMsgBox(QStringLiteral("Are you sure you want to delete the selected notes from the ") +
                     trackTypeNames[static_cast<size_t>(a)] + QStringLiteral(" track?"),
                 msgYesNo, title);
    if (!self || answer != msgYes)
        return;
    deleteSelNotes(a);
}

void frmEditNotes::mnuPopupDeleteNote_Click()
{
    // The note may have gone since the menu was opened. This item deletes the one note under the
    // pointer, whatever is selected, and asks no question.
    if (!session.notePresent(popupTrack, popupNote))
        return;
    session.deleteNote(popupTrack, popupNote);
    tuneChanged = true;
}

void frmEditNotes::mnuInsertNote_Click()
{
    const int16_t track = WhichTrackIsCursorOver();
    if (track < 1) {
        myMsgBox(QStringLiteral("To insert a note:\n\n1. Move the mouse pointer to where you want the note. "
                                "(There's no need to click, but if you do, you'll see the green 'position "
                                "indicator' line).\n2. Press [Insert] on your keyboard."),
                 msgOKOnly, title);
        return;
    }
    const cMouse pointer;
    insertNote(track, pointer.X(), pointer.Y());
}

void frmEditNotes::mnuPopupInsertNote_Click()
{
    // Uses the place saved when the menu was opened, because by now the pointer is over the menu
    // item.
    insertNote(popupTrack, popupX, popupY);
}

// ---- Go To ----

bool frmEditNotes::getTimeOrBeatNumber(const QString &purpose, float &value, QString &text)
{
    QPointer<frmEditNotes> self(this);
    const QString kind = beatMode ? QStringLiteral("Beat Number") : QStringLiteral("Time (sec)");
    // Beats count from 1 and times from 0. The upper limit for times is in playing time: 180
    // seconds of tune at a factor of 1.5 allow up to 120. It is rounded down, so the last part of
    // a second cannot be typed.
    const int low = beatMode ? 1 : 0;
    const int high = beatMode ? static_cast<int>(std::floor(lastBeatPos))
                              : static_cast<int>(std::floor(editLength / playFactor));
    const QString prompt = QStringLiteral("Please type the ") + kind +
                           QStringLiteral(" where you would like ") + purpose +
                           QStringLiteral(".\n(Value should be between ") + QString::number(low) +
                           QStringLiteral(" and ") + QString::number(high) + QStringLiteral("):");
    // Asks again until the entry is acceptable. An empty answer, which is also what remains of one
    // made of spaces, ends the loop with false and leaves value and text untouched.
    for (;;) {
        const QString answer = myInputBox(prompt, title).trimmed();
        if (!self || answer.isEmpty())
            return false;
        bool ok = false;
        const double number = answer.toDouble(&ok);
        if (!ok || number < low || number > high)
            continue;
        if (beatMode) {
            // 5.4 is beat 5 and 4 eighths: only 0 to 7 may follow the point.
            int16_t b = 0, s = 0;
            if (!getBeatInfo(answer, b, s))
                continue;
        }
        value = static_cast<float>(number);
        // The text is handed back too, because the digit after a beat's point counts eighths and
        // is better read as typed than from a rounded float.
        text = answer;
        return true;
    }
}

void frmEditNotes::mnuGoTo_Click()
{
    float value = 0;
    QString text;
    if (!getTimeOrBeatNumber(QStringLiteral("to scroll to"), value, text))
        return;
    const float t = beatMode ? convertBeatToTime(text, tuneBeatRate) : value * playFactor;
    if (t < 0)
        return;
    const double x = static_cast<double>(roundHalfEven(static_cast<double>(timeToX(t, twipsPerSec))));
    // The active track is used if the tune has it, otherwise the one in focus. If neither exists
    // there is no pane to point at, and nothing happens.
    const int track =
        activeTrack >= 1 && activeTrack <= 4 && notes.trackUsed[static_cast<size_t>(activeTrack)]
            ? activeTrack
            : notes.focusTrack;
    if (track < 1)
        return;
    const NotePane *pane = fraExternal[static_cast<size_t>(track)];
    const double viewWidth = pixelsToTwipsX(pane->width());
    if (!hsbAcross->isHidden()) {
        const auto scroll =
            static_cast<int>(roundHalfEven((x - viewWidth / 2) / static_cast<double>(scrollUnit)));
        hsbAcross->setValue(std::clamp(scroll, hsbAcross->minimum(), hsbAcross->maximum()));
    }
    // Read back from the bar, since the clamp may have held it short of the wanted place. Near the
    // start of the tune, an x of 600 in a view of 6000 leaves the bar at its minimum, and the
    // pointer goes near the left edge, not to the middle.
    const double scrolled =
        hsbAcross->isHidden() ? 0.0 : hsbAcross->value() * static_cast<double>(scrollUnit);
    int32_t paneX = 0, paneY = 0;
    picInternalPosPix(track, paneX, paneY);
    const auto px = static_cast<int32_t>(roundHalfEven((x - scrolled) / twipsPerPixelX())) + paneX + 3;
    const auto py = static_cast<int32_t>(roundHalfEven(pane->height() / 2.0)) + paneY;
    pointerX = px;
    pointerY = py;
    // With the pointer at the new place, Insert Note works there directly, as mnuInsertNote_Click
    // reads the pointer's position.
    cMouse().MoveTo(pointerX, pointerY);
}

// ---- Instruments ----

void frmEditNotes::cmdChangeInst_Click(int track)
{
    changeInst(track);
}

namespace
{

// Whether another rhythm line than slot's already has the sound: the two
// lines would become one, which undoing could not part again.
bool soundOnOtherLine(const NoteModel &notes, int slot, int sound)
{
    for (size_t line = 1; line <= 6; ++line) {
        const int other = rhythmSlotIndex[line];
        if (other != slot && notes.editTrackInst[static_cast<size_t>(other)] == sound)
            return true;
    }
    return false;
}

void refuseSoundOnOtherLine()
{
    myMsgBox(QStringLiteral("Another line of the rhythm track already has this sound. Please choose a "
                            "different sound for this line."),
             msgOKOnly, title);
}

} // namespace

void frmEditNotes::changeInst(int track)
{
    // A track without notes has no pane and nothing that would sound.
    if (track < 1 || track > 4 || !notes.trackUsed[static_cast<size_t>(track)])
        return;
    QPointer<frmEditNotes> self(this);
    picTrackHdg_Click(track);
    chosenTrack = static_cast<int16_t>(track);
    int slot = track;
    if (track <= 3) {
        instrDialogMode = true;
        // Carries the present instrument into the dialog and the choice back out. If the dialog
        // leaves it alone, the comparison with the old one below finds no change and nothing is
        // recorded.
        chosenInstrument = notes.editTrackInst[static_cast<size_t>(track)];
        if (!showDialogFor<frmInstrument>(this) || !self)
            return;
    } else {
        instrDialogMode = false;
        for (size_t line = 1; line <= 6; ++line)
            rhythmChoices[line] = notes.editTrackInst[static_cast<size_t>(rhythmSlotIndex[line])];
        // Preset to a number that is no line, so a dialog left without choosing one is recognised
        // by the range test that follows.
        dialogRhythmLine = 0;
        if (!showDialogFor<frmChooseRhythmInst>(this) || !self)
            return;
        if (dialogRhythmLine < 1 || dialogRhythmLine > 6)
            return;
        slot = rhythmSlotIndex[static_cast<size_t>(dialogRhythmLine)];
    }
    const int16_t old = notes.editTrackInst[static_cast<size_t>(slot)];
    const int16_t chosen = chosenInstrument;
    // Returning here keeps tuneChanged unset and the session uncalled when the instrument stays
    // the same or none was chosen.
    if (chosen == old || chosen < 1)
        return;
    if (slot >= 4 && soundOnOtherLine(notes, slot, chosen)) {
        refuseSoundOnOtherLine();
        return;
    }
    tuneChanged = true;
    session.changeInstrument(slot, chosen);
}

// Ends as changeInst does, but the clicked name already tells the slot, so a rhythm line skips the
// dialog that asks for one. Slot 6, for example, opens frmInstrument for track 4 with
// instrDialogMode false.
void frmEditNotes::lblInstChosen_Click(int slot)
{
    if (slot < 1 || slot > 9)
        return;
    QPointer<frmEditNotes> self(this);
    const int track = slot <= 3 ? slot : 4;
    if (!notes.trackUsed[static_cast<size_t>(track)])
        return;
    picTrackHdg_Click(track);
    chosenTrack = static_cast<int16_t>(track);
    instrDialogMode = slot <= 3;
    chosenInstrument = notes.editTrackInst[static_cast<size_t>(slot)];
    if (!showDialogFor<frmInstrument>(this) || !self)
        return;
    const int16_t old = notes.editTrackInst[static_cast<size_t>(slot)];
    const int16_t chosen = chosenInstrument;
    if (chosen == old || chosen < 1)
        return;
    // Melodic tracks may share an instrument; just the rhythm lines, slots 4 and up, must differ.
    // The test comes before tuneChanged is set, so a refused choice leaves no trace.
    if (slot >= 4 && soundOnOtherLine(notes, slot, chosen)) {
        refuseSoundOnOtherLine();
        return;
    }
    tuneChanged = true;
    session.changeInstrument(slot, chosen);
}

} // namespace kanolu
