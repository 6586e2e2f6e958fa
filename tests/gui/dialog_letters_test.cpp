// Each dialog's boxed letters: the letter drawn on a button is the key that
// presses it, read by the dialog before whichever control has the focus.
#include "dialogs_test_support.h"
#include "editor/frm_add_delete_track.h"
#include "editor/frm_choose_rhythm_inst.h"
#include "editor/frm_line_up_notes.h"
#include "editor/frm_select_tracks.h"
#include "editor/frm_undo_redo.h"
#include "gui_test_support.h"
#include "core/tune_store.h"
#include "help/frm_welcome.h"
#include "ui/frm_my_msg_box.h"
#include "setup/frm_time_keep.h"
#include "ui/dialog_support.h"

#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// One row of the table. make builds a new dialog at each call, because the test needs two, one to
// click and one to send the key to; the caller owns what it returns.
struct LetterCase {
    const char *dialog;
    // Makes the dialog and names the button whose letter is pressed.
    std::function<std::pair<QDialog *, QPushButton *>()> make;
    const char *letter;
};

// Owner is a separate type so that a button declared in a base class fits too: frmTimeKeep is
// passed with SetupDialog's cmdCancel.
template <typename Dialog, typename Owner>
std::pair<QDialog *, QPushButton *> with(Dialog *d, QPushButton *Owner::*button)
{
    return {d, d->*button};
}

} // namespace

// Each row runs twice on fresh dialogs, first by a click and then by the letter, and the two must
// close the dialog with the same result.
class DialogLettersTest : public QObject
{
    Q_OBJECT

private slots:
    void letterPressesItsButton_data()
    {
        QTest::addColumn<int>("row");
        // The data row carries just the index into cases(); the test fetches the case itself, with
        // its maker function, from there.
        for (int i = 0; i < static_cast<int>(cases().size()); ++i)
            QTest::newRow(cases()[static_cast<size_t>(i)].dialog) << i;
    }

    void letterPressesItsButton()
    {
        QFETCH(int, row);
        const LetterCase &c = cases()[static_cast<size_t>(row)];
        // What a click on the button does...
        int clickedResult = -1;
        {
            const auto [made, button] = c.make();
            std::unique_ptr<QDialog> dialog(made);
            QVERIFY(showActive(dialog.get()));
            // The dialog is shown without a loop of its own, so the click closes it and returns,
            // and its result can still be read.
            button->click();
            QVERIFY(!dialog->isVisible());
            clickedResult = dialog->result();
        }
        // ...the letter drawn on it does, whichever control has the focus.
        const auto [made, button] = c.make();
        std::unique_ptr<QDialog> dialog(made);
        // Where no letter is reported for the button, the comparison is skipped, but the key is
        // still pressed.
        if (const QString drawn = accessLetter(button); !drawn.isEmpty())
            QCOMPARE(drawn, QString::fromLatin1(c.letter));
        QVERIFY(showActive(dialog.get()));
        // Qt's key codes for A to Z equal the capital letters' character codes, so the table's
        // letters must be capitals.
        pressKey(dialog.get(), Qt::Key(QChar::fromLatin1(c.letter[0]).unicode()));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), clickedResult);
    }

private:
    // Built at the first call and kept to the end of the run, so references to its rows stay
    // valid.
    static const std::vector<LetterCase> &cases()
    {
        static const std::vector<LetterCase> table = {
            {"rhythm sounds", [] { return with(new frmChooseRhythmInst, &frmChooseRhythmInst::cmdCancel); }, "C"},
            {"line up notes", [] { return with(new frmLineUpNotes, &frmLineUpNotes::cmdReturn); }, "R"},
            {"add or delete track", [] { return with(new frmAddDeleteTrack, &frmAddDeleteTrack::cmdCancel); }, "C"},
            {"select tracks", [] { return with(new frmSelectTracks, &frmSelectTracks::cmdCancel); }, "C"},
            {"undo several",
             [] {
                 // The dialog needs a function to call; this one returns an empty text, as the
                 // case is about Cancel alone.
                 auto *d = new frmUndoRedo(nullptr, 0, 0, [](long, QString &) { return QString(); });
                 return with(d, &frmUndoRedo::cmdCancel);
             },
             "C"},
            {"message box",
             [] {
                 auto *box = new frmMyMsgBox(QStringLiteral("Go on?"), msgYesNo, QStringLiteral("Kanolu Music"), {});
                 // The button is found by its answer code, not through a member, so the pair is
                 // made here without with.
                 return std::pair<QDialog *, QPushButton *>{box, box->button(msgNo)};
             },
             "N"},
            {"timekeeping set-up", [] { return with(new frmTimeKeep, &SetupDialog::cmdCancel); }, "C"},
            {"About",
             [] {
                 // Set inside the maker so that both dialogs of this case are built with it.
                 currentScreen = 1; // the About box, not the start-up welcome
                 return with(new frmWelcome, &frmWelcome::cmdOK);
             },
             "O"},
        };
        return table;
    }
};

KANOLU_GUI_TEST_MAIN(DialogLettersTest)
#include "dialog_letters_test.moc"
