// The main window's Timekeeping section: the metronome and the backing
// started and stopped from its controls and keys, what they send, the beat
// lights keeping time with what was sent, the rate box and the backing
// lists. The output is the capture backend on a clock the test steps by
// hand, with the monotonic clock stepped alongside.
#include "box_test_support.h"
#include "core/backing_files.h"
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_log.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/numbers.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "support/captured_output.h"
#include "support/keyboard_user.h"
#include "support/midi_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Times are whole milliseconds from the queue's start. The defaulted equality compares time, note
// and velocity, which lets QCOMPARE check whole vectors of notes at once.
struct Note {
    int ms;
    int note;
    int velocity;
    bool operator==(const Note &) const = default;
};

// Truncate replaces a file that is already there. The QFile closes when it goes out of scope, so
// the text is on disk by the time a test refills the lists from the folder.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

// One main window and one capture output serve the whole class, so what a test leaves behind
// reaches the next. init() goes back to no timekeeping with the section active, and cleanup() puts
// the backing folder back. A test chooses metronome or backing, starts it with origin set to the
// capture's clock, steps time with playUntil and then reads what was sent through notesOn.
class TimekeepingTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    // Built in initTestCase and destroyed in cleanupTestCase, not per test, so a control changed
    // by a test keeps its new state unless init() or the test itself sets it back.
    std::unique_ptr<frmMain> w;
    // The monotonic clock counts seconds while the capture's clock counts milliseconds. It starts
    // from a value other than zero, so 2000 ms into the queue it reads 502.0.
    const double startClock = 500.0;
    double clockNow = startClock;
    double origin = 0; // the capture's clock when the queue started
    // Taken once the window is made. It lets cleanup() restore the folder even when a failed check
    // has left a test early.
    QString shippedBacking;

    void key(Qt::Key k) { QTest::keyClick(w->windowHandle(), k); }

    // Notes the capture has from the queue's start on, on one status.
    std::vector<Note> notesOn(int status) const
    {
        // A status such as 0x9F is negative where char is signed, so the bytes are made unsigned
        // before they are compared or stored. Requiring three bytes keeps out program changes,
        // which have two.
        std::vector<Note> result;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && static_cast<uint8_t>(m.bytes[0]) == status)
                result.push_back({static_cast<int>(roundHalfEven(m.timeMs - origin)),
                                  static_cast<uint8_t>(m.bytes[1]), static_cast<uint8_t>(m.bytes[2])});
        return result;
    }

    // Both clocks on to ms after the queue's start; what was sent is
    // reported to the window.
    void playUntil(double ms)
    {
        // The order matters. Advancing the capture sends what is due, the monotonic clock is then
        // brought to the same moment, and running the events lets the window act on the reports.
        // The beat lights can be checked only after the last step.
        capture->advanceTo(origin + ms);
        clockNow = startClock + ms / 1000.0;
        QCoreApplication::processEvents();
    }

    // As playUntil, a second at a time from fromMs, with the window's
    // top-up timer's work after each second.
    void runWithTopUps(int fromMs, int toMs)
    {
        // Both ends are included: 4000 to 60000 makes 57 steps. The timer's slot is called by hand
        // because the stepped clocks do not make a real timer fire.
        for (int t = fromMs; t <= toMs; t += 1000) {
            playUntil(t);
            w->tmrTimeKeep_Timer();
        }
    }

    // Presses Start (the S key) with the clocks at the queue's time 0.
    void pressStart()
    {
        // Emptying the capture before the key makes the first message it holds the first one Start
        // sends. Taking origin before the key as well makes the first tick fall at 0.
        capture->clearMessages();
        clockNow = startClock;
        origin = capture->now();
        key(Qt::Key_S);
    }

    void chooseRate(const QString &rate)
    {
        // The rate is typed rather than set, so it passes through the box's own key rules.
        // keyClicks adds to what is there, hence the clearing first.
        w->txtBeatRate->clear();
        QTest::keyClicks(w->txtBeatRate, rate);
    }

private slots:
    void initTestCase()
    {
        // The capture and the stepped clock are in place before the window is made, and so are the
        // settings below. If a check here fails, Qt Test runs none of the test functions.
        capture = captureOutput();
        keyboardUserOptions();
        setMonotonicSource([this] { return clockNow; });

        showRecordingButtons = true;
        showTimeKeepButtons = true;
        showHints = false;
        timesUsed = 5;
        timeKeepSecColour = colourFromRgb(96, 192, 96);
        keyboardSecColour = colourFromRgb(128, 128, 255);
        chooseHighlightColour();

        kanolu::testing::makeMainWindow(w);
        shippedBacking = backingFolder;
        // As designed: nothing chosen, four beats, recording delayed.
        QVERIFY(w->optNoTimeKeep->isChecked());
        QVERIFY(w->opt4BeatMetro->isChecked());
        QVERIFY(w->optDelayRecordBacking->isChecked());
        // The ports are opened once for the whole class. The tests that follow read their notes
        // from this output, so a state other than 1 ends the run here.
        openMidiPorts(0, 1);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanupTestCase()
    {
        // The window goes first, while the output and the clock it may use are still there. The
        // clock function holds a pointer to this object, so it is taken out before the object is
        // destroyed.
        w.reset();
        releaseOutput();
        setMonotonicSource({});
        setBeatLightsHandler({});
    }

    void cleanup()
    {
        // Qt Test calls this after a failed test too, and a failed check returns at once, past a
        // test's own restoring lines. The lists are refilled because they still hold the other
        // folder's categories.
        if (backingFolder != shippedBacking) {
            backingFolder = shippedBacking;
            w->fillRhythmCategories();
        }
    }

    void init()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Nothing chosen, nothing running, the section active.
        w->optNoTimeKeep->click();
        // The click also stops whatever an earlier test left running, and this check proves it. A
        // metronome still on would keep the beat options disabled for the next test.
        QVERIFY(!metroOn && !backingOn);
        key(Qt::Key_F5);
        QCOMPARE(w->activeSection, int16_t(4));
    }

    void theLoadListsTheCategoriesAndPlacesTheControls()
    {
        QCOMPARE(w->lstRhythmCategories->count(), 7);
        QCOMPARE(w->lstRhythmCategories->item(0)->text(), QStringLiteral("1  Rock"));
        // The row's text begins with the category's key, while its number is kept apart as user
        // data. Row 0 holds category 1, so rows and numbers differ by one.
        QCOMPARE(w->lstRhythmCategories->item(0)->data(Qt::UserRole).toInt(), 1);
        QCOMPARE(w->lstRhythmCategories->currentRow(), 0);
        // The first category's Click listed its styles, the first selected.
        QVERIFY(w->lstRhythms->count() >= 5);
        QCOMPARE(w->lstRhythms->currentItem()->text(), QStringLiteral("Straight Rock"));
        QVERIFY(w->lstRhythms->currentItem()->isSelected());

        // Stop lies exactly over Start, and the beats frame over the rhythm frame. The two of a
        // pair must therefore not be visible together, which the later tests check after a start,
        // a stop and a choice.
        QCOMPARE(w->cmdTimeKeepStop->pos(), w->cmdTimeKeepStart->pos());
        QCOMPARE(w->fraMetroBeats->pos(), w->fraRhythmInsts->pos());
        QVERIFY(w->optNoTimeKeep->isChecked());
        QVERIFY(w->opt4BeatMetro->isChecked());
        QVERIFY(w->optDelayRecordBacking->isChecked());
        for (QWidget *f :
             {static_cast<QWidget *>(w->fraMetroBeats), static_cast<QWidget *>(w->fraRhythmInsts),
              static_cast<QWidget *>(w->fraBeatRate), static_cast<QWidget *>(w->fraTimeKeepStart),
              static_cast<QWidget *>(w->fraRecordBacking)})
            QVERIFY2(!f->isVisible(), qPrintable(f->objectName()));
        QCOMPARE(beatLightShown(*w), 0);
        QCOMPARE(w->timeKeepButtonState, int16_t(1));

        // Without types.txt both lists stay empty and nothing is said.
        const QString shipped = backingFolder;
        // The temporary folder is removed when the test returns, so the shipped path is put back
        // and the lists are filled again before that.
        QTemporaryDir empty;
        backingFolder = empty.path();
        w->fillRhythmCategories();
        QCOMPARE(w->lstRhythmCategories->count(), 0);
        backingFolder = shipped;
        w->fillRhythmCategories();
        QCOMPARE(w->lstRhythmCategories->count(), 7);
    }

    void metronomeAtNinetyInFourBeats()
    {
        key(Qt::Key_M);
        QVERIFY(w->optMetronome->isChecked());
        QVERIFY(w->fraMetroBeats->isVisible());
        QVERIFY(!w->fraRhythmInsts->isVisible());
        QCOMPARE(w->lblBeatRateHdg[1]->text(), QStringLiteral("ticks"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->txtBeatRate));
        chooseRate(QStringLiteral("90"));

        QTemporaryDir dir;
        const QString logPath = dir.filePath(QStringLiteral("midi.log"));
        // Logging begins after the choices are made and just before Start, so the first line of
        // the log is the first message of the start.
        setMidiLogFile(logPath);
        pressStart();
        QVERIFY(metroOn);

        // Start and Stop change places; the lists and beat options wait.
        QVERIFY(w->cmdTimeKeepStop->isVisible());
        QVERIFY(!w->cmdTimeKeepStart->isVisible());
        QCOMPARE(w->lblTimeKeepStartStop->text(), QStringLiteral("Metronome started."));
        QCOMPARE(w->timeKeepButtonState, int16_t(2));
        QVERIFY(w->tmrTimeKeep->isActive());
        QCOMPARE(w->tmrTimeKeep->interval(), 1000);
        QVERIFY(!w->opt4BeatMetro->isEnabled() && !w->lstRhythms->isEnabled());

        // The lights follow the ticks as they are sent.
        const std::vector<int> tickTimes{0, 667, 1334, 2001, 2668, 3335};
        for (size_t i = 0; i < tickTimes.size(); ++i) {
            playUntil(tickTimes[i]);
            // The lights are numbered from 1 and return to the first after four beats: the fifth
            // tick has i = 4, and 4 % 4 + 1 = 1.
            QCOMPARE(beatLightShown(*w), static_cast<int>(i % 4 + 1));
        }
        // Playing a full minute takes the ticks across many top-ups. The checks on gaps and
        // accents below would show a tick lost, doubled or out of its bar where one batch joins
        // the next.
        runWithTopUps(4000, 60000);
        setMidiLogFile(QString());

        const std::vector<CapturedMessage> sent = capture->messages();
        QVERIFY(sent.size() >= 3);
        // The sound is set up before the first tick: controllers 0x00 and 0x20 select bank 0, then
        // 0xCF changes the program. All three use the channel the ticks have, numbered 15 from
        // zero.
        QCOMPARE(sent[0].bytes, bytes({0xBF, 0x00, 0x00}));
        QCOMPARE(sent[1].bytes, bytes({0xBF, 0x20, 0x00}));
        QCOMPARE(sent[2].bytes, bytes({0xCF, 0x73}));
        const std::vector<Note> ticks = notesOn(0x9F);
        // With gaps of 667 ms the ticks numbered 0 to 89 fit in the minute, as 89 * 667 = 59363,
        // which makes 90. The check also makes it safe to take the first five below.
        QVERIFY(ticks.size() >= 90);
        const std::vector<Note> first{
            {0, 60, 100}, {667, 60, 50}, {1334, 60, 50}, {2001, 60, 50}, {2668, 60, 100}};
        QCOMPARE(std::vector<Note>(ticks.begin(), ticks.begin() + 5), first);
        for (size_t i = 1; i < ticks.size(); ++i) {
            // The limit leaves a little room above 667 ms, yet one lost tick would make a gap of
            // 1334 ms and fail.
            QVERIFY2(ticks[i].ms - ticks[i - 1].ms <= 700, qPrintable(QString::number(i)));
            QCOMPARE(ticks[i].velocity, i % 4 == 0 ? 100 : 50);
        }
        QVERIFY(ticks.back().ms >= 59000);

        // The log holds the same messages (its times are the real clock's,
        // which this test does not step).
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        // Three setup messages and five ticks make the eight lines that are read below by index.
        QVERIFY(lines.size() >= 8);
        QVERIFY(lines[0].endsWith(" BF 00 00"));
        QVERIFY(lines[1].endsWith(" BF 20 00"));
        QVERIFY(lines[2].endsWith(" CF 73"));
        // The same values in hexadecimal: 3C is note 60, 64 is velocity 100 and 32 is velocity 50.
        // The accent therefore comes on the first and fifth ticks.
        const std::array<const char *, 5> tickBytes{" 9F 3C 64", " 9F 3C 32", " 9F 3C 32", " 9F 3C 32",
                                                    " 9F 3C 64"};
        for (size_t i = 0; i < tickBytes.size(); ++i) {
            const QByteArray &line = lines[static_cast<qsizetype>(3 + i)];
            QVERIFY2(line.endsWith(tickBytes[i]), line.constData());
        }

        // Stop: the restarted output drops what was queued, the lights go
        // out and Start is back.
        const int opened = capture->openCount();
        key(Qt::Key_S);
        QVERIFY(!metroOn);
        QCOMPARE(capture->openCount(), opened + 1);
        QVERIFY(w->cmdTimeKeepStart->isVisible());
        QVERIFY(!w->cmdTimeKeepStop->isVisible());
        QCOMPARE(w->lblTimeKeepStartStop->text(), QStringLiteral("Metronome stopped."));
        QCOMPARE(w->timeKeepButtonState, int16_t(1));
        QVERIFY(!w->tmrTimeKeep->isActive());
        QVERIFY(w->opt4BeatMetro->isEnabled() && w->lstRhythms->isEnabled());
        QCOMPARE(beatLightShown(*w), 0);
        const size_t ticksAtStop = notesOn(0x9F).size();
        // Four more seconds would hold about six ticks at this rate, so an unchanged count shows
        // that nothing queued outlived the stop.
        playUntil(64000);
        QCOMPARE(notesOn(0x9F).size(), ticksAtStop);
    }

    void threeBeatsToTheBar()
    {
        key(Qt::Key_M);
        key(Qt::Key_T);
        QVERIFY(w->opt3BeatMetro->isChecked());
        chooseRate(QStringLiteral("120"));
        pressStart();
        playUntil(3000);
        std::vector<int> velocities;
        for (const Note &n : notesOn(0x9F))
            velocities.push_back(n.velocity);
        // At 120 a minute a tick falls each 500 ms, so 0 to 3000 ms holds seven. The seventh has
        // index 6, a multiple of three, and so opens the third bar with an accent and the first
        // light.
        QCOMPARE(velocities, (std::vector<int>{100, 50, 50, 100, 50, 50, 100}));
        QCOMPARE(beatLightShown(*w), 1);
        key(Qt::Key_F);
        QVERIFY(!w->opt4BeatMetro->isChecked()); // not while the metronome runs
        key(Qt::Key_S);
        key(Qt::Key_F);
        QVERIFY(w->opt4BeatMetro->isChecked());
    }

    void backingPlaysBarAfterBarWithTheLightsInTime_data()
    {
        // The category is a row counted from 0, not the category's number. The style must be the
        // first one listed there, because the test types the category and then expects that style
        // to be current.
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("beats");
        QTest::newRow("rock") << 0 << QStringLiteral("Straight Rock") << 4;
        QTest::newRow("waltz") << 4 << QStringLiteral("Waltz") << 3;
    }

    void backingPlaysBarAfterBarWithTheLightsInTime()
    {
        QFETCH(int, category);
        QFETCH(QString, style);
        QFETCH(int, beats);

        key(Qt::Key_B);
        QVERIFY(w->optRhythm->isChecked());
        QVERIFY(w->fraRhythmInsts->isVisible());
        QVERIFY(!w->fraMetroBeats->isVisible());
        QCOMPARE(w->lblBeatRateHdg[1]->text(), QStringLiteral("beats"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->lstRhythmCategories));
        // The category by its number's first character, as the user types it.
        QTest::keyClick(w->lstRhythmCategories, static_cast<Qt::Key>(Qt::Key_1 + category));
        QCOMPARE(w->lstRhythmCategories->currentRow(), category);
        QCOMPARE(w->lstRhythms->currentItem()->text(), style);
        chooseRate(QStringLiteral("120"));

        // The same preparation as in pressStart, written out because this start comes from a mouse
        // click on the button instead of the S key.
        capture->clearMessages();
        clockNow = startClock;
        origin = capture->now();
        QTest::mouseClick(w->cmdTimeKeepStart, Qt::LeftButton);
        QVERIFY(backingOn);
        QCOMPARE(beatsPerBar, int16_t(beats));
        QVERIFY(w->cmdTimeKeepStop->isVisible());
        QCOMPARE(w->lblTimeKeepStartStop->text(), QStringLiteral("Backing started."));
        QVERIFY(w->fraRecordBacking->isVisible());
        QVERIFY(w->chkRecordBacking->isChecked());
        QVERIFY(w->fraRecordBackingOpts->isVisible());
        QVERIFY(!w->lstRhythmCategories->isEnabled());

        // The rhythm slots hold the style's sounds in order of first use.
        InstrumentSlots expectedSlots = trackInst;
        for (size_t i = 4; i <= 9; ++i)
            expectedSlots[i] = -1;
        // Positions and the six notes of a position are counted from 1. A negative note marks an
        // unused place and is passed over.
        for (int16_t p = 1; p <= backingPattern.patternPositions; ++p)
            for (size_t k = 1; k <= 6; ++k)
                if (const int16_t n = backingPattern.positionNotes[static_cast<size_t>(p)][k]; n >= 0)
                    addRhythmSound(n, expectedSlots);
        QCOMPARE(trackInst, expectedSlots);

        // Each beat lights its light as its position is sent.
        const double beatMs = 500.0;
        const int bars = 3;
        // Three bars make 12 beats for rock, the last at 5500 ms, and 9 for the waltz, the last at
        // 4000 ms. Both end before the top-ups begin at 6000.
        for (int b = 0; b < bars * beats; ++b) {
            playUntil(b * beatMs);
            QCOMPARE(beatLightShown(*w), b % beats + 1);
        }

        // Bar after bar, every note of the pattern in its place.
        const double barMs = beatMs * backingPattern.patternSubBeats / backingPattern.subBeatsPerBeat;
        runWithTopUps(6000, 12000);
        std::vector<Note> expected;
        for (int bar = 0; bar < 12000 / barMs; ++bar)
            for (int16_t p = 1; p <= backingPattern.patternPositions; ++p)
                for (size_t k = 1; k <= 6; ++k) {
                    const auto pos = static_cast<size_t>(p);
                    if (backingPattern.positionNotes[pos][k] < 0)
                        continue;
                    // The bar's start and the offset within it are made whole separately, so
                    // rounding their sum could differ by 1 ms. Sub-beats count from 1: the third,
                    // at 4 to the beat, lies (3 - 1) * 500 / 4 = 250 ms into the bar.
                    const int ms = static_cast<int>(roundHalfEven(bar * barMs)) +
                                   static_cast<int>(wholePart((backingPattern.positionSubBeat[pos] - 1) *
                                                              beatMs / backingPattern.subBeatsPerBeat));
                    expected.push_back({ms, backingPattern.positionNotes[pos][k],
                                        backingPattern.positionVelocities[pos][k]});
                }
        std::vector<Note> played = notesOn(0x99);
        // Playing up to 12000 ms can also send notes of the bar that begins there, so the extra
        // ones are cut off. Too few notes fail on the size first, before the lists are compared.
        played.resize(std::min(played.size(), expected.size()));
        QCOMPARE(played.size(), expected.size());
        QCOMPARE(played, expected);

        QTest::mouseClick(w->cmdTimeKeepStop, Qt::LeftButton);
        QVERIFY(!backingOn);
        QVERIFY(w->cmdTimeKeepStart->isVisible());
        QVERIFY(!w->cmdTimeKeepStop->isVisible());
        QCOMPARE(w->lblTimeKeepStartStop->text(), QStringLiteral("Backing stopped."));
        QVERIFY(!w->fraRecordBacking->isVisible());
        QVERIFY(!w->chkRecordBacking->isChecked());
        QVERIFY(!w->fraRecordBackingOpts->isVisible());
        QVERIFY(w->lstRhythmCategories->isEnabled());
        QCOMPARE(beatLightShown(*w), 0);
    }

    void theRateBox()
    {
        key(Qt::Key_M);
        // Only digits, at most three.
        w->txtBeatRate->clear();
        // The letter and the point are refused, and the 4 is refused because 1, 2 and 3 already
        // fill the box.
        QTest::keyClicks(w->txtBeatRate, QStringLiteral("1a2.34"));
        QCOMPARE(w->txtBeatRate->text(), QStringLiteral("123"));

        // An empty box starts at 90 and says so.
        w->txtBeatRate->clear();
        pressStart();
        QVERIFY(metroOn);
        QCOMPARE(w->txtBeatRate->text(), QStringLiteral("90"));
        QCOMPARE(metroRate, int16_t(90));
        QCOMPARE(tuneBeatRate, int16_t(90));

        // Enter starts only while Start is in front.
        const int opened = capture->openCount();
        QTest::keyClick(w->txtBeatRate, Qt::Key_Return);
        QVERIFY(metroOn);
        QCOMPARE(capture->openCount(), opened);

        // Stepping the rate while the metronome ticks stops it.
        playUntil(700);
        QCOMPARE(beatLightShown(*w), 2);
        w->txtBeatRate->setFocus();
        key(Qt::Key_Up);
        QCOMPARE(w->txtBeatRate->text(), QStringLiteral("100"));
        QVERIFY(!metroOn);
        QVERIFY(w->cmdTimeKeepStart->isVisible());
        QCOMPARE(beatLightShown(*w), 0);

        // A box text, the direction to step it and the text expected afterwards.
        struct Step {
            const char *from;
            bool up;
            const char *to;
        };
        // A step is 10, held to the limits: 235 would reach 245 but stops at 240, and 25 would
        // reach 15 but stops at 20. An empty box steps to 90. From 5 a step up gives 15, which
        // stays although it is below 20.
        for (const Step &s : {Step{"", true, "90"}, Step{"235", true, "240"}, Step{"25", false, "20"},
                              Step{"5", true, "15"}}) {
            w->txtBeatRate->setText(QString::fromLatin1(s.from));
            QTest::mouseClick(s.up ? w->picBeatRateUp : w->picBeatRateDown, Qt::LeftButton);
            QCOMPARE(w->txtBeatRate->text(), QString::fromLatin1(s.to));
        }

        // Out of range: told, the last good rate back, nothing started.
        QString told;
        // The answer is arranged before the key because the message box is modal: pressStart does
        // not return until the box has been closed.
        answerNextBox(told);
        w->txtBeatRate->setText(QStringLiteral("300"));
        pressStart();
        QCOMPARE(told, QStringLiteral("Please enter a number between 20 and 240."));
        QVERIFY(!metroOn);
        // The rate stepped while the metronome ran is the last good one.
        QCOMPARE(w->txtBeatRate->text(), QStringLiteral("100"));
        // This asks the window which of its controls has the focus, which holds whether or not the
        // window is active again after the box.
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->txtBeatRate));
        QVERIFY(notesOn(0x9F).empty());
        QCOMPARE(w->timeKeepButtonState, int16_t(1));

        // Enter in the box presses Start.
        QTest::keyClick(w->txtBeatRate, Qt::Key_Return);
        QVERIFY(metroOn);
        key(Qt::Key_S);
        QVERIFY(!metroOn);
    }

    void backingThatCannotStart()
    {
        QTemporaryDir dir;
        // In types.txt a line is a category's number and name. In titles.txt it is a style, its
        // category and its title, so style 7 belongs to category 1 and category 12 has none. The
        // entry for style 7 in beats.txt is the one that cannot be read.
        writeFile(dir.filePath(QStringLiteral("types.txt")), "1|Test\n12|Nothing here\n");
        writeFile(dir.filePath(QStringLiteral("titles.txt")), "7|1|Broken style\n");
        writeFile(dir.filePath(QStringLiteral("beats.txt")), "Style=7,2,4,1\n1,36@100|bad\n");
        const QString shipped = backingFolder;
        backingFolder = dir.path();
        w->fillRhythmCategories();
        // A number above 9 is shown as a letter, 12 as C, so that one key still chooses the
        // category.
        QCOMPARE(w->lstRhythmCategories->item(1)->text(), QStringLiteral("C  Nothing here"));

        key(Qt::Key_B);
        chooseRate(QStringLiteral("120"));
        // A category without styles: the backing asks for one.
        QTest::keyClick(w->lstRhythmCategories, Qt::Key_C);
        QCOMPARE(w->lstRhythms->count(), 0);
        QString told;
        answerNextBox(told);
        pressStart();
        QCOMPARE(told, QStringLiteral("Please select a backing style."));
        QVERIFY(!backingOn);
        QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->lstRhythms));

        // A style that cannot be read: told, then the default pattern.
        QTest::keyClick(w->lstRhythmCategories, Qt::Key_1);
        QCOMPARE(w->lstRhythms->currentItem()->text(), QStringLiteral("Broken style"));
        told.clear();
        answerNextBox(told);
        // The refused start left the focus in the styles' list, so it is moved back to the
        // categories before S is pressed.
        w->lstRhythmCategories->setFocus();
        pressStart();
        QCOMPARE(told, QStringLiteral("Unable to set up backing instruments - defaults will be used."));
        QVERIFY(backingOn);
        playUntil(1500);
        // The default pattern alternates notes 36 and 38, one a beat. At 120 a minute that is one
        // each 500 ms, so four have been sent by 1500.
        QCOMPARE(notesOn(0x99),
                 (std::vector<Note>{{0, 36, 80}, {500, 38, 60}, {1000, 36, 80}, {1500, 38, 60}}));
        QCOMPARE(trackInst[4], int16_t(36));
        QCOMPARE(trackInst[5], int16_t(38));
        key(Qt::Key_S);
        QVERIFY(!backingOn);

        // Choosing a category frees the rhythm slots again.
        QTest::keyClick(w->lstRhythmCategories, Qt::Key_1);
        for (size_t i = 4; i <= 9; ++i)
            QCOMPARE(trackInst[i], int16_t(-1));

        backingFolder = shipped;
        w->fillRhythmCategories();
    }

    // Short categories beside a long style of the second: the styles'
    // list gets the width the categories do not need, enough for the long
    // title, and keeps it whichever category is chosen; the categories'
    // heading still has its room.
    void theBackingListsShareTheWidthByWhatTheyHold()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("types.txt")), "1|Rock\n2|Pop\n");
        writeFile(dir.filePath(QStringLiteral("titles.txt")),
                  "1|1|Beat\n2|2|Bossa Nova, Brushes\n3|2|Ballad\n");
        // This test does not put the folder back itself. cleanup() sees that it differs from the
        // shipped one and restores it.
        backingFolder = dir.path();
        w->fillRhythmCategories();
        key(Qt::Key_B);
        QVERIFY(w->fraRhythmInsts->isVisible());
        // Measured while the first category's short style is listed. The later comparison with the
        // long title listed shows that the width was settled from both categories' styles when the
        // lists were filled.
        const QRect styles = w->lstRhythms->geometry();
        QTest::keyClick(w->lstRhythmCategories, Qt::Key_2);
        QCOMPARE(w->lstRhythms->item(0)->text(), QStringLiteral("Bossa Nova, Brushes"));
        QCOMPARE(w->lstRhythms->geometry(), styles);
        for (QListWidget *list : {w->lstRhythmCategories, w->lstRhythms}) {
            // Qt's item views leave the style's focus margin plus one pixel on both sides of the
            // text. A margin of 2 would give 2 * (2 + 1) = 6 pixels.
            const int margins =
                2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->item(i)->text();
                // The title's width in the list's own font plus the margins must fit the viewport,
                // which leaves out the frame and a scroll bar if there is one.
                const int need = QFontMetrics(list->font()).horizontalAdvance(text) + margins;
                QVERIFY2(need <= list->viewport()->width(), qPrintable(QStringLiteral("\"%1\" needs %2 of %3")
                                                                           .arg(text)
                                                                           .arg(need)
                                                                           .arg(list->viewport()->width())));
            }
        }
        QVERIFY(w->lstRhythmCategories->geometry().right() < w->lstRhythms->x());
        QVERIFY(w->lstRhythms->geometry().right() < w->fraRhythmInsts->width());
        // The short categories leave room for their heading all the same.
        QVERIFY(w->lblCategoriesHdg->x() + w->lblCategoriesHdg->sizeHint().width() <=
                w->picRhythmTypeHdg->x());
    }

    void thePicturesDoWhatTheirLettersDo()
    {
        QTest::mouseClick(w->picMetronome, Qt::LeftButton);
        QVERIFY(w->optMetronome->isChecked() && metroChosen);
        QTest::mouseClick(w->picRhythm, Qt::LeftButton);
        QVERIFY(w->optRhythm->isChecked() && backingChosen && !metroChosen);
        QTest::mouseClick(w->picRhythmTypeHdg, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->lstRhythms));
        QTest::mouseClick(w->picBeatRateHdg, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->txtBeatRate));

        // The record-backing choice, with the backing running.
        chooseRate(QStringLiteral("100"));
        pressStart();
        QVERIFY(backingOn);
        QTest::mouseClick(w->picImmedRecordBacking, Qt::LeftButton);
        QVERIFY(w->optImmedRecordBacking->isChecked());
        key(Qt::Key_U);
        QVERIFY(w->optDelayRecordBacking->isChecked());
        QTest::mouseClick(w->picRecordBacking, Qt::LeftButton);
        QVERIFY(!w->chkRecordBacking->isChecked());
        QVERIFY(!w->fraRecordBackingOpts->isVisible());
        key(Qt::Key_D);
        QVERIFY(w->chkRecordBacking->isChecked());
        QVERIFY(w->fraRecordBackingOpts->isVisible());
        // The choices about recording change while the backing plays on; none of the clicks and
        // keys above may stop it.
        QVERIFY(backingOn);

        // Another choice stops the backing.
        QTest::mouseClick(w->picNoTimeKeep, Qt::LeftButton);
        QVERIFY(!backingOn && !backingChosen);
        QVERIFY(!w->fraBeatRate->isVisible());
    }

    void anOpenedTuneShowsItsRate()
    {
        w->showOpenedTuneTimeKeep(110);
        QVERIFY(!w->fraTimeKeepDetail->isVisible());
        QVERIFY(w->fraTimeKeepNoDetail->isVisible());
        QCOMPARE(w->lblTimeKeepChosen->text(), QStringLiteral("110 beats per minute."));
        QCOMPARE(w->lblTimeKeepHidden->text(),
                 QStringLiteral("The details for this section are hidden until you start a new tune."));
        // A rate of 0 stands for a tune without one: the heading is hidden and the text is empty.
        // The frame around them is still visible here, so the hidden heading is its own doing.
        w->showOpenedTuneTimeKeep(0);
        QVERIFY(!w->lblTimeKeepChosenHdg->isVisible());
        QVERIFY(w->lblTimeKeepChosen->text().isEmpty());
        // The window is shared and init() does not touch these two frames, so the section's normal
        // view is put back by hand.
        w->fraTimeKeepNoDetail->hide();
        w->fraTimeKeepDetail->show();
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the code moc generates for it has to be
// included at the end.
KANOLU_GUI_TEST_MAIN(TimekeepingTest)
#include "timekeeping_test.moc"
