// The note editor worked from the keyboard: its three sections and their
// F-keys, the arrow modes with their headings, the pointer moved and
// clicked by keys, the letters of each section, the keyboard tip, the
// arrow pictures and the right-click menu.
#include "box_test_support.h"
#include "core/builtin_tables.h"
#include "core/live_notes.h"
#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "editor/frm_edit_notes.h"
#include "editor/note_pane.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "platform/mouse_pointer.h"
#include "platform/settings_store.h"
#include "ui/frm_my_msg_box.h"
#include "ui/wrapping_label.h"

#include <QMenuBar>
#include <QtTest>

#include <cmath>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// A note on each of the four tracks.
TrackLists noteOnEachTrack()
{
    TrackLists lists = twoTrackLists();
    lists[2] = QStringList{"0000.50|1|145,64,99", "0001.00|2|145,64,0"};
    lists[3] = QStringList{"0000.50|1|146,40,99", "0001.00|2|146,40,0"};
    return lists;
}

QColor backOf(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

bool fKeyOn(const QLabel *l)
{
    return l->font().bold() && backOf(l) == QColor(128, 255, 128) && l->frameShape() == QFrame::Box;
}

// Half a pane's height in pixels, a half going to the even neighbour.
int halfHeight(const QWidget *pane)
{
    return static_cast<int>(std::nearbyint(pane->height() / 2.0));
}

// Answers the edits' own messages (nothing selected, say) with their
// Cancel or OK, so that a test about keys is not held up by them; tips
// are left to the test.
class EditMessagesAnswered : public QObject
{
public:
    EditMessagesAnswered()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            auto *box = qobject_cast<frmMyMsgBox *>(QApplication::activeModalWidget());
            if (box && !boxMessage(box).startsWith(QLatin1String("Tip:")))
                box->reject();
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

void leftClick(QWidget *w, QPoint at = {})
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

} // namespace

class EditorKeysTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;
    frmEditNotes *ed = nullptr;

    frmEditNotes *open(const TrackLists &lists, double length = 1.7)
    {
        InstrumentSlots insts;
        insts.fill(-1);
        insts[1] = 1;
        insts[2] = 25;
        insts[3] = 33;
        insts[4] = 38;
        fx.openTune(lists, insts, 0, length);
        ed = fx.editNotes();
        if (ed)
            static_cast<void>(QTest::qWaitForWindowActive(ed));
        return ed;
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(ed->windowHandle(), static_cast<Qt::Key>(k), modifiers);
    }

    bool headingLit(const QLabel *heading) const { return backOf(heading) == QColor(128, 255, 128); }

    // The window system activates the editor once it is up, and again each
    // time a window in front of it closes; each activation focuses the
    // control that held the focus, or the window's first control.
    void activateAgain()
    {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        ed->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ed));
    }

private slots:
    void init()
    {
        fx.setUp();
        setPointerModeOverride(PointerMode::System);
    }
    void cleanup()
    {
        ed = nullptr;
        setPointerModeOverride(std::nullopt);
        fx.tearDown();
    }

    void fKeysChooseTheSectionAndF3EndsTheArrowMode()
    {
        QVERIFY(open(twoTrackLists()));
        // The opening makes the first track active, which chooses the tracks.
        QCOMPARE(ed->editorActiveSection, int16_t(1));
        QVERIFY(fKeyOn(ed->lblFKey[1]));
        QVERIFY(!fKeyOn(ed->lblFKey[2]) && !fKeyOn(ed->lblFKey[3]));
        QCOMPARE(backOf(ed->lblFKey[2]), QColor(255, 128, 128));
        QCOMPARE(ed->session.editMode, EditMode::none);

        key(Qt::Key_F4);
        QCOMPARE(ed->editorActiveSection, int16_t(3));
        QVERIFY(fKeyOn(ed->lblFKey[3]) && !fKeyOn(ed->lblFKey[1]));
        QVERIFY(headingLit(ed->lblEditHdg[0]));
        QCOMPARE(backOf(ed->lblTracksHdg[0]), colourOf(instrumentSecColour));

        key(Qt::Key_F6);
        QCOMPARE(ed->session.editMode, EditMode::scrolling);
        QCOMPARE(ed->lblScrollInstructions[1]->text(), QStringLiteral("Scrolling"));
        QCOMPARE(ed->lblScrollInstructions[2]->text(), QStringLiteral("- use"));
        QVERIFY(headingLit(ed->lblScrollInstructions[1]));
        // Choosing a section leaves the arrow mode, except the playback's.
        key(Qt::Key_F2);
        QCOMPARE(ed->session.editMode, EditMode::scrolling);
        key(Qt::Key_F7);
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
        QCOMPARE(ed->lblScrollInstructions[1]->text(), QStringLiteral("To scroll:"));
        QCOMPARE(ed->lblMoveInstructions[1]->text(), QStringLiteral("Moving pointer"));
        QCOMPARE(ed->lblMoveInstructions[2]->text(), QStringLiteral("- use"));

        key(Qt::Key_F3);
        QCOMPARE(ed->editorActiveSection, int16_t(2));
        QVERIFY(fKeyOn(ed->lblFKey[2]));
        QVERIFY(headingLit(ed->lblPlaybackHdg));
        QCOMPARE(ed->session.editMode, EditMode::none);
        QCOMPARE(ed->lblMoveInstructions[1]->text(), QStringLiteral("To move pointer:"));
        QCOMPARE(ed->lblMoveInstructions[2]->text(), QStringLiteral("F7 then"));
        QVERIFY(!headingLit(ed->lblMoveInstructions[1]));
        // Each part of the scroll line stands 60 twips after the one before.
        const QLabel *one = ed->lblScrollInstructions[1];
        QCOMPARE(ed->lblScrollInstructions[2]->x(), one->x() + one->width() + twipsToPixelsX(60));

        // The F-key labels and headings answer clicks the same way.
        leftClick(ed->lblFKey[3]);
        QCOMPARE(ed->editorActiveSection, int16_t(3));
        leftClick(ed->lblTracksHdg[0]);
        QCOMPARE(ed->editorActiveSection, int16_t(1));
        leftClick(ed->lblEditHdg[1]);
        QCOMPARE(ed->editorActiveSection, int16_t(3));
    }

    void ctrlAndShiftChooseTheEditModesInAnySection()
    {
        QVERIFY(open(twoTrackLists()));
        key(Qt::Key_F3);
        // Ctrl three times from no mode: Start, End, Start.
        for (const EditMode mode : {EditMode::startTimes, EditMode::endTimes, EditMode::startTimes}) {
            key(Qt::Key_Control);
            QCOMPARE(ed->session.editMode, mode);
            QCOMPARE(ed->editorActiveSection, int16_t(3));
            QCOMPARE(headingLit(ed->picBasStartHdg), mode == EditMode::startTimes);
            QCOMPARE(headingLit(ed->picBasEndHdg), mode == EditMode::endTimes);
            QCOMPARE(QApplication::focusWidget(),
                     mode == EditMode::startTimes ? ed->picBasStartHdg : ed->picBasEndHdg);
        }
        QCOMPARE(ed->tipCount, int16_t(7));
        key(Qt::Key_F2);
        key(Qt::Key_Shift);
        QCOMPARE(ed->session.editMode, EditMode::movingNotes);
        QCOMPARE(ed->editorActiveSection, int16_t(3));
        QVERIFY(headingLit(ed->picMoveHdg));
        QVERIFY(!headingLit(ed->picBasStartHdg));
        QCOMPARE(QApplication::focusWidget(), ed->picMoveHdg);
    }

    void lettersActInTheirOwnSection_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("letter");
        QTest::addColumn<int>("activeTrack");
        QTest::addColumn<EditMode>("editMode");
        QTest::addColumn<bool>("allTracks");

        // From track 1 active, no arrow mode, the active-track option.
        QTest::newRow("tracks R: rhythm") << 1 << int(Qt::Key_R) << 4 << EditMode::none << false;
        QTest::newRow("tracks A: unused track") << 1 << int(Qt::Key_A) << 2 << EditMode::none << false;
        QTest::newRow("tracks B") << 1 << int(Qt::Key_B) << 3 << EditMode::none << false;
        QTest::newRow("tracks S: nothing") << 1 << int(Qt::Key_S) << 1 << EditMode::none << false;
        QTest::newRow("tracks L: nothing") << 1 << int(Qt::Key_L) << 1 << EditMode::none << false;
        QTest::newRow("edit M: move") << 3 << int(Qt::Key_M) << 1 << EditMode::movingNotes << false;
        QTest::newRow("edit S: start") << 3 << int(Qt::Key_S) << 1 << EditMode::startTimes << false;
        QTest::newRow("edit E: end") << 3 << int(Qt::Key_E) << 1 << EditMode::endTimes << false;
        QTest::newRow("edit V: volume") << 3 << int(Qt::Key_V) << 1 << EditMode::volumes << false;
        QTest::newRow("edit L: all tracks") << 3 << int(Qt::Key_L) << 1 << EditMode::none << true;
        QTest::newRow("edit R: nothing") << 3 << int(Qt::Key_R) << 1 << EditMode::none << false;
        QTest::newRow("edit shifted e") << 3 << int(Qt::Key_E) << 1 << EditMode::endTimes << false;
        QTest::newRow("playback M: nothing") << 2 << int(Qt::Key_M) << 1 << EditMode::none << false;
        QTest::newRow("playback S: nothing to stop") << 2 << int(Qt::Key_S) << 1 << EditMode::none << false;
    }

    void lettersActInTheirOwnSection()
    {
        QFETCH(int, section);
        QFETCH(int, letter);
        QFETCH(int, activeTrack);
        QFETCH(EditMode, editMode);
        QFETCH(bool, allTracks);
        QVERIFY(open(twoTrackLists()));
        key(Qt::Key_F2 + section - 1);
        const bool shifted = QByteArray(QTest::currentDataTag()).contains("shifted");
        key(letter, shifted ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(ed->activeTrack, int16_t(activeTrack));
        QCOMPARE(ed->session.editMode, editMode);
        QCOMPARE(ed->allTracksChosen(), allTracks);
        QCOMPARE(ed->optAllTracks->isChecked(), allTracks);
        if (allTracks) {
            key(Qt::Key_A);
            QVERIFY(!ed->allTracksChosen());
            QVERIFY(ed->optActiveTrack->isChecked());
        }
    }

    void iChoosesTheInstrumentOfAUsedTrackOnly()
    {
        QVERIFY(open(twoTrackLists()));
        QVERIFY(!ed->mnuUndo->isEnabled());
        key(Qt::Key_F2);
        key(Qt::Key_A);
        QCOMPARE(ed->activeTrack, int16_t(2));
        const int16_t unusedInstrument = ed->notes.editTrackInst[2];
        QString opened;
        whenBoxOpens([&opened](QDialog *box) {
            opened = QString::fromLatin1(box->metaObject()->className());
            QTest::keyClick(keyTarget(box), Qt::Key_Down);
            QTest::keyClick(keyTarget(box), Qt::Key_O);
        });
        key(Qt::Key_I);
        QCoreApplication::processEvents();
        QCOMPARE(opened, QString());
        QCOMPARE(ed->notes.editTrackInst[2], unusedInstrument);
        QVERIFY(!ed->mnuUndo->isEnabled());
        QVERIFY(!tuneChanged);

        // The melody's instrument is chosen, as one action.
        key(Qt::Key_M);
        whenBoxOpens([&opened](QDialog *box) {
            opened = QString::fromLatin1(box->metaObject()->className());
            // The first instrument of the third type.
            for (Qt::Key k : {Qt::Key_T, Qt::Key_3, Qt::Key_Return, Qt::Key_Return})
                QTest::keyClick(keyTarget(box), k);
        });
        key(Qt::Key_I);
        QCOMPARE(opened, QStringLiteral("kanolu::frmInstrument"));
        QCOMPARE(ed->notes.editTrackInst[1], instsOfType[3][0]);
        QVERIFY(ed->mnuUndo->isEnabled());
        QVERIFY(tuneChanged);
    }

    // A menu opened with the mouse and closed with Esc leaves the menu bar
    // holding the keyboard: a letter then opens its menu and nothing else,
    // and any other key hands the keys back, so F3 then P plays, once,
    // without opening a menu as well.
    void afterAMenuClosedWithEscAKeyActsOnce()
    {
        QVERIFY(open(twoTrackLists()));
        QMenuBar *bar = ed->menuBar();
        const auto openAndEsc = [&] {
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(ed->mnuEdit->menuAction()).center());
            QTRY_VERIFY(ed->mnuEdit->isVisible());
            QTest::keyClick(ed->mnuEdit, Qt::Key_Escape);
            QTRY_VERIFY(!ed->mnuEdit->isVisible());
        };
        openAndEsc();
        key(Qt::Key_F3);
        QCOMPARE(ed->editorActiveSection, int16_t(2));
        key(Qt::Key_P);
        QVERIFY(ed->isPlaying);
        QCoreApplication::processEvents();
        QVERIFY(!ed->mnuPlayback->isVisible());
        key(Qt::Key_S);
        QVERIFY(!ed->isPlaying);

        openAndEsc();
        key(Qt::Key_P);
        QTRY_VERIFY(ed->mnuPlayback->isVisible());
        QVERIFY(!ed->isPlaying);
        QTest::keyClick(ed->mnuPlayback, Qt::Key_Escape);
        QTRY_VERIFY(!ed->mnuPlayback->isVisible());
    }

    void f6ScrollsTheShownPaneAndHomeEndGoToTheEnds()
    {
        // Long enough to need the scroll bar across.
        TrackLists lists = twoTrackLists();
        lists[1] << "0060.00|1|144,62,99"
                 << "0060.50|2|144,62,0";
        QVERIFY(open(lists, 60.5));
        QVERIFY(ed->hsbAcross->isVisible());
        key(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), ed->hsbAcross);
        key(Qt::Key_End);
        QCOMPARE(ed->hsbAcross->value(), ed->hsbAcross->maximum());
        key(Qt::Key_Home);
        QCOMPARE(ed->hsbAcross->value(), ed->hsbAcross->minimum());
    }

    void f6WithoutTheBarAcrossScrollsTheActiveTrackDown()
    {
        QVERIFY(open(twoTrackLists()));
        QVERIFY(!ed->hsbAcross->isVisible());
        key(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), ed->vsbDown[1]);
        const int before = ed->vsbDown[1]->value();
        key(Qt::Key_Down);
        QCOMPARE(ed->vsbDown[1]->value(), before + ed->vsbDown[1]->singleStep());
        // O does nothing while every pane fits.
        key(Qt::Key_O);
        QCOMPARE(ed->paneScreenShown, int16_t(1));
        QCOMPARE(ed->activeTrack, int16_t(1));
        // Home and End do nothing when the tune fits.
        key(Qt::Key_End);
        QCOMPARE(ed->hsbAcross->value(), 0);
    }

    void f7PutsThePointerInThePaneAndArrowsStepIt_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("system pointer") << int(PointerMode::System);
        QTest::newRow("own pointer") << int(PointerMode::OwnPosition);
    }

    void f7PutsThePointerInThePaneAndArrowsStepIt()
    {
        QFETCH(int, mode);
        setPointerModeOverride(static_cast<PointerMode>(mode));
        QVERIFY(open(twoTrackLists()));
        key(Qt::Key_F7);
        NotePane *pane = ed->fraExternal[1];
        const QPoint corner = pane->mapToGlobal(QPoint(0, 0));
        const QPoint start(corner.x() + 5, corner.y() + halfHeight(pane));
        const cMouse pointer;
        QCOMPARE(QPoint(pointer.X(), pointer.Y()), start);
        QCOMPARE(QApplication::focusWidget(), pane);

        // Slow: 3 pixels a key on a melodic track.
        key(Qt::Key_Right);
        key(Qt::Key_Down);
        QCOMPARE(QPoint(pointer.X(), pointer.Y()), start + QPoint(3, 3));
        // Medium: 6.
        ed->mnuChangeSpeed[1]->trigger();
        QVERIFY(ed->mnuChangeSpeed[1]->isChecked() && !ed->mnuChangeSpeed[0]->isChecked());
        key(Qt::Key_Left);
        key(Qt::Key_Up);
        QCOMPARE(QPoint(pointer.X(), pointer.Y()), start + QPoint(-3, -3));

        // Space clicks there: an empty place gets the position line.
        QVERIFY(!ed->positionShown);
        key(Qt::Key_Space);
        QTRY_VERIFY(ed->positionShown);
        QVERIFY(std::abs(ed->positionTime - (2.0f / 100 - 0.2f)) < 0.02f);

        // On the rhythm track, medium speed steps 4 pixels.
        key(Qt::Key_F2);
        key(Qt::Key_R);
        key(Qt::Key_F7);
        NotePane *rhythm = ed->fraExternal[4];
        const QPoint rhythmStart = rhythm->mapToGlobal(QPoint(5, halfHeight(rhythm)));
        QCOMPARE(QPoint(pointer.X(), pointer.Y()), rhythmStart);
        key(Qt::Key_Right);
        QCOMPARE(pointer.X(), rhythmStart.x() + 4);
    }

    // The speed list is the window's first control: if it held the focus
    // at an activation, the playback section would become the active one
    // and pointer mode end.
    void f7KeepsTheSectionWithTheSpeedListShown()
    {
        QVERIFY(open(twoTrackLists()));
        QVERIFY(ed->lstPlayRateTimes->isVisible());
        activateAgain();
        QCOMPARE(ed->editorActiveSection, int16_t(1));

        key(Qt::Key_F7);
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
        QCOMPARE(QApplication::focusWidget(), ed->fraExternal[1]);
        activateAgain();
        QCOMPARE(ed->editorActiveSection, int16_t(1));
        QVERIFY(fKeyOn(ed->lblFKey[1]) && !fKeyOn(ed->lblFKey[2]));
        QVERIFY(!headingLit(ed->lblPlaybackHdg));
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
        QCOMPARE(ed->lblMoveInstructions[1]->text(), QStringLiteral("Moving pointer"));
        // The letters are the tracks section's: P plays nothing, R
        // chooses the rhythm track.
        key(Qt::Key_P);
        QVERIFY(!ed->isPlaying);
        key(Qt::Key_R);
        QCOMPARE(ed->activeTrack, int16_t(4));

        // A click on the speed list chooses the playback, and F7 then
        // changes no section.
        leftClick(ed->lstPlayRateTimes->viewport());
        QCOMPARE(QApplication::focusWidget(), ed->lstPlayRateTimes);
        QCOMPARE(ed->editorActiveSection, int16_t(2));
        QCOMPARE(ed->session.editMode, EditMode::none);
        key(Qt::Key_F7);
        QCOMPARE(ed->editorActiveSection, int16_t(2));
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
        QCOMPARE(QApplication::focusWidget(), ed->fraExternal[4]);
        // F gives the list the focus, which ends pointer mode.
        key(Qt::Key_F);
        QCOMPARE(QApplication::focusWidget(), ed->lstPlayRateTimes);
        QCOMPARE(ed->editorActiveSection, int16_t(2));
        QCOMPARE(ed->session.editMode, EditMode::none);

        // A track without notes has no pane: the keys work in the first
        // pane shown, which takes the focus from the list.
        key(Qt::Key_F2);
        key(Qt::Key_A);
        QCOMPARE(ed->activeTrack, int16_t(2));
        key(Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), ed->fraExternal[1]);
        activateAgain();
        QCOMPARE(ed->editorActiveSection, int16_t(1));
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
    }

    void arrowsInAnEditModeReachNoOtherControl()
    {
        EditMessagesAnswered answered;
        QVERIFY(open(twoTrackLists()));
        QScrollBar *bar = ed->vsbDown[1];
        // A note to step, so that no message takes the focus away.
        ed->picTrackHdg_Click(1);
        ed->selection[1].assign({1});
        bar->setFocus();
        const int before = bar->value();
        key(Qt::Key_Shift);
        bar->setFocus();
        // The key puts the focus on the mode's heading and goes no further.
        key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), ed->picMoveHdg);
        QCOMPARE(bar->value(), before);
        // Left and Right do nothing in volume mode: the focused bar has them.
        key(Qt::Key_F4);
        key(Qt::Key_V);
        bar->setFocus();
        key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), ed->picBasVolumeHdg);
        QCOMPARE(bar->value(), before);
    }

    void theKeyboardTipComesAtTheSixthUse()
    {
        QVERIFY(open(twoTrackLists()));
        QCOMPARE(ed->tipCount, int16_t(0));
        int boxes = 0;
        QString message;
        const auto countBoxes = [&](const QString &answerKey) {
            whenBoxOpens([&, answerKey](QDialog *box) {
                ++boxes;
                message = boxMessage(box);
                QTest::keyClick(keyTarget(box), answerKey == QLatin1String("Esc")
                                                    ? Qt::Key_Escape
                                                    : Qt::Key(answerKey[0].unicode()));
            });
        };
        // Volume never counts.
        leftClick(ed->picBasVolumeHdg);
        QCOMPARE(ed->tipCount, int16_t(0));
        QCOMPARE(ed->session.editMode, EditMode::volumes);
        for (int use = 1; use <= 5; ++use)
            leftClick(use % 2 ? ed->picBasStartHdg : ed->lblMoveHdg);
        QCOMPARE(ed->tipCount, int16_t(5));
        QCOMPARE(boxes, 0);
        // The sixth: Yes, to be reminded again after six more.
        countBoxes(QStringLiteral("Y"));
        leftClick(ed->lblBasEndHdg[1]);
        QCOMPARE(boxes, 1);
        QVERIFY(message.startsWith(QStringLiteral("Tip:\n\nInstead of using the 'Start time'")));
        QVERIFY(
            message.endsWith(QStringLiteral("screen  - you can always press the [Ctrl] and [Shift] keys.")));
        QCOMPARE(ed->tipCount, int16_t(0));
        QCOMPARE(ed->session.editMode, EditMode::endTimes);
        for (int use = 1; use <= 5; ++use)
            key(Qt::Key_S);
        QCOMPARE(boxes, 1);
        // Esc answers No: never again, and that is kept for the user.
        countBoxes(QStringLiteral("Esc"));
        key(Qt::Key_M);
        QCOMPARE(boxes, 2);
        QCOMPARE(ed->tipCount, int16_t(7));
        for (int use = 1; use <= 8; ++use)
            key(Qt::Key_E);
        QCOMPARE(boxes, 2);
        ed->close();
        QCOMPARE(getSetting(userSettingsSection(), QLatin1String(keys::moveStartEndUses.name)),
                 QStringLiteral("7"));
    }

    void ctrlOrShiftMeansTheTipIsNeverNeeded()
    {
        saveSetting(userSettingsSection(), QLatin1String(keys::moveStartEndUses.name), QStringLiteral("5"));
        QVERIFY(open(twoTrackLists()));
        QCOMPARE(ed->tipCount, int16_t(5));
        bool boxOpened = false;
        whenBoxOpens([&](QDialog *box) {
            boxOpened = true;
            box->reject();
        });
        key(Qt::Key_Shift);
        QCOMPARE(ed->tipCount, int16_t(7));
        key(Qt::Key_M);
        QVERIFY(!boxOpened);
        ed->close();
        QCOMPARE(getSetting(userSettingsSection(), QLatin1String(keys::moveStartEndUses.name)),
                 QStringLiteral("7"));
    }

    void anArrowPictureTipsOnceThenChoosesItsMode()
    {
        EditMessagesAnswered answered;
        QVERIFY(open(twoTrackLists()));
        int boxes = 0;
        QString message;
        whenBoxOpens([&](QDialog *box) {
            ++boxes;
            message = boxMessage(box);
            QTest::keyClick(keyTarget(box), Qt::Key_Escape);
        });
        leftClick(ed->picArrowRight[2]);
        QCOMPARE(boxes, 1);
        QCOMPARE(message,
                 QStringLiteral("Tip:\n\nIt is easier to use the arrow keys on the keyboard, instead of "
                                "clicking the arrow pictures on the screen."));
        QCOMPARE(ed->session.editMode, EditMode::endTimes);
        leftClick(ed->picArrowUp[3]);
        QCOMPARE(boxes, 1);
        QCOMPARE(ed->session.editMode, EditMode::volumes);
        leftClick(ed->picArrowLeft[0]);
        QCOMPARE(ed->session.editMode, EditMode::movingNotes);
        QVERIFY(headingLit(ed->picMoveHdg));
        // The frame round the headings chooses Move too.
        leftClick(ed->picBasStartHdg);
        QCOMPARE(ed->session.editMode, EditMode::startTimes);
        leftClick(ed->fraNormalEdit, QPoint(ed->fraNormalEdit->width() - 3, ed->fraNormalEdit->height() - 3));
        QCOMPARE(ed->session.editMode, EditMode::movingNotes);
    }

    void otherTracksAndTheKeysShowTheActiveTracksScreen()
    {
        QVERIFY(open(noteOnEachTrack()));
        // A low window gives the panes two screens.
        ed->showNormal();
        ed->resize(ed->width(), 420);
        QTRY_COMPARE(ed->height(), 420);
        ed->initCtrlSizes();
        ed->resetScreenNum(1);
        QVERIFY(ed->cmdOtherTracks->isVisible());
        QCOMPARE(ed->trackScreen[4], int16_t(2));
        key(Qt::Key_O);
        QCOMPARE(ed->paneScreenShown, int16_t(2));
        QCOMPARE(ed->activeTrack, int16_t(4));
        key(Qt::Key_O);
        QCOMPARE(ed->paneScreenShown, int16_t(1));
        QCOMPARE(ed->activeTrack, int16_t(1));
        // R chooses the rhythm track on the other screen; F7 shows that screen.
        key(Qt::Key_R);
        QCOMPARE(ed->activeTrack, int16_t(4));
        QCOMPARE(ed->paneScreenShown, int16_t(1));
        key(Qt::Key_F7);
        QCOMPARE(ed->paneScreenShown, int16_t(2));
        QVERIFY(ed->fraExternal[4]->isVisible());
        QCOMPARE(QApplication::focusWidget(), ed->fraExternal[4]);
        QCOMPARE(ed->editorActiveSection, int16_t(1));
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
        // The notes of the screen shown keep the focus: handed on to the
        // Play button, Space would play as well as click.
        key(Qt::Key_O);
        QCOMPARE(ed->paneScreenShown, int16_t(1));
        QCOMPARE(QApplication::focusWidget(), ed->fraExternal[1]);
        key(Qt::Key_Space);
        QVERIFY(!ed->isPlaying);
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
    }

    // Two small panes share the first screen and leave the second empty:
    // there the keys have no notes to focus, and neither the Play button
    // nor the speed list may take the focus instead.
    void anEmptyOtherScreenGivesTheFocusToNoSectionControl()
    {
        TrackLists lists;
        lists[1] = twoTrackLists()[1];
        lists[2] = QStringList{"0000.50|1|145,64,99", "0001.00|2|145,64,0"};
        QVERIFY(open(lists));
        ed->showNormal();
        ed->resize(ed->width(), 300);
        QTRY_COMPARE(ed->height(), 300);
        ed->initCtrlSizes();
        ed->resetScreenNum(1);
        QVERIFY(ed->cmdOtherTracks->isVisible());
        QCOMPARE(ed->trackScreen[2], int16_t(1));

        key(Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), ed->fraExternal[1]);
        key(Qt::Key_O);
        QCOMPARE(ed->paneScreenShown, int16_t(2));
        QCOMPARE(QApplication::focusWidget(), ed->picMoveHdg);
        key(Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), ed->picMoveHdg);
        key(Qt::Key_Space);
        QVERIFY(!ed->isPlaying);
        activateAgain();
        QCOMPARE(ed->editorActiveSection, int16_t(1));
        QCOMPARE(ed->session.editMode, EditMode::movingPointer);
    }

    void playbackLettersPlayAndStop()
    {
        QVERIFY(open(twoTrackLists()));
        key(Qt::Key_F3);
        key(Qt::Key_P);
        QVERIFY(ed->isPlaying);
        // S in another section does not stop.
        key(Qt::Key_F2);
        key(Qt::Key_S);
        QVERIFY(ed->isPlaying);
        key(Qt::Key_F3);
        key(Qt::Key_Escape);
        QVERIFY(!ed->isPlaying);
        key(Qt::Key_P);
        QVERIFY(ed->isPlaying);
        key(Qt::Key_S);
        QVERIFY(!ed->isPlaying);
        key(Qt::Key_P);
        key(Qt::Key_P);
        QVERIFY(!ed->isPlaying);
    }

    void thePopupMenuGreysWhatDoesNotApply()
    {
        QVERIFY(open(twoTrackLists()));
        NotePane *pane = ed->fraExternal[1];
        // An empty place of the melody pane.
        const QPoint empty(3, 3);
        QCursor::setPos(pane->mapToGlobal(empty));
        QTest::mouseClick(pane, Qt::RightButton, {}, empty);
        QTRY_VERIFY(ed->mnuPopup->isVisible());
        QCOMPARE(ed->popupTrack, int16_t(1));
        QCOMPARE(ed->popupNote, NoteIndex(-1));
        QCOMPARE(QPoint(ed->popupX, ed->popupY), pane->mapToGlobal(empty));
        QVERIFY(ed->mnuPopupInsertNote->isEnabled());
        QVERIFY(!ed->mnuPopupDeleteNote->isEnabled());
        QVERIFY(!ed->mnuPopupHearAllTracks->isEnabled());
        QVERIFY(!ed->mnuPopupHearThisTrack->isEnabled());
        QVERIFY(ed->mnuPopupSilenceThisTrack->isEnabled());
        // Greyed items stay in the menu.
        QCOMPARE(ed->mnuPopup->actions().size(), 16);
        ed->mnuPopup->hide();

        // A note of a silenced rhythm track.
        ed->lblSilentPlay[4]->show();
        ed->showPopupMenu(4, 1);
        QCOMPARE(ed->activeTrack, int16_t(4));
        QCOMPARE(ed->popupNote, NoteIndex(1));
        QVERIFY(!ed->mnuPopupInsertNote->isEnabled());
        QVERIFY(ed->mnuPopupDeleteNote->isEnabled());
        QVERIFY(ed->mnuPopupHearAllTracks->isEnabled());
        QVERIFY(ed->mnuPopupHearThisTrack->isEnabled());
        QVERIFY(!ed->mnuPopupSilenceThisTrack->isEnabled());
        ed->mnuPopup->hide();

        // Select and deselect work on the track it was opened on.
        ed->mnuPopupSelectAllNotes->trigger();
        QCOMPARE(ed->selection[4].entries().size(), size_t(1));
        QVERIFY(ed->selection[1].entries().empty());
        ed->mnuPopupDeselectAllNotes->trigger();
        QVERIFY(ed->selection[4].entries().empty());
    }

    void clicksOnATracksPartsMakeItActive()
    {
        QVERIFY(open(twoTrackLists()));
        leftClick(ed->lblTrackHdg[4]);
        QCOMPARE(ed->activeTrack, int16_t(4));
        leftClick(ed->picTrackHdg[1]);
        QCOMPARE(ed->activeTrack, int16_t(1));
        leftClick(ed->fraTrack[4], QPoint(3, ed->fraTrack[4]->height() - 3));
        QCOMPARE(ed->activeTrack, int16_t(4));
        ed->cmdChangeInst[1]->setEnabled(true);
        ed->cmdChangeInst[1]->setFocus();
        QCOMPARE(ed->activeTrack, int16_t(1));
        QCOMPARE(ed->editorActiveSection, int16_t(1));
    }

    void arrowsStepTheSelectedNotesByTheEditingSpeed()
    {
        QVERIFY(open(twoTrackLists()));
        ed->selectNote(1, 1);
        QCOMPARE(ed->selection[1].entries().size(), size_t(1));
        const EditorNote before = ed->notes.note(1, 1);
        key(Qt::Key_Shift);
        key(Qt::Key_Up);
        QCOMPARE(ed->notes.note(1, 1).value, int16_t(before.value + 1));
        ed->mnuChangeSpeed[1]->trigger();
        key(Qt::Key_Down);
        QCOMPARE(ed->notes.note(1, 1).value, int16_t(before.value + 1 - 6));
        key(Qt::Key_Right);
        QCOMPARE(ed->notes.note(1, 1).startTime, before.startTime + 0.1f);
        key(Qt::Key_Control);
        key(Qt::Key_Left);
        QCOMPARE(ed->notes.note(1, 1).startTime, before.startTime);
        QCOMPARE(ed->notes.note(1, 1).endTime, before.endTime + 0.1f);
        key(Qt::Key_Control);
        key(Qt::Key_Left);
        QCOMPARE(ed->notes.note(1, 1).endTime, before.endTime);
        key(Qt::Key_F4);
        key(Qt::Key_V);
        key(Qt::Key_Up);
        QCOMPARE(ed->notes.note(1, 1).volume, int16_t(before.volume + 5));
        QVERIFY(tuneChanged);
        // F8 takes back the last step.
        key(Qt::Key_F8);
        QCOMPARE(ed->notes.note(1, 1).volume, before.volume);
    }

    void delAndCWorkTheEditCommands()
    {
        QVERIFY(open(twoTrackLists()));
        ed->noteLblClick(1, 1);
        QCOMPARE(ed->selection[1].entries().size(), size_t(1));
        {
            MessageBoxAnswerer yes(msgYes);
            key(Qt::Key_Delete);
            QCOMPARE(
                yes.messages,
                QStringList{"Are you sure you want to delete the selected notes from the Melody track?"});
        }
        QVERIFY(!ed->notes.note(1, 1).present);
        QVERIFY(ed->selection[1].entries().empty());
        {
            // Nothing is selected now: C says what copying needs.
            MessageBoxAnswerer ok;
            key(Qt::Key_C);
            QCOMPARE(ok.messages, QStringList{"Please select the notes you want to copy."});
        }
    }
};

KANOLU_GUI_TEST_MAIN(EditorKeysTest)
#include "editor_keys_test.moc"
