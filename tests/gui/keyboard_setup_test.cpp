// The screen keyboard set-up, driven by its keys from the Display menu: the
// options it offers for the screen, the preview following each choice and
// answering the PC keys, what Finish stores and the main window rebuilds,
// and that any other way out leaves the keyboard as it was.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window/keyboard_keys.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "setup/frm_keyboard_setup.h"
#include "setup_dialogs_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// The tests fill this by position, as in {true, false, false, false, false, 0, 6}, so the order of
// the fields matters. An empty {} gives a shown keyboard with letters, medium keys and three
// octaves.
struct Options {
    bool show = true;
    bool letters = true;
    bool white = false;
    bool black = false;
    bool octaveLine = false;
    // 0 is small, 1 medium and 2 large, the same order as optKeySize and the width tables.
    int16_t size = 1;
    // From 1 to 6. A keyboard of n octaves has 12 * n + 1 keys, so 3 means 37.
    int16_t octaves = 3;
};

// Sets the globals and empties the stored section, so whatever storedSetting finds later was
// written by the dialog. The main keyboard is not redrawn; a test that needs it to match calls
// buildKeyboard as well.
void setOptions(const Options &o)
{
    showKeyboard = o.show;
    showKeyboardShortcuts = o.letters;
    showWhiteNoteValues = o.white;
    showBlackNoteValues = o.black;
    showOctaveChange = o.octaveLine;
    keySize = o.size;
    numberOfOctaves = o.octaves;
    deleteSetting(userSettingsSection());
}

} // namespace

// Opens the set-up from the menu of one main window that all the tests share, works it by keys and
// looks at three places afterwards: the stored settings, the globals and the main keyboard. As the
// window and the globals carry over, a test begins with setOptions. Choices reach the globals
// while the dialog is still open, so leaving without Finish has to put them back.
class KeyboardSetupTest : public SetupDialogTestBase
{
    Q_OBJECT

    void withDialog(const std::function<void(frmKeyboardSetup &)> &act)
    {
        // act runs while the dialog is open and has to end with a key that closes it: Return or F
        // to finish, C or Escape to leave.
        openFromMenu(w->mnuDisplayKeyboard, act);
    }

    // Returns 0 when none of the six is checked. Index 0 of optOctave is not used, so the index is
    // the number of octaves.
    static int checkedOctaves(frmKeyboardSetup &d)
    {
        for (int i = 1; i <= 6; ++i)
            if (d.optOctave[static_cast<size_t>(i)]->isChecked())
                return i;
        return 0;
    }

private slots:
    void initTestCase()
    {
        // The offscreen screen is 12000 twips wide.
        QCOMPARE(screenWidthTwips(), 12000.0);
        buildMainWindow([] {
            setOptions({});
            // Small, medium, large, in twips. With seven white keys to the octave and one to
            // close, three octaves of medium keys need 22 * 450 = 9900 and fit in 12000, while
            // four need 29 * 450 = 13050. Large keys stop at two octaves, since 22 * 555 = 12210.
            // Small ones reach six: 43 * 255 = 10965.
            minKeyWidths = {255, 450, 555};
            startKeyWidths = {315, 525, 645};
        });
        openMidiPorts(0, 1);
        // Each test opens the dialog through this menu entry, so it has to be enabled from the
        // start.
        QVERIFY(w->mnuDisplayKeyboard->isEnabled());
    }

    void cleanupTestCase() { closeMainWindow(); }

    // Keys and focus go to the active window, so the main window is made active again before each
    // test.
    void init() { activateMainWindow(); }

    void opensOnTheStoredChoicesWithThePreview()
    {
        setOptions({true, true, true, true, false, 1, 3});
        withDialog([&](frmKeyboardSetup &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kanolu Music: Screen Keyboard Setup"));
            QCOMPARE(helpTopic, int16_t(620));
            QVERIFY(d.optShowKeyboard->isChecked());
            QVERIFY(d.fraPreview->isVisible());
            QVERIFY(d.cmdNext->isVisible() && !d.cmdFinish->isVisible());
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.cmdNext));
            // The preview's keys are the main keyboard's 19 to 23.
            QCOMPARE(d.key[0]->width(), w->key[19]->width());
            // The line breaks push the letter down to the lower part of the key. The five preview
            // keys answer to Q, 2, W, 3 and E.
            QCOMPARE(d.key[0]->caption(), QStringLiteral("\r\r\r\rQ"));
            QCOMPARE(d.key[4]->caption(), QStringLiteral("\r\r\r\rE"));
            QVERIFY(d.fraNoteValues->isVisible());
            // Key 19 lies an octave and seven semitones above key 0, a C, so the first preview key
            // is a G and the next its sharp.
            QCOMPARE(d.lblNoteValue[0]->text(), QStringLiteral("G"));
            QCOMPARE(d.lblNoteValue[1]->text(), QStringLiteral("G#\nAb"));
            QVERIFY(!d.fraOctaveChange->isVisible());

            key(d, Qt::Key_N);
            QCOMPARE(d.page(), 2);
            QCOMPARE(helpTopic, int16_t(621));
            // Stored names tick More Keyboard Options: its prompt is gone.
            QVERIFY(d.chkExtras->isChecked());
            QVERIFY(!d.fraExpUser->isVisible() && d.fraMoreKeyboardOpts->isVisible());
            // The same letter means different things on different pages. Here O, S, W and K switch
            // the octave line, the sharp and flat names, the white names and the PC letters; on
            // page 1 S is Show, on page 3 it is Small.
            key(d, Qt::Key_O);
            QVERIFY(d.fraOctaveChange->isVisible());
            key(d, Qt::Key_S);
            QVERIFY(!d.lblNoteValue[1]->isVisible());
            key(d, Qt::Key_W);
            QVERIFY(!d.fraNoteValues->isVisible());
            QVERIFY(!d.chkShowBlackNoteValues->isVisible());
            key(d, Qt::Key_K);
            QCOMPARE(d.key[0]->caption(), QString());
            key(d, Qt::Key_N);
            QCOMPARE(d.page(), 3);
            QVERIFY(d.cmdFinish->isVisible());
            key(d, Qt::Key_Return);
        });
        // The keys pressed above give these values: O turned the octave line on, S, W and K turned
        // their options off, and size and octaves were left alone.
        QCOMPARE(storedSetting(keys::showKeyboard), QStringLiteral("1"));
        QCOMPARE(storedSetting(keys::showKeyboardShortcuts), QStringLiteral("0"));
        QCOMPARE(storedSetting(keys::showWhiteNoteValues), QStringLiteral("0"));
        QCOMPARE(storedSetting(keys::showBlackNoteValues), QStringLiteral("0"));
        QCOMPARE(storedSetting(keys::showOctaveChange), QStringLiteral("1"));
        QCOMPARE(storedSetting(keys::keySize), QStringLiteral("1"));
        QCOMPARE(storedSetting(keys::numberOfOctaves), QStringLiteral("3"));
        QCOMPARE(w->key[0]->caption(), QString());
        QVERIFY(w->fraOctaveChange->isVisibleTo(w.get()));
    }

    void pageTwoLettersActOnlyOnWhatIsOnScreen()
    {
        setOptions({true, false, false, false, false, 1, 3});
        withDialog([&](frmKeyboardSetup &d) {
            key(d, Qt::Key_N);
            QVERIFY(!d.chkExtras->isChecked());
            // None of these may act. S, W and O belong to boxes hidden until More Keyboard Options
            // is ticked, H to page 1 and L to page 3.
            keys(d, {Qt::Key_S, Qt::Key_W, Qt::Key_O, Qt::Key_H, Qt::Key_L});
            QVERIFY(!d.chkShowBlackNoteValues->isChecked() && !d.chkShowWhiteNoteValues->isChecked());
            QVERIFY(!d.chkOctaveChange->isChecked() && d.optShowKeyboard->isChecked());
            QVERIFY(!d.optKeySize[2]->isChecked());
            QTest::mouseClick(d.accessPicture(d.chkExtras), Qt::LeftButton);
            QVERIFY(d.chkExtras->isChecked());
            QVERIFY(d.fraMoreKeyboardOpts->isVisible());
            // W has to come first: the sharp and flat box is on screen only while the white names
            // are ticked.
            keys(d, {Qt::Key_W, Qt::Key_S});
            QVERIFY(d.chkShowWhiteNoteValues->isChecked() && d.chkShowBlackNoteValues->isChecked());
            // Unticked white names hide the sharp/flat box, which then
            // counts for nothing.
            key(d, Qt::Key_W);
            keys(d, {Qt::Key_N, Qt::Key_F});
        });
        QCOMPARE(storedSetting(keys::showBlackNoteValues), QStringLiteral("0"));
        QVERIFY(!showBlackNoteValues);
    }

    void theOptionsOfferedFollowTheScreenAndLabels()
    {
        setOptions({true, false, false, false, false, 0, 6});
        withDialog([&](frmKeyboardSetup &d) {
            keys(d, {Qt::Key_N, Qt::Key_N});
            // 12000 twips: six octaves of small keys, 270 twips wide.
            QVERIFY(d.optKeySize[0]->isVisible() && d.optKeySize[0]->isChecked());
            QCOMPARE(d.MaxOctaves(), int16_t(6));
            // Six octaves have 43 white keys, and 43 * 270 = 11610 still fits in the 12000 twips.
            QCOMPARE(d.key[0]->width(), twipsToPixelsX(270));
            QCOMPARE(d.key[0]->height(), twipsToPixelsY(1260));
            key(d, Qt::Key_M);
            // The global follows the choice at once, before Finish. Six octaves do not fit with
            // medium keys, so the number drops to three, the most that does.
            QCOMPARE(keySize, int16_t(1));
            QCOMPARE(checkedOctaves(d), 3);
            QCOMPARE(numberOfOctaves, int16_t(3));
            QVERIFY(!d.optOctave[4]->isVisible());
            key(d, Qt::Key_L);
            QCOMPARE(numberOfOctaves, int16_t(2));
            QVERIFY(!d.optOctave[3]->isVisible());
            key(d, Qt::Key_3); // not offered with large keys
            QCOMPARE(numberOfOctaves, int16_t(2));
            key(d, Qt::Key_S);
            // The digit is the first one of the number of keys, not the octaves: 7 stands for 73
            // keys, which is six octaves, and 2 for 25 keys, which is two.
            key(d, Qt::Key_7);
            QCOMPARE(numberOfOctaves, int16_t(6));
            // Letters on: no small keys, three octaves at most.
            key(d, Qt::Key_B);
            // Back on page 2, K turns the letters on. That alone must move the size from small to
            // medium and the octaves from six to three, though page 3 is not showing.
            key(d, Qt::Key_K);
            QCOMPARE(keySize, int16_t(1));
            QCOMPARE(numberOfOctaves, int16_t(3));
            key(d, Qt::Key_N);
            QVERIFY(!d.optKeySize[0]->isVisible());
            QVERIFY(d.optOctave[3]->isVisible() && !d.optOctave[4]->isVisible());
            key(d, Qt::Key_Escape);
        });
    }

    // 13, 25, 37, 49, 61 and 73 keys: the boxed first digit stands against
    // the second as the digits of one number do, closer than a blank.
    void eachNumberOfKeysReadsAsOneNumber()
    {
        setOptions({true, false, false, false, false, 0, 6});
        withDialog([&](frmKeyboardSetup &d) {
            keys(d, {Qt::Key_N, Qt::Key_N});
            QWidget *page = d.fraNoOfKeys;
            // The page is drawn into an image so that the gap can be measured on real pixels. The
            // bottom right corner is taken as the background, so it has to stay empty.
            QImage image(page->size(), QImage::Format_ARGB32);
            page->render(&image);
            const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
            // True when column x has at least one pixel within the band's rows that differs from
            // the background.
            const auto inkAt = [&](int x, const QRect &band) {
                for (int y = band.top(); y <= band.bottom(); ++y)
                    if (image.pixel(x, y) != background)
                        return true;
                return false;
            };
            for (size_t i = 1; i <= 6; ++i) {
                QRadioButton *option = d.optOctave[i];
                const QRect box = d.accessPicture(option)->geometry();
                QVERIFY(option->isVisible());
                // The box may have blank columns inside its right edge. Stepping left to its last
                // inked column makes them count as part of the gap the eye sees.
                int boxRight = box.right();
                while (boxRight > box.left() && !inkAt(boxRight, box))
                    --boxRight;
                // Counts blank columns from there to the first ink of the second digit. The limit
                // is the width of a space in the option's own font, so it follows the font size.
                int blank = 0;
                for (int x = boxRight + 1; x < image.width() && !inkAt(x, box); ++x)
                    ++blank;
                QVERIFY2(blank < option->fontMetrics().horizontalAdvance(u' '),
                         qPrintable(QStringLiteral("%1 keys: %2 blank columns").arg(12 * i + 1).arg(blank)));
            }
            key(d, Qt::Key_Escape);
        });
    }

    void cancelKeepsTheKeyboardInForce()
    {
        setOptions({true, true, false, false, true, 1, 3});
        // setOptions changed only the globals, so the main keyboard is rebuilt to match before it
        // is played on.
        w->buildKeyboard();
        // An octave shift the user chose stays through a cancelled set-up.
        activateMainWindow();
        // This key takes the typed keys for the whole screen keyboard, so it needs the focus
        // before + can shift the octave.
        w->key[255]->setFocus();
        QTest::keyClick(w->key[255], '+');
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal +1 octave)"));
        withDialog([&](frmKeyboardSetup &d) {
            // Goes to page 3, picks large keys and 25 keys, then cancels. Both choices had already
            // reached the globals, so the checks below show that they were taken back.
            keys(d, {Qt::Key_N, Qt::Key_N, Qt::Key_L, Qt::Key_2, Qt::Key_C});
        });
        QCOMPARE(keySize, int16_t(1));
        QCOMPARE(numberOfOctaves, int16_t(3));
        // setOptions emptied the section, so this proves that the cancelled dialog stored nothing.
        QCOMPARE(storedSetting(keys::keySize), QStringLiteral("<none>"));
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal +1 octave)"));
        // Three octaves are keys 0 to 36, so the last one must still be there.
        QVERIFY(w->key[36]->isVisibleTo(w.get()));
    }

    void finishRebuildsTheKeyboardThatStillPlaysTheRightNotes()
    {
        setOptions({true, true, false, false, false, 1, 3});
        w->buildKeyboard();
        withDialog([&](frmKeyboardSetup &d) {
            keys(d, {Qt::Key_N, Qt::Key_N, Qt::Key_L, Qt::Key_2, Qt::Key_F});
        });
        QCOMPARE(keySize, int16_t(2));
        QCOMPARE(numberOfOctaves, int16_t(2));
        QCOMPARE(storedSetting(keys::keySize), QStringLiteral("2"));
        QCOMPARE(storedSetting(keys::numberOfOctaves), QStringLiteral("2"));
        // Two octaves are 25 keys, 0 to 24, so the keyboard has to end exactly between these two.
        QVERIFY(w->key[24]->isVisibleTo(w.get()));
        QVERIFY(!w->key[25]->isVisibleTo(w.get()));
        QCOMPARE(w->key[0]->width(), twipsToPixelsX(w->whiteKeyWidth));
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal)"));
        // Q plays key 19: note 48 + 19.
        activateMainWindow();
        w->key[255]->setFocus();
        capture->clearMessages();
        QTest::keyPress(w->key[255], Qt::Key_Q);
        QTest::keyRelease(w->key[255], Qt::Key_Q);
        // Collects the notes that begin: three bytes, a note-on status on whichever channel, and a
        // velocity above 0, because velocity 0 is a release. Exactly one is expected.
        QList<int> notes;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && (uchar(m.bytes[0]) & 0xF0) == 0x90 && uchar(m.bytes[2]) > 0)
                notes << uchar(m.bytes[1]);
        QCOMPARE(notes, QList<int>{67});
    }

    void hideAndFinishStoresTheDefaults()
    {
        setOptions({true, true, true, false, true, 2, 2});
        withDialog([&](frmKeyboardSetup &d) {
            // Hide needs no further pages, so Finish appears on page 1 and Return uses it.
            key(d, Qt::Key_H);
            QVERIFY(!d.fraPreview->isVisible());
            QVERIFY(d.cmdFinish->isVisible());
            key(d, Qt::Key_Return);
        });
        // The options set above were large keys, two octaves and white names. Finishing with Hide
        // stores medium, three and off in their place, not the values the dialog opened with.
        QCOMPARE(storedSetting(keys::showKeyboard), QStringLiteral("0"));
        QCOMPARE(storedSetting(keys::keySize), QStringLiteral("1"));
        QCOMPARE(storedSetting(keys::numberOfOctaves), QStringLiteral("3"));
        QCOMPARE(storedSetting(keys::showWhiteNoteValues), QStringLiteral("0"));
        QVERIFY(!w->fraKeyboard->isVisibleTo(w.get()));
        QVERIFY(!w->lblFKey[3]->isVisibleTo(w.get()));
        // Opened again, Hide is chosen and no preview shows.
        withDialog([&](frmKeyboardSetup &d) {
            QVERIFY(d.optHideKeyboard->isChecked());
            QVERIFY(!d.fraPreview->isVisible());
            QVERIFY(d.cmdFinish->isVisible());
            // Show brings the preview back within the same dialog, and C then leaves the stored
            // Hide as it is.
            key(d, Qt::Key_S);
            QVERIFY(d.fraPreview->isVisible());
            key(d, Qt::Key_C);
        });
    }

    void thePreviewKeysGoDownUnderThePcKeysAndTheMouse()
    {
        setOptions({true, true, false, false, false, 1, 3});
        withDialog([&](frmKeyboardSetup &d) {
            QTest::mousePress(d.key[2], Qt::LeftButton);
            QCOMPARE(d.key[2]->value(), 1);
            // Clicking a preview key must leave the focus on focusKey, so that the PC keys go on
            // working after the mouse was used.
            QCOMPARE(d.focusWidget(), d.focusKey);
            QTest::mouseRelease(d.key[2], Qt::LeftButton);
            QCOMPARE(d.key[2]->value(), 0);
            QCOMPARE(d.focusWidget(), d.focusKey);
            // The letters are the white keys and the digits the black ones between them, so the
            // five run in semitones from G to B.
            const std::initializer_list<std::pair<Qt::Key, int>> presses{
                {Qt::Key_Q, 0}, {Qt::Key_2, 1}, {Qt::Key_W, 2}, {Qt::Key_3, 3}, {Qt::Key_E, 4}};
            for (const auto &[k, index] : presses) {
                QTest::keyPress(keyTarget(&d), k);
                QCOMPARE(d.key[static_cast<size_t>(index)]->value(), 1);
                QTest::keyRelease(keyTarget(&d), k);
                QCOMPARE(d.key[static_cast<size_t>(index)]->value(), 0);
            }
            // X belongs to no preview key and to no choice on this page, so no key may go down and
            // the page must stay the first.
            QTest::keyPress(keyTarget(&d), Qt::Key_X);
            for (auto *k : d.key)
                QCOMPARE(k->value(), 0);
            QTest::keyRelease(keyTarget(&d), Qt::Key_X);
            QCOMPARE(d.page(), 1);
            key(d, Qt::Key_C);
        });
    }
};

// As the Q_OBJECT class lives in this source file, its moc output is included after it.
KANOLU_GUI_TEST_MAIN(KeyboardSetupTest)
#include "keyboard_setup_test.moc"
