// The main window as the user sees it: a window that stands, filling the
// screen, from the start of its load and is completed in place, the F-key
// labels beside the section captions, captions shown whole in the screen's
// font, and option buttons and tick boxes on their section's colour.
#include "core/midi_setup.h"
#include "core/recording_logic.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "main_window/keyboard_keys.h"
#include "platform/display.h"
#include "ui/window_support.h"

#include <QScreen>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// What the window was like the first time it was shown.
class FirstShow : public QObject
{
public:
    explicit FirstShow(frmMain &w) : m_w(w) { w.installEventFilter(this); }

    int shows = 0;
    bool scrollSectionShown = true;
    QSize size;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_w && event->type() == QEvent::Show && shows++ == 0) {
            scrollSectionShown = !m_w.fraScroll->isHidden() || !m_w.lblFKey[5]->isHidden() ||
                                 !m_w.vsbMainWindowDown->isHidden() || !m_w.hsbMainWindowAcross->isHidden();
            size = m_w.size();
        }
        return false;
    }

private:
    frmMain &m_w;
};

// The colour the control shows near its right edge, where neither its
// indicator nor its text is drawn.
QColor backgroundShown(QWidget *control)
{
    const QImage image = control->grab().toImage();
    return image.pixelColor(image.width() - 2, image.height() / 2);
}

} // namespace

class MainLayoutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmMain> w;

    void loadWindow()
    {
        QVERIFY(loadMainWindow(w));
    }

private slots:
    void initTestCase()
    {
        showKeyboard = true;
        numberOfOctaves = 3;
        keySize = 1;
        showRecordingButtons = true;
        enablePlaySpeedChange = true;
        showPlayProgress = true;
        showTimeKeepButtons = true;
        selectInstInKanolu = true;
        timesUsed = 1;
        currentScreen = screenMain;
        maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());
    }

    void cleanup() { w.reset(); }

    // The start-up's dialogs open over the window, which their user sees
    // being completed behind them.
    void theWindowStandsFromItsLoadAndIsCompletedInPlace()
    {
        std::unique_ptr<FirstShow> seen;
        bool shownHalfLoaded = false;
        makeMainWindow(
            w, [&seen](frmMain &m) { seen = std::make_unique<FirstShow>(m); },
            [&shownHalfLoaded](frmMain &m) { shownHalfLoaded = m.isVisible(); });
        QVERIFY(shownHalfLoaded);
        QVERIFY(w->isVisible());
        // Shown once: completing it neither hides it nor shows it anew.
        QCOMPARE(seen->shows, 1);
        // Maximised from the first, not at some size of its own.
        QCOMPARE(seen->size, w->screen()->availableGeometry().size());
        // The Scroll section only where the layout does not fit, once
        // arranged; never lit on a window still being built.
        QVERIFY(!seen->scrollSectionShown);
        const QRect keyboard = w->fraKeyboard->geometry();
        QVERIFY2(
            seen->size.width() >= keyboard.right() && seen->size.height() >= keyboard.bottom(),
            qPrintable(QStringLiteral("shown at %1 x %2").arg(seen->size.width()).arg(seen->size.height())));
    }

    void fKeyLabelsStandBesideTheCaptions()
    {
        loadWindow();
        const std::array<std::pair<int, SectionFrame *>, 3> sections{
            {{1, w->fraInstrument}, {2, w->fraRecording}, {4, w->fraKeepingTime}}};
        for (const auto &[index, frame] : sections) {
            const QLabel *label = w->lblFKey[index];
            const QRect caption = frame->captionRect();
            QVERIFY2(label->isVisible(), qPrintable(frame->title()));
            QCOMPARE(label->parentWidget(), static_cast<QWidget *>(frame));
            // Side by side on the caption's line, the label first.
            QVERIFY2(label->geometry().right() < caption.left(), qPrintable(frame->title()));
            QVERIFY2(label->geometry().top() < caption.bottom() && label->geometry().bottom() > caption.top(),
                     qPrintable(frame->title()));
            QVERIFY2(caption.width() >= QFontMetrics(frame->font()).horizontalAdvance(frame->title()),
                     qPrintable(frame->title()));
            // The label covers nothing of the caption as painted.
            const QImage shown = frame->grab().toImage();
            const QColor background = frame->palette().color(QPalette::Window);
            bool captionInk = false;
            for (int x = caption.left(); x < caption.left() + 8 && !captionInk; ++x)
                for (int y = caption.top(); y <= caption.bottom(); ++y)
                    captionInk = captionInk || shown.pixelColor(x, y) != background;
            QVERIFY2(captionInk, qPrintable(frame->title()));
        }
    }

    void recordingCaptionsShowWhole()
    {
        loadWindow();
        const std::array<QPushButton *, 3> buttons{w->cmdStartRecord, w->cmdStartPlay, w->cmdStopPlayRecord};
        for (QPushButton *b : buttons)
            QVERIFY2(b->iconSize().width() + 8 <= b->width(), qPrintable(b->accessibleName()));
        QVERIFY(w->cmdStartRecord->geometry().right() < w->cmdStartPlay->x());
        QVERIFY(w->cmdStartPlay->geometry().right() < w->cmdStopPlayRecord->x());
        for (QLabel *l : {w->lblTuneLengthHdg, w->lblTotalTime})
            QVERIFY(l->x() > w->cmdStopPlayRecord->geometry().right());

        const QFontMetrics status(w->lblPlayStatus->font());
        for (const char *text :
             {recordingStatusText, tuneNameStatusText, nowPlayingText, convertingToWavText})
            QVERIFY2(status.horizontalAdvance(QLatin1String(text).trimmed()) <= w->lblPlayStatus->width(),
                     text);

        QLabel *warning = w->lblMaxTimeMsg[0];
        QVERIFY(warning->heightForWidth(warning->width()) <= warning->height());
        QVERIFY(w->lblMaxTimeMsg[1]->y() >= warning->geometry().bottom());
    }

    void optionsAndTickBoxesTakeTheirSectionsColour()
    {
        loadWindow();
        timeKeepSecColour = 0x80C0FF; // light orange, blue pair first
        w->applyColours();
        const QColor section(0xFF, 0xC0, 0x80);
        for (QWidget *control : std::initializer_list<QWidget *>{
                 w->optNoTimeKeep, w->optMetronome, w->optRhythm, w->opt4BeatMetro, w->opt3BeatMetro,
                 w->chkRecordBacking, w->optImmedRecordBacking, w->optDelayRecordBacking})
            QCOMPARE(backgroundShown(control), section);
    }

    // Each section colour reaches every control the section paints: none of
    // them is missing from the window or left in another colour.
    void everySectionControlTakesItsColour()
    {
        loadWindow();
        instrumentSecColour = 0x102030;
        recordingSecColour = 0x405060;
        keyboardSecColour = 0x708090;
        timeKeepSecColour = 0xA0B0C0;
        // A heading whose list has the focus is lit, not in its section's colour.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        w->applyColours();
        const std::array<Colour, 5> colours{0, instrumentSecColour, recordingSecColour, keyboardSecColour,
                                            timeKeepSecColour};
        const std::array<QWidget *, 5> frames{nullptr, w->fraInstrument, w->fraRecording, w->fraKeyboard,
                                              w->fraKeepingTime};
        for (int16_t section = 1; section <= 4; ++section) {
            const std::vector<QWidget *> controls = w->sectionColourControls(section);
            QCOMPARE(controls.front(), frames[section]);
            for (QWidget *control : controls) {
                QVERIFY2(control, qPrintable(QStringLiteral("section %1").arg(section)));
                QVERIFY2(control->palette().color(QPalette::Window) == colourOf(colours[section]),
                         qPrintable(control->objectName()));
            }
        }
    }
};

KANOLU_GUI_TEST_MAIN(MainLayoutTest)
#include "main_layout_test.moc"
