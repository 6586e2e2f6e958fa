// The Select Tracks dialog as the editor's Selection menu asks it: in which
// tracks and rhythm sounds to select or deselect every note. (Which tracks
// are heard is tested with the editor's playback.)
#include "box_test_support.h"
#include "core/session_state.h"
#include "editor/frm_select_tracks.h"
#include "ui/wrapping_label.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Offers the tracks and rhythm slots given (1..9) with their names.
void offer(int16_t mode, std::initializer_list<int> items)
{
    // The titles checked below show 1 for selecting and 0 for deselecting. Both arrays are emptied
    // first, or slots left over from an earlier test would be offered again.
    trackDialogMode = mode;
    trackChosen.fill(false);
    trackInstNames.fill(QString());
    // Indexed by slot number, so entry 0 is only a filler: 1 to 3 are tracks, 4 to 9 rhythm
    // sounds.
    const std::array<const char *, 10> names{"",          "Acoustic Grand Piano",
                                             "Strings",   "Fretless Bass",
                                             "Bass Drum", "Snare Drum",
                                             "Hi-Hat",    "Crash",
                                             "Ride",      "Cowbell"};
    // trackChosen carries both question and answer: here it says what is offered, and after the
    // dialog closes chosen() reads the ticked slots from it.
    for (int i : items) {
        trackChosen[static_cast<size_t>(i)] = true;
        trackInstNames[static_cast<size_t>(i)] = QLatin1String(names[static_cast<size_t>(i)]);
    }
}

// Shows the dialog as its caller does; act runs once it is open.
void showDialog(const std::function<void(frmSelectTracks *)> &act)
{
    // Registered before exec(), which does not return until the dialog ends; act must therefore
    // close it.
    whenBoxOpens([act](QDialog *box) {
        auto *dialog = qobject_cast<frmSelectTracks *>(box);
        QVERIFY(dialog);
        act(dialog);
    });
    frmSelectTracks dialog;
    dialog.exec();
}

// Lists the slots in ascending order, so tests compare with sorted lists whatever order the boxes
// were ticked in.
std::vector<int> chosen()
{
    std::vector<int> items;
    for (int i = 1; i <= 9; ++i)
        if (trackChosen[static_cast<size_t>(i)])
            items.push_back(i);
    return items;
}

void key(QDialog *box, Qt::Key k)
{
    QTest::keyClick(keyTarget(box), k);
}

} // namespace

class SelectTracksTest : public QObject
{
    Q_OBJECT

private slots:
    void partsOfTheRhythmTrackFollowItsBox()
    {
        // Three rhythm sounds are offered, so the Rhythm box appears together with a box for each
        // part.
        offer(1, {1, 4, 5, 6});
        int height = 0;
        showDialog([&height](frmSelectTracks *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Kanolu Music: Selecting All Notes in Tracks"));
            QCOMPARE(d->lblHdg->text(),
                     QStringLiteral("You have chosen to select ALL the notes in certain tracks. Which tracks "
                                    "would you like to select all the notes in?"));
            QVERIFY(d->cmdCancel->isVisible());
            QCOMPARE(d->chkTrack[1]->text(), QStringLiteral("     elody (Acoustic Grand Piano)"));
            QVERIFY(d->chkTrack[2]->isHidden());
            QVERIFY(d->chkTrack[3]->isHidden());
            QCOMPARE(d->chkTrack[10]->text(),
                     QStringLiteral("     hythm (or you can choose parts of the rhythm track):"));
            QCOMPARE(d->chkTrack[5]->text(), QStringLiteral("      (Snare Drum)"));
            // Offered parts 4 to 6 show; 7 to 9 exist but stay hidden.
            for (int slot = 4; slot <= 9; ++slot)
                QCOMPARE(d->chkTrack[static_cast<size_t>(slot)]->isVisible(), slot <= 6);

            // R ticks all six parts, the hidden 7 to 9 included, since the whole rhythm track is
            // meant.
            key(d, Qt::Key_R);
            for (int slot = 4; slot <= 9; ++slot)
                QVERIFY(d->chkTrack[static_cast<size_t>(slot)]->isChecked());
            // Unticking the Rhythm box drops its parts with it.
            QTest::mouseClick(d->chkTrack[10], Qt::LeftButton);
            for (int slot = 4; slot <= 9; ++slot)
                QVERIFY(!d->chkTrack[static_cast<size_t>(slot)]->isChecked());

            // With everything in the rhythm track cleared, 2 ticks its second slot, 5, and M ticks
            // slot 1.
            key(d, Qt::Key_2);
            key(d, Qt::Key_M);
            key(d, Qt::Key_A); // not offered: nothing
            // Read while the dialog is still open, because O ends it and the dialog is destroyed
            // afterwards.
            height = d->height();
            key(d, Qt::Key_O);
        });
        // Slots 4 and 6 were offered but left unticked, so they must be gone from the answer.
        QCOMPARE(chosen(), (std::vector<int>{1, 5}));

        // Fewer boxes, a smaller window.
        offer(1, {1});
        int smaller = 0;
        showDialog([&smaller](frmSelectTracks *d) {
            QVERIFY(d->chkTrack[10]->isHidden());
            smaller = d->height();
            d->cmdOK->click();
        });
        QVERIFY(smaller < height);
    }

    void oneRhythmSoundIsTheWholeRhythmTrack()
    {
        // Slot 5 is the only rhythm sound, so there are no parts to choose between.
        offer(0, {1, 2, 5});
        showDialog([](frmSelectTracks *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Kanolu Music: Deselecting All Notes in Tracks"));
            QVERIFY(
                d->lblHdg->text().startsWith(QStringLiteral("You have chosen to deselect ALL the notes")));
            // The single sound's name moves into the Rhythm box's own caption, and the part boxes
            // are all hidden.
            QCOMPARE(d->chkTrack[10]->text(), QStringLiteral("     hythm (Snare Drum)"));
            for (int slot = 4; slot <= 9; ++slot)
                QVERIFY(d->chkTrack[static_cast<size_t>(slot)]->isHidden());
            key(d, Qt::Key_R);
            key(d, Qt::Key_Return);
        });
        // Only slot 5 was offered, yet ticking Rhythm answers with all of 4 to 9; tracks 1 and 2
        // were not ticked and drop out.
        QCOMPARE(chosen(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    }

    void cancelAnswersNothing_data()
    {
        QTest::addColumn<int>("how");
        // The number picks the branch in the test below, which Qt Test runs once for each row.
        QTest::newRow("button") << 0;
        QTest::newRow("C") << 1;
        QTest::newRow("Esc") << 2;
        // Enter presses the button that has the focus, not the default.
        QTest::newRow("Enter on Cancel") << 3;
    }

    void cancelAnswersNothing()
    {
        QFETCH(int, how);
        offer(1, {1, 2, 3, 4, 5});
        showDialog([how](frmSelectTracks *d) {
            // Boxes are ticked first, so that cancelling has choices to discard.
            key(d, Qt::Key_M);
            key(d, Qt::Key_B);
            key(d, Qt::Key_R);
            if (how == 0) {
                d->cmdCancel->click();
            } else if (how == 3) {
                // Without the focus on Cancel, Return would accept the ticks, as it does in the
                // rhythm test above.
                d->cmdCancel->setFocus();
                key(d, Qt::Key_Return);
            } else {
                key(d, how == 1 ? Qt::Key_C : Qt::Key_Escape);
            }
        });
        // offer() had set slots 1 to 5, so an empty list shows that cancelling clears the offer as
        // well as the ticks.
        QVERIFY(chosen().empty());
    }
};

QTEST_MAIN(SelectTracksTest)
#include "select_tracks_test.moc"
