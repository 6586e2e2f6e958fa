// The five sections of the main window, their F-key labels and the keys the
// window reads before its controls.
#include "main_window/frm_main.h"

#include "core/instrument_catalogue.h"
#include "core/screen_keyboard.h"
#include "core/tune_store.h"
#include "main_window/keyboard_keys.h"
#include "platform/display.h"
#include "platform/widget_routines.h"
#include "ui/dialog_support.h"
#include "ui/instrument_lists.h"
#include "ui/key_preview.h"
#include "ui/window_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace kanolu
{

namespace
{

// Help topics of sections 1 to 4; the Scroll section keeps the topic of
// the section before it.
constexpr std::array<int16_t, 5> sectionHelpTopics{0, 410, 500, 420, 642};

void paintFKey(QLabel *label, bool on)
{
    paintFKeyLabel(label, on);
}

// A plain search of a short list, so a call may name the states in any order. An empty list gives
// false.
bool tuneStateIn(std::initializer_list<int16_t> states)
{
    return std::find(states.begin(), states.end(), tuneState) != states.end();
}

// A null control is left alone. The shortcut reason matters for a QLineEdit: Qt then selects its
// text, so after P in the Timekeeping section a typed rate replaces the old one.
void focusControl(QWidget *c)
{
    if (c)
        c->setFocus(Qt::ShortcutFocusReason);
}

// "Focus it and run its Click handler". The handler may open windows and
// let events run; the window is not touched if it went meanwhile.
void focusAndRun(frmMain &w, QWidget *control, void (frmMain::*handler)())
{
    // Moving the focus already runs code: the application's focusChanged signal and the controls'
    // own focus handlers can activate a section before the Click handler has its turn.
    QPointer<frmMain> self(&w);
    focusControl(control);
    if (self)
        (w.*handler)();
}

// Selecting an option runs its Click handler, as a user's choice would; an
// option already selected stays as it is.
void selectOption(frmMain &w, QAbstractButton *option, void (frmMain::*handler)())
{
    // A missing option counts as nothing to do, the same as one already chosen, so pressing N
    // twice does not stop and restart anything the second time.
    if (!option || option->isChecked())
        return;
    // setChecked does not emit clicked, the signal the section's options are wired to, so the
    // handler has to be called by hand here. Using click() as well would run it twice.
    option->setChecked(true);
    (w.*handler)();
}

// A letter command of a section: the first row of its key whose condition
// holds runs.
struct SectionKey {
    // A Qt::Key value. The same key may stand in several rows, as P does for play and stop.
    int key;
    // Asked at the moment the key is pressed, so it follows the state of the tune and of the
    // controls.
    bool (*offered)(const frmMain &w);
    // A plain function pointer: the lambdas put here must capture nothing and get the window as
    // their argument.
    void (*run)(frmMain &w);
};

// Returns true when a row ran, which tells Form_KeyDown that the key is spent. A key whose rows
// all decline gives false and goes on to the control with the focus.
bool runSectionKey(frmMain &w, int key, std::initializer_list<SectionKey> table)
{
    // The order of rows decides between two that hold at once. With a stopped tune, P fails no
    // test in its first row and plays; while playing, the first row declines and the second stops.
    for (const SectionKey &row : table) {
        if (row.key == key && row.offered(w)) {
            row.run(w);
            return true;
        }
    }
    return false;
}

// Both parts are needed: the tune must be in one of the states, and the button the key stands for
// must be usable, so a key does no more than a click could.
bool transportIn(std::initializer_list<int16_t> states, const QAbstractButton *button)
{
    return tuneStateIn(states) && isActionable(button);
}

// Letters of section 1. H and S run a button, while N and T just move the focus into a list. Each
// is offered while its own control is shown.
bool instrumentKeys(frmMain &w, int key)
{
    return runSectionKey(
        w, key,
        {
            {Qt::Key_H, [](const frmMain &m) { return shown(m.cmdHearInstrument); },
             [](frmMain &m) { focusAndRun(m, m.cmdHearInstrument, &frmMain::cmdHearInstrument_Click); }},
            {Qt::Key_N, [](const frmMain &m) { return shown(m.lstInstrumentNames); },
             [](frmMain &m) { focusControl(m.lstInstrumentNames); }},
            {Qt::Key_S, [](const frmMain &m) { return shown(m.cmdSeeInstrument); },
             [](frmMain &m) { focusAndRun(m, m.cmdSeeInstrument, &frmMain::cmdSeeInstrument_Click); }},
            {Qt::Key_T, [](const frmMain &m) { return shown(m.lstInstrumentTypes); },
             [](frmMain &m) { focusControl(m.lstInstrumentTypes); }},
        });
}

// Letters of section 2. P and R each work as a switch, starting or stopping according to
// tuneState, while S stops whatever runs.
bool recordingKeys(frmMain &w, int key)
{
    // The three actions capture nothing, so they convert to the function pointers that SectionKey
    // holds and can be shared by several rows.
    const auto record = [](frmMain &m) { focusAndRun(m, m.cmdStartRecord, &frmMain::cmdStartRecord_Click); };
    const auto play = [](frmMain &m) { focusAndRun(m, m.cmdStartPlay, &frmMain::cmdStartPlay_Click); };
    const auto stop = [](frmMain &m) {
        focusAndRun(m, m.cmdStopPlayRecord, &frmMain::cmdStopPlayRecord_Click);
    };
    return runSectionKey(
        w, key,
        {
            {Qt::Key_F, [](const frmMain &m) { return isActionable(m.lstPlayRateTimes); },
             [](frmMain &m) { focusControl(m.lstPlayRateTimes); }},
            {Qt::Key_P, [](const frmMain &m) { return transportIn({stateStopped}, m.cmdStartPlay); }, play},
            {Qt::Key_P, [](const frmMain &m) { return transportIn({statePlaying}, m.cmdStopPlayRecord); },
             stop},
            {Qt::Key_R,
             [](const frmMain &m) {
                 // These states and those of the next R row have none in common, so one press of R
                 // cannot mean both. During the count-in R goes to the Record button, and S is the
                 // letter that stops.
                 return transportIn({stateEmpty, stateStopped, stateTrackSetUp, stateCountIn},
                                    m.cmdStartRecord);
             },
             record},
            {Qt::Key_R,
             [](const frmMain &m) {
                 return transportIn({stateArmed, stateRecording, stateRecordingTrack}, m.cmdStopPlayRecord);
             },
             stop},
            {Qt::Key_S,
             [](const frmMain &m) {
                 // The same five states in which Escape stops the tune in Form_KeyDown; a new
                 // running state belongs in both lists.
                 return transportIn(
                     {stateArmed, stateRecording, statePlaying, stateCountIn, stateRecordingTrack},
                     m.cmdStopPlayRecord);
             },
             stop},
        });
}

// Up and Down in the rate box; the caret then stands after the last digit.
void stepBeatRate(frmMain &w, bool goingUp)
{
    // The step writes a new text into the box, and that can stop a running metronome or backing
    // before it returns, so the box is held by a guarded pointer.
    QPointer<QLineEdit> rate(w.txtBeatRate);
    w.resetTimeKeepRate(goingUp);
    if (rate)
        rate->end(false);
}

// Letters of section 4, with Up and Down for the rate. Many rows go through timeKeepPicture_Click,
// so a key and a click on the boxed letter take the same path.
bool timeKeepKeys(frmMain &w, int key)
{
    // One test for the whole table: the rows for N, M and B have no condition of their own and
    // rely on it.
    if (!shown(w.fraKeepingTime))
        return false;
    // S has two rows told apart by timeKeepButtonState, 1 with Start in front and 2 with Stop. Up
    // and Down are taken while the rate box has the focus; elsewhere they stay with the list or
    // option that has it.
    return runSectionKey(
        w, key,
        {
            {Qt::Key_N, [](const frmMain &) { return true; },
             [](frmMain &m) { selectOption(m, m.optNoTimeKeep, &frmMain::optNoTimeKeep_Click); }},
            {Qt::Key_M, [](const frmMain &) { return true; },
             [](frmMain &m) { selectOption(m, m.optMetronome, &frmMain::optMetronome_Click); }},
            {Qt::Key_B, [](const frmMain &) { return true; },
             [](frmMain &m) { selectOption(m, m.optRhythm, &frmMain::optRhythm_Click); }},
            {Qt::Key_C, [](const frmMain &m) { return shown(m.picCategoriesHdg); },
             [](frmMain &m) { m.timeKeepPicture_Click(m.picCategoriesHdg); }},
            {Qt::Key_R, [](const frmMain &m) { return shown(m.picRhythmTypeHdg); },
             [](frmMain &m) { m.timeKeepPicture_Click(m.picRhythmTypeHdg); }},
            {Qt::Key_P, [](const frmMain &m) { return shown(m.txtBeatRate); },
             [](frmMain &m) { focusControl(m.txtBeatRate); }},
            {Qt::Key_D, [](const frmMain &m) { return shown(m.picRecordBacking); },
             [](frmMain &m) { m.timeKeepPicture_Click(m.picRecordBacking); }},
            {Qt::Key_W, [](const frmMain &m) { return shown(m.optImmedRecordBacking); },
             [](frmMain &m) {
                 selectOption(m, m.optImmedRecordBacking, &frmMain::optImmedRecordBacking_Click);
             }},
            {Qt::Key_U, [](const frmMain &m) { return shown(m.optDelayRecordBacking); },
             [](frmMain &m) {
                 selectOption(m, m.optDelayRecordBacking, &frmMain::optDelayRecordBacking_Click);
             }},
            {Qt::Key_S,
             [](const frmMain &m) { return shown(m.cmdTimeKeepStart) && m.timeKeepButtonState == 1; },
             [](frmMain &m) { focusAndRun(m, m.cmdTimeKeepStart, &frmMain::cmdTimeKeepStart_Click); }},
            {Qt::Key_S,
             [](const frmMain &m) { return shown(m.cmdTimeKeepStop) && m.timeKeepButtonState == 2; },
             [](frmMain &m) { focusAndRun(m, m.cmdTimeKeepStop, &frmMain::cmdTimeKeepStop_Click); }},
            {Qt::Key_F, [](const frmMain &m) { return isActionable(m.pic4BeatMetro); },
             [](frmMain &m) { m.timeKeepPicture_Click(m.pic4BeatMetro); }},
            {Qt::Key_T, [](const frmMain &m) { return isActionable(m.pic3BeatMetro); },
             [](frmMain &m) { m.timeKeepPicture_Click(m.pic3BeatMetro); }},
            {Qt::Key_Up, [](const frmMain &m) { return QApplication::focusWidget() == m.txtBeatRate; },
             [](frmMain &m) { stepBeatRate(m, true); }},
            {Qt::Key_Down, [](const frmMain &m) { return QApplication::focusWidget() == m.txtBeatRate; },
             [](frmMain &m) { stepBeatRate(m, false); }},
        });
}

} // namespace

// Events of the F-key labels and the scroll bars, handed to the window's
// handlers.
class frmMain::SectionEvents : public QObject
{
public:
    // The window is the parent and so owns this object, yet SectionWiring deletes it earlier,
    // while the window is being taken down.
    explicit SectionEvents(frmMain *w) : QObject(w), m_w(w) {}

protected:
    // Sees each event of the labels and bars before they do. True keeps a key from the bar; mouse
    // events are acted on but passed along.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is called for every paint, move and hover of the watched widgets, so the two
        // kinds it wants are sorted out first.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonRelease)
            return false;
        if (!m_w)
            return false;
        frmMain &w = *m_w;
        if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The handler's answer is passed straight back: true for the four arrows, which keeps
            // QScrollBar from stepping a second time, false for other keys such as Page Down,
            // which the bar then handles itself.
            if (watched == w.hsbMainWindowAcross)
                return w.hsbMainWindowAcross_KeyDown(key->key());
            if (watched == w.vsbMainWindowDown)
                return w.vsbMainWindowDown_KeyDown(key->key());
            return false;
        }
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Labels are numbered from 1 as the sections are. The release must fall inside the label,
        // so a press that is dragged off it chooses nothing.
        for (int16_t i = 1; i <= 5; ++i) {
            if (watched == w.lblFKey[i] && w.lblFKey[i]->rect().contains(mouse->position().toPoint())) {
                w.lblFKey_Click(i);
                break;
            }
        }
        return false;
    }

private:
    QPointer<frmMain> m_w;
};

// Runs while the window's members are destroyed, before QWidget's destructor deletes the child
// widgets. Focus changes and events during that later step would otherwise reach code that reads
// members already gone; Qt's own disconnection by context object comes too late for this.
frmMain::SectionWiring::~SectionWiring()
{
    QObject::disconnect(focusChanged);
    // The pointer is null if the object went first, and deleting null does nothing.
    delete events.data();
}

// Needs the labels, the scroll bars and the timekeeping controls to exist, so it has to be called
// after buildTimekeepingSection and whatever builds the rest. Called once: a second call would
// install second filters and a second focus connection.
void frmMain::buildSectionKeys()
{
    // Back from help (or any dialog), F1 is about the section again.
    setHelpTopicOnActivation(this, [this] { setSectionHelpTopic(); });
    // A key that ran a command is spent: the control that had the focus
    // must not take it as well (R starts a recording from the keyboard's
    // focus and must not also sound the note under R).
    auto *preview =
        new KeyPreview(this, [this](QKeyEvent *key) { return Form_KeyDown(key->key(), key->modifiers()); });
    preview->setGate([this](const QKeyEvent &key) { return keyHeldBackAfterStop(key); });
    auto *events = new SectionEvents(this);
    sectionWiring.events = events;

    for (int16_t i = 1; i <= 5; ++i) {
        lblFKey[i]->installEventFilter(events);
        lblFKey[i]->setCursor(Qt::PointingHandCursor);
        paintFKey(lblFKey[i], false);
    }

    // The scroll bars take the focus like any control, so the Scroll
    // section has somewhere to put it.
    for (QScrollBar *bar : {hsbMainWindowAcross, vsbMainWindowDown}) {
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->installEventFilter(events);
    }
    // The bars count in twips and move the whole layout the opposite way. At 15 twips to the pixel
    // a value of 1500 puts the layout at x = -100. Each bar keeps the other's coordinate.
    connect(hsbMainWindowAcross, &QScrollBar::valueChanged, this,
            [this](int value) { fraBasicLayout->move(-twipsToPixelsX(value), fraBasicLayout->y()); });
    connect(vsbMainWindowDown, &QScrollBar::valueChanged, this,
            [this](int value) { fraBasicLayout->move(fraBasicLayout->x(), -twipsToPixelsY(value)); });

    new HeadingHighlight(lstRhythmCategories, picCategoriesHdg);
    new HeadingHighlight(lstRhythms, picRhythmTypeHdg);
    new HeadingHighlight(txtBeatRate, picBeatRateHdg);

    // Kept so that SectionWiring can cut it. The section follows the focus however it moved, by
    // mouse, Tab or code.
    sectionWiring.focusChanged =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // There is no new widget when the program loses the focus, and a dialog's controls
            // belong to another window. In both cases the active section stays.
            if (!now || now->window() != this)
                return;
            // The focus is already where the user put it, so it is not moved again: resetFocus
            // would send it from the vertical bar to the horizontal one whenever both are shown.
            if (now == hsbMainWindowAcross || now == vsbMainWindowDown) {
                activateSection(5, false);
                return;
            }
            // The same holds here, as resetFocus would pull the focus out of the list or box to an
            // option. The section's buttons and options are absent because their Click handlers
            // activate section 4.
            if (now == lstRhythmCategories || now == lstRhythms || now == txtBeatRate)
                activateSection(4, false);
        });
}

// In twips. An override, when set, stands in for the real screen width.
double frmMain::layoutScreenWidth() const
{
    return screenWidthOverride ? *screenWidthOverride : screenWidthTwips();
}

// Section 3, for example, gives topic 420. With no active section or with section 5 helpTopic
// keeps its value; the first entry of the table is there so that section numbers can index it.
void frmMain::setSectionHelpTopic()
{
    if (activeSection >= 1 && activeSection <= 4)
        helpTopic = sectionHelpTopics[activeSection];
}

// Lights the active section's label, sets its help topic and scrolls the layout to its corner. It
// puts no other label out, so resetFrameCaptions has to come before it.
void frmMain::FKeyOn()
{
    if (activeSection < 1 || activeSection > 5)
        return;
    paintFKey(lblFKey[activeSection], true);
    setSectionHelpTopic();

    QScrollBar *across = hsbMainWindowAcross;
    QScrollBar *down = vsbMainWindowDown;
    // With neither bar shown there is nothing to scroll.
    if (!shown(across) && !shown(down))
        return;
    // Instruments lie top left, Recording bottom left and Timekeeping top right. Setting a bar's
    // value emits valueChanged, which moves the layout. Section 5 must stay out of this: it
    // becomes active when a bar takes the focus, and a jump would undo the user's scrolling.
    switch (activeSection) {
    case 1:
        across->setValue(across->minimum());
        down->setValue(down->minimum());
        break;
    case 2:
        if (shown(fraRecording)) {
            across->setValue(across->minimum());
            down->setValue(down->maximum());
        }
        break;
    case 4:
        if (shown(fraKeepingTime)) {
            across->setValue(across->maximum());
            down->setValue(down->minimum());
        }
        break;
    default:
        break;
    }
}

// Numbers outside 1 to 5 are ignored, so section 0, for none, can be passed.
void frmMain::FKeyOff(int16_t keyIdx)
{
    if (keyIdx >= 1 && keyIdx <= 5)
        paintFKey(lblFKey[keyIdx], false);
}

// Leaves all five labels unlit, the active one too. Callers that want it lit call FKeyOn
// afterwards.
void frmMain::resetFrameCaptions()
{
    for (int16_t i = 1; i <= 5; ++i)
        FKeyOff(i);
    showSectionCaptions();
}

// Works out the captions afresh from tuneState and activeSection, so it must run after either
// changes. The texts set first are those of an empty tune with no section active.
void frmMain::showSectionCaptions()
{
    QString instrument = QStringLiteral("Instruments (press F2 to choose):");
    QString keyboard = QStringLiteral("Keyboard (press F4 to use):");
    QString timeKeep = QStringLiteral("Timekeeping (press F5 to use):");
    QString scroll = QStringLiteral(" To scroll, press F6 then arrow keys.");
    // Once there is a tune, the invitations to press an F-key go, whatever section is active.
    if (tuneState != stateEmpty) {
        instrument = QStringLiteral("Instruments:");
        timeKeep = QStringLiteral("Timekeeping:");
        keyboard = tuneStateIn({stateArmed, stateRecording}) ? QStringLiteral("Keyboard (ready to use):")
                                                             : QStringLiteral("Keyboard:");
        scroll = QStringLiteral(" To scroll, use arrow keys.");
    } else {
        // One caption changes at most. In section 4, Timekeeping reads "choose type" while
        // Instruments still says to press F2.
        switch (activeSection) {
        case 1:
            instrument = QStringLiteral("Instruments (choose Type and Name):");
            break;
        case 3:
            keyboard = QStringLiteral("Keyboard (ready to use):");
            break;
        case 4:
            timeKeep = QStringLiteral("Timekeeping (choose type):");
            break;
        case 5:
            scroll = QStringLiteral(" To scroll, use arrow keys.");
            break;
        default:
            break;
        }
    }
    fraInstrument->setTitle(instrument);
    fraKeyboard->setTitle(keyboard);
    fraKeepingTime->setTitle(timeKeep);
    lblScrollHdg->setText(scroll);

    // The recording caption depends on the same two values, so it is renewed along with the
    // others.
    resetRecordingCaption();
}

// Puts the focus on the control most likely wanted next in the active section. If that section is
// hidden, the focus stays where it is.
void frmMain::resetFocus()
{
    switch (activeSection) {
    case 1:
        if (!shown(fraInstrument))
            break;
        // Brings back the instrument type last chosen if the list has moved off it. The bounds
        // test covers no choice yet, -1, and a list that has become shorter.
        if (lastInstType >= 0 && lastInstType < lstInstrumentTypes->count() &&
            lstInstrumentTypes->currentRow() != lastInstType) {
            QPointer<frmMain> self(this);
            setListIndex(*lstInstrumentTypes, lastInstType);
            lstInstrumentTypes_Click();
            if (!self)
                return;
        }
        focusControl(lstInstrumentTypes);
        break;
    case 2:
        if (!shown(fraRecording))
            break;
        // For an empty tune that is Record, for one that is running Stop, for a stopped one Play.
        // The track set-up, count-in and track recording states leave the focus alone.
        if (tuneState == stateEmpty)
            focusControl(cmdStartRecord);
        else if (tuneStateIn({stateArmed, stateRecording, statePlaying}))
            focusControl(cmdStopPlayRecord);
        else if (tuneState == stateStopped)
            focusControl(cmdStartPlay);
        break;
    case 3:
        // key(255) is never played: it holds the focus for the PC keys.
        if (shown(fraKeyboard) && key[255] && key[255]->isEnabled())
            focusControl(key[255]);
        break;
    case 4:
        // The focus goes to the option in force, so arriving here does not change the choice.
        if (optMetronome->isChecked())
            focusControl(optMetronome);
        else if (optRhythm->isChecked())
            focusControl(optRhythm);
        else
            focusControl(optNoTimeKeep);
        break;
    case 5:
        if (shown(hsbMainWindowAcross))
            focusControl(hsbMainWindowAcross);
        else if (shown(vsbMainWindowDown))
            focusControl(vsbMainWindowDown);
        break;
    default:
        break;
    }
}

// The common way into a section. moveFocus is false when the call comes from a focus change or a
// Click handler, which keeps the focus where the user has it and ends the chain that setFocus
// starts through focusChanged.
void frmMain::activateSection(int16_t section, bool moveFocus)
{
    // Set first, because the captions, resetFocus and FKeyOn all read it.
    activeSection = section;
    resetFrameCaptions();
    if (moveFocus) {
        QPointer<frmMain> self(this);
        resetFocus();
        if (!self)
            return;
    }
    // Last, since resetFrameCaptions has put every label out, and handlers run by the focus change
    // may have done so again.
    FKeyOn();
}

void frmMain::lblFKey_Click(int16_t index)
{
    if (index < 1 || index > 5)
        return;
    for (int16_t i = 1; i <= 5; ++i)
        FKeyOff(i);
    activateSection(index, true);
}

// True means the key is spent and the focused control does not see it. F-keys and Escape are
// looked at first and work in each section; letters depend on the active one.
bool frmMain::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_F1:
        // Show Help Screen; its F1 shortcut takes the key first whenever
        // the command is available.
        if (mnuShowHelp)
            mnuShowHelp->trigger();
        return false;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5: {
        // Qt numbers the F-keys in sequence, so F2 gives 1 and F5 gives 4, which also index the
        // details below.
        const auto section = static_cast<int16_t>(key - Qt::Key_F1);
        const std::array<QWidget *, 5> details{nullptr, fraInstrumentDetail, fraRecording, fraKeyboardDetail,
                                               fraTimeKeepDetail};
        // A section whose details are hidden cannot be entered: after showOpenedTuneTimeKeep has
        // hidden fraTimeKeepDetail, F5 is left unused.
        if (!shown(lblFKey[section]) || !shown(details[section]))
            return false;
        activateSection(section, true);
        return true;
    }
    case Qt::Key_F6:
        if (!shown(lblFKey[5]))
            return false;
        activateSection(5, true);
        return true;
    case Qt::Key_Escape:
        // When nothing is running Escape is not taken and keeps whatever meaning it has for the
        // focused control.
        if (!transportIn({stateArmed, stateRecording, statePlaying, stateCountIn, stateRecordingTrack},
                         cmdStopPlayRecord))
            return false;
        focusAndRun(*this, cmdStopPlayRecord, &frmMain::cmdStopPlayRecord_Click);
        return true;
    default:
        break;
    }

    // The Keyboard section's letters play notes; the Scroll section has no
    // letters.
    switch (activeSection) {
    case 1:
        return instrumentKeys(*this, key);
    case 2:
        return recordingKeys(*this, key);
    case 4:
        return timeKeepKeys(*this, key);
    default:
        return false;
    }
}

// The bars take every arrow here: Qt's own scroll bars step the other way
// for Left and Right, and the layout should move the way the arrow points.
bool frmMain::hsbMainWindowAcross_KeyDown(int key)
{
    // Always true for an arrow, so that QScrollBar does not step as well. StepDown goes back and
    // StepUp goes on, which is why the Down key calls a StepUp.
    QScrollBar &across = *hsbMainWindowAcross;
    const bool downShown = shown(vsbMainWindowDown);
    switch (key) {
    case Qt::Key_Left:
        hScrollStepDown(across);
        return true;
    case Qt::Key_Right:
        hScrollStepUp(across);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!downShown) {
            // Up steps back, Down on, as any horizontal bar does.
            if (key == Qt::Key_Up)
                hScrollStepDown(across);
            else
                hScrollStepUp(across);
            return true;
        }
        // Up and Down pass to the vertical bar, which takes the focus and
        // the step; this bar stays where it is.
        vsbMainWindowDown->setFocus(Qt::OtherFocusReason);
        if (key == Qt::Key_Up)
            vScrollStepDown(*vsbMainWindowDown);
        else
            vScrollStepUp(*vsbMainWindowDown);
        return true;
    default:
        return false;
    }
}

// The mirror of the horizontal bar's handler: Up and Down step this bar, Left and Right belong to
// the other one.
bool frmMain::vsbMainWindowDown_KeyDown(int key)
{
    QScrollBar &down = *vsbMainWindowDown;
    const bool acrossShown = shown(hsbMainWindowAcross);
    switch (key) {
    case Qt::Key_Up:
        vScrollStepDown(down);
        return true;
    case Qt::Key_Down:
        vScrollStepUp(down);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Without a horizontal bar Left steps back and Right steps on here, so no arrow is dead.
        if (!acrossShown) {
            if (key == Qt::Key_Left)
                vScrollStepDown(down);
            else
                vScrollStepUp(down);
            return true;
        }
        // The focus moves along with the step, so the next Left or Right goes straight to that
        // bar. The focus change activates section 5 again without moving the focus.
        hsbMainWindowAcross->setFocus(Qt::OtherFocusReason);
        if (key == Qt::Key_Left)
            hScrollStepDown(*hsbMainWindowAcross);
        else
            hScrollStepUp(*hsbMainWindowAcross);
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
