// The five sections of the main window, their F-key labels and the keys the
// window reads before its controls.
//
// Controls of sections that other files build are reached by their object
// names, so a key command works as soon as its control exists and does
// nothing until then.
#include "main_window/frm_main.h"

#include "core/instrument_catalogue.h"
#include "core/tune_store.h"
#include "main_window/keyboard_keys.h"
#include "platform/display.h"
#include "platform/widget_routines.h"
#include "ui/dialog_support.h"
#include "ui/instrument_lists.h"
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

const QColor onColour(128, 255, 128);
const QColor offColour(255, 128, 128);

// Help topics of sections 1 to 4; the Scroll section keeps the topic of
// the section before it.
constexpr std::array<int16_t, 5> sectionHelpTopics{0, 410, 500, 420, 642};

void paintFKey(QLabel *label, bool on)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, on ? onColour : offColour);
    label->setPalette(p);
    label->setAutoFillBackground(true);
    label->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    label->setLineWidth(1);
    QFont f = label->font();
    f.setBold(on);
    label->setFont(f);
}

bool tuneStateIn(std::initializer_list<int16_t> states)
{
    return std::find(states.begin(), states.end(), tuneState) != states.end();
}

// Selecting an option runs its Click handler, as a user's choice would; an
// option already selected stays as it is.
void selectOption(QAbstractButton *option)
{
    if (option && !option->isChecked())
        option->click();
}

void focusControl(QWidget *c)
{
    if (c)
        c->setFocus(Qt::ShortcutFocusReason);
}

// The Recording/Playback section writes its own caption, with the keys its
// tune state offers.
template <typename Window> void writeRecordingCaption(Window &w)
{
    if constexpr (requires { w.resetRecordingCaption(); })
        w.resetRecordingCaption();
}

// A click on one of the Timekeeping section's boxed-letter pictures, which
// does what its letter does; otherwise the letter's own effect.
template <typename Window>
void clickTimeKeepPicture(Window &w, const char *name, const std::function<void()> &effect)
{
    QWidget *picture = w.template findChild<QWidget *>(QLatin1String(name));
    if constexpr (requires { w.timeKeepPicture_Click(picture); }) {
        if (picture) {
            w.timeKeepPicture_Click(picture);
            return;
        }
    }
    effect();
}

} // namespace

// Events of the window, the F-key labels and the scroll bars, handed to
// the window's handlers.
class frmMain::SectionEvents : public QObject
{
public:
    explicit SectionEvents(frmMain *w) : QObject(w), m_w(w), m_window(w) {}

    // Keys reach the window's native window before any widget, once each,
    // whichever widget has the focus: the place for the key preview.
    void attachToWindowHandle()
    {
        QWindow *handle = m_w ? m_w->windowHandle() : nullptr;
        if (handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (m_handle)
            m_handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WinIdChange && type != QEvent::KeyPress &&
            type != QEvent::MouseButtonRelease)
            return false;
        if (!m_w)
            return false;
        frmMain &w = *m_w;
        switch (type) {
        case QEvent::Show:
        case QEvent::WinIdChange:
            if (watched == m_window)
                attachToWindowHandle();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (watched == m_handle) {
                if (!key->isAutoRepeat() || isArrow(key->key()))
                    w.Form_KeyDown(key->key(), key->modifiers());
                return false; // the control with the focus still gets the key
            }
            if (watched == w.hsbMainWindowAcross)
                return w.hsbMainWindowAcross_KeyDown(key->key());
            if (watched == w.vsbMainWindowDown)
                return w.vsbMainWindowDown_KeyDown(key->key());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            for (int16_t i = 1; i <= 5; ++i) {
                if (watched == w.lblFKey[i] && w.lblFKey[i]->rect().contains(mouse->position().toPoint())) {
                    w.lblFKey_Click(i);
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    static bool isArrow(int key)
    {
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    }

    QPointer<frmMain> m_w;
    QObject *m_window; // compared only: events may come while it goes
    QPointer<QWindow> m_handle;
};

frmMain::SectionWiring::~SectionWiring()
{
    QObject::disconnect(focusChanged);
    delete events.data();
}

void frmMain::buildSectionKeys()
{
    // Back from help (or any dialog), F1 is about the section again.
    setHelpTopicOnActivation(this, [this] { setSectionHelpTopic(); });
    auto *events = new SectionEvents(this);
    sectionWiring.events = events;
    installEventFilter(events);
    events->attachToWindowHandle();

    for (int16_t i = 1; i <= 5; ++i) {
        lblFKey[i]->installEventFilter(events);
        lblFKey[i]->setCursor(Qt::PointingHandCursor);
        paintFKey(lblFKey[i], false);
    }

    new HeadingHighlight(lstRhythmCategories, picCategoriesHdg);
    new HeadingHighlight(lstRhythms, picRhythmTypeHdg);
    new HeadingHighlight(txtBeatRate, picBeatRateHdg);

    // The scroll bars take the focus like any control, so the Scroll
    // section has somewhere to put it.
    for (QScrollBar *bar : {hsbMainWindowAcross, vsbMainWindowDown}) {
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->installEventFilter(events);
    }
    connect(hsbMainWindowAcross, &QScrollBar::valueChanged, this,
            [this](int value) { fraBasicLayout->move(-twipsToPixelsX(value), fraBasicLayout->y()); });
    connect(vsbMainWindowDown, &QScrollBar::valueChanged, this,
            [this](int value) { fraBasicLayout->move(fraBasicLayout->x(), -twipsToPixelsY(value)); });

    sectionWiring.focusChanged =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!now || now->window() != this)
                return;
            if (now == hsbMainWindowAcross || now == vsbMainWindowDown) {
                activateSection(5, false);
                return;
            }
            if (now == lstRhythmCategories || now == lstRhythms || now == txtBeatRate)
                activateSection(4, false);
        });
}

double frmMain::layoutScreenWidth() const
{
    return screenWidthOverride ? *screenWidthOverride : screenWidthTwips();
}

void frmMain::setSectionHelpTopic()
{
    if (activeSection >= 1 && activeSection <= 4)
        helpTopic = sectionHelpTopics[activeSection];
}

void frmMain::FKeyOn()
{
    if (activeSection < 1 || activeSection > 5)
        return;
    paintFKey(lblFKey[activeSection], true);
    setSectionHelpTopic();

    QScrollBar *across = hsbMainWindowAcross;
    QScrollBar *down = vsbMainWindowDown;
    if (!shown(across) && !shown(down))
        return;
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

void frmMain::FKeyOff(int16_t keyIdx)
{
    if (keyIdx >= 1 && keyIdx <= 5)
        paintFKey(lblFKey[keyIdx], false);
}

void frmMain::resetFrameCaptions()
{
    for (int16_t i = 1; i <= 5; ++i)
        FKeyOff(i);

    QString instrument = QStringLiteral("Instruments (press F2 to choose):");
    QString keyboard = QStringLiteral("Keyboard (press F4 to use):");
    QString timeKeep = QStringLiteral("Timekeeping (press F5 to use):");
    QString scroll = QStringLiteral(" To scroll, press F6 then arrow keys.");
    if (tuneState != stateEmpty) {
        instrument = QStringLiteral("Instruments:");
        timeKeep = QStringLiteral("Timekeeping:");
        keyboard = tuneStateIn({stateArmed, stateRecording}) ? QStringLiteral("Keyboard (ready to use):")
                                                             : QStringLiteral("Keyboard:");
        scroll = QStringLiteral(" To scroll, use arrow keys.");
    } else {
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

    writeRecordingCaption(*this);
}

void frmMain::resetFocus()
{
    switch (activeSection) {
    case 1:
        if (!shown(fraInstrument))
            break;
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
    case 2: {
        if (!shown(fraRecording))
            break;
        const char *name = nullptr;
        if (tuneState == stateEmpty)
            name = "cmdStartRecord";
        else if (tuneStateIn({stateArmed, stateRecording, statePlaying}))
            name = "cmdStopPlayRecord";
        else if (tuneState == stateStopped)
            name = "cmdStartPlay";
        if (name)
            focusControl(findChild<QWidget *>(QLatin1String(name)));
        break;
    }
    case 3:
        // key(255) is never played: it holds the focus for the PC keys.
        if (shown(fraKeyboard) && key[255] && key[255]->isEnabled())
            focusControl(key[255]);
        break;
    case 4: {
        auto *metronome = findChild<QAbstractButton *>(QStringLiteral("optMetronome"));
        auto *rhythm = findChild<QAbstractButton *>(QStringLiteral("optRhythm"));
        if (metronome && metronome->isChecked())
            focusControl(metronome);
        else if (rhythm && rhythm->isChecked())
            focusControl(rhythm);
        else
            focusControl(findChild<QWidget *>(QStringLiteral("optNoTimeKeep")));
        break;
    }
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

void frmMain::activateSection(int16_t section, bool moveFocus)
{
    activeSection = section;
    resetFrameCaptions();
    if (moveFocus) {
        QPointer<frmMain> self(this);
        resetFocus();
        if (!self)
            return;
    }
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

void frmMain::Form_KeyDown(int key, Qt::KeyboardModifiers)
{
    const auto byName = [this](const char *name) { return findChild<QWidget *>(QLatin1String(name)); };
    const auto buttonNamed = [this](const char *name) {
        return findChild<QAbstractButton *>(QLatin1String(name));
    };

    switch (key) {
    case Qt::Key_F1:
        // Show Help Screen; its F1 shortcut takes the key first whenever
        // the command is available.
        if (mnuShowHelp)
            mnuShowHelp->trigger();
        return;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5: {
        const auto section = static_cast<int16_t>(key - Qt::Key_F1);
        const std::array<QWidget *, 5> details{nullptr, fraInstrumentDetail, fraRecording, fraKeyboardDetail,
                                               byName("fraTimeKeepDetail")};
        if (shown(lblFKey[section]) && shown(details[section]))
            activateSection(section, true);
        return;
    }
    case Qt::Key_F6:
        if (shown(lblFKey[5]))
            activateSection(5, true);
        return;
    case Qt::Key_Escape: {
        QAbstractButton *stop = buttonNamed("cmdStopPlayRecord");
        if (tuneStateIn({stateArmed, stateRecording, statePlaying, stateCountIn, stateRecordingTrack}) &&
            isActionable(stop))
            pressIfActionable(stop, PressFocus::toButton);
        return;
    }
    default:
        break;
    }

    switch (activeSection) {
    case 1:
        switch (key) {
        case Qt::Key_H:
            if (shown(cmdHearInstrument))
                pressIfActionable(cmdHearInstrument, PressFocus::toButton);
            break;
        case Qt::Key_N:
            if (shown(lstInstrumentNames))
                focusControl(lstInstrumentNames);
            break;
        case Qt::Key_S:
            if (shown(cmdSeeInstrument))
                pressIfActionable(cmdSeeInstrument, PressFocus::toButton);
            break;
        case Qt::Key_T:
            if (shown(lstInstrumentTypes))
                focusControl(lstInstrumentTypes);
            break;
        default:
            break;
        }
        break;
    case 2: {
        // A transport button is pressed only while the user can see it.
        QAbstractButton *record = buttonNamed("cmdStartRecord");
        QAbstractButton *play = buttonNamed("cmdStartPlay");
        QAbstractButton *stop = buttonNamed("cmdStopPlayRecord");
        switch (key) {
        case Qt::Key_F:
            if (isActionable(lstPlayRateTimes))
                focusControl(lstPlayRateTimes);
            break;
        case Qt::Key_P:
            if (tuneState == stateStopped && isActionable(play))
                pressIfActionable(play, PressFocus::toButton);
            else if (tuneState == statePlaying && isActionable(stop))
                pressIfActionable(stop, PressFocus::toButton);
            break;
        case Qt::Key_R:
            if (tuneStateIn({stateEmpty, stateStopped, stateTrackSetUp, stateCountIn}) &&
                isActionable(record))
                pressIfActionable(record, PressFocus::toButton);
            else if (tuneStateIn({stateArmed, stateRecording, stateRecordingTrack}) && isActionable(stop))
                pressIfActionable(stop, PressFocus::toButton);
            break;
        case Qt::Key_S:
            if (tuneStateIn({stateArmed, stateRecording, statePlaying, stateCountIn, stateRecordingTrack}) &&
                isActionable(stop))
                pressIfActionable(stop, PressFocus::toButton);
            break;
        default:
            break;
        }
        break;
    }
    case 4: {
        if (!shown(fraKeepingTime))
            break;
        switch (key) {
        case Qt::Key_N:
            selectOption(buttonNamed("optNoTimeKeep"));
            break;
        case Qt::Key_M:
            selectOption(buttonNamed("optMetronome"));
            break;
        case Qt::Key_B:
            selectOption(buttonNamed("optRhythm"));
            break;
        case Qt::Key_C:
            if (shown(byName("picCategoriesHdg"))) {
                clickTimeKeepPicture(*this, "picCategoriesHdg", [&] {
                    QWidget *list = byName("lstRhythmCategories");
                    if (list && list->isEnabled())
                        focusControl(list);
                });
            }
            break;
        case Qt::Key_R:
            if (shown(byName("picRhythmTypeHdg"))) {
                clickTimeKeepPicture(*this, "picRhythmTypeHdg", [&] {
                    if (QWidget *list = byName("lstRhythms"); isActionable(list))
                        focusControl(list);
                });
            }
            break;
        case Qt::Key_P:
            if (QWidget *rate = byName("txtBeatRate"); shown(rate))
                focusControl(rate);
            break;
        case Qt::Key_D:
            if (shown(byName("picRecordBacking"))) {
                clickTimeKeepPicture(*this, "picRecordBacking", [&] {
                    if (QAbstractButton *tick = buttonNamed("chkRecordBacking"))
                        tick->click();
                });
            }
            break;
        case Qt::Key_W:
            if (QAbstractButton *option = buttonNamed("optImmedRecordBacking"); shown(option))
                selectOption(option);
            break;
        case Qt::Key_U:
            if (QAbstractButton *option = buttonNamed("optDelayRecordBacking"); shown(option))
                selectOption(option);
            break;
        case Qt::Key_S: {
            QAbstractButton *start = buttonNamed("cmdTimeKeepStart");
            QAbstractButton *stop = buttonNamed("cmdTimeKeepStop");
            if (shown(start) && timeKeepButtonState == 1)
                pressIfActionable(start, PressFocus::toButton);
            else if (shown(stop) && timeKeepButtonState == 2)
                pressIfActionable(stop, PressFocus::toButton);
            break;
        }
        case Qt::Key_F:
        case Qt::Key_T: {
            const bool four = key == Qt::Key_F;
            const char *picture = four ? "pic4BeatMetro" : "pic3BeatMetro";
            if (isActionable(byName(picture))) {
                clickTimeKeepPicture(*this, picture, [&] {
                    if (QAbstractButton *option = buttonNamed(four ? "opt4BeatMetro" : "opt3BeatMetro");
                        isActionable(option))
                        selectOption(option);
                });
            }
            break;
        }
        case Qt::Key_Up:
        case Qt::Key_Down: {
            auto *rate = findChild<QLineEdit *>(QStringLiteral("txtBeatRate"));
            if (!rate || QApplication::focusWidget() != rate)
                break;
            QPointer<QLineEdit> guard(rate);
            resetTimeKeepRate(key == Qt::Key_Up);
            if (guard)
                rate->end(false);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        // The Keyboard section's letters play notes; the Scroll section
        // has no letters.
        break;
    }
}

// The bars take every arrow here: Qt's own scroll bars step the other way
// for Left and Right, and the layout should move the way the arrow points.
bool frmMain::hsbMainWindowAcross_KeyDown(int key)
{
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
        if (!acrossShown) {
            if (key == Qt::Key_Left)
                vScrollStepDown(down);
            else
                vScrollStepUp(down);
            return true;
        }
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
