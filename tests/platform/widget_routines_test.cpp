/*
 * Checks the helpers that stand between the widgets, the option variables and the settings store.
 * List entries carry a text and a number under Qt::UserRole, and the tests follow that pair
 * through copying, sorting and filling from the settings. The option tests set the global
 * variables, call a writer and read the stored text back. The store and those globals are shared
 * by the whole process, so the tests that write settings delete their sections when they finish.
 */
#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "platform/settings_store.h"
#include "platform/settings_writers.h"
#include "platform/widget_routines.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

QStringList texts(const QListWidget &list)
{
    QStringList t;
    for (int i = 0; i < list.count(); ++i)
        t << list.item(i)->text();
    return t;
}

} // namespace

TEST(ScrollSteps, StayInsideTheRange)
{
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 100);
    bar.setSingleStep(10);
    bar.setValue(95);
    // 95 + 10 would be 105, so the step stops at the maximum. A full step down from the same value
    // fits and gives 85.
    hScrollStepUp(bar);
    EXPECT_EQ(bar.value(), 100);
    bar.setValue(95);
    hScrollStepDown(bar);
    EXPECT_EQ(bar.value(), 85);
    bar.setValue(3);
    // 3 - 10 would be -7, so the bar stops at 0.
    vScrollStepDown(bar);
    EXPECT_EQ(bar.value(), 0);
    bar.setValue(50);
    vScrollStepUp(bar);
    EXPECT_EQ(bar.value(), 60);

    // Near the ends of the 16-bit range the step never overflows.
    bar.setRange(-32768, 32767);
    // A step of 10 from here would reach 32770, beyond what 16 bits hold; the bar must stop at
    // 32767 and not wrap round. Likewise -32760 - 10 stops at -32768.
    bar.setValue(32760);
    hScrollStepUp(bar);
    EXPECT_EQ(bar.value(), 32767);
    bar.setValue(-32760);
    hScrollStepDown(bar);
    EXPECT_EQ(bar.value(), -32768);
}

TEST(CopyListItems, KeepsTextAndNumberInOrder)
{
    QComboBox topics;
    topics.addItem("Recording a tune", 210);
    topics.addItem("Adding a track", 230);
    topics.addItem("Backing rhythms", 120);

    QListWidget list;
    // An entry already in the target shows that copying replaces the contents and doesn't append
    // to them.
    list.addItem("stale entry");
    copyListItems(topics, list);
    ASSERT_EQ(texts(list), (QStringList{"Recording a tune", "Adding a track", "Backing rhythms"}));
    // QComboBox keeps the second argument of addItem under Qt::UserRole, so the number is read by
    // the same role in both widgets.
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), 230);

    QComboBox back;
    back.addItem("stale", 1);
    copyListItems(list, back);
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(back.itemText(2), "Backing rhythms");
    EXPECT_EQ(back.itemData(2).toInt(), 120);

    // A sorted target places each entry elsewhere, with its own number.
    QListWidget sorted;
    // With sorting on, an entry may not stay at the row where it was inserted. "Recording a tune"
    // is copied first but ends in row 2, and its 210 must go with it.
    sorted.setSortingEnabled(true);
    copyListItems(topics, sorted);
    ASSERT_EQ(texts(sorted), (QStringList{"Adding a track", "Backing rhythms", "Recording a tune"}));
    EXPECT_EQ(sorted.item(0)->data(Qt::UserRole).toInt(), 230);
    EXPECT_EQ(sorted.item(1)->data(Qt::UserRole).toInt(), 120);
    EXPECT_EQ(sorted.item(2)->data(Qt::UserRole).toInt(), 210);

    QComboBox copy;
    copyListItems(back, copy);
    EXPECT_EQ(copy.itemData(0).toInt(), 210);

    // Copying onto itself keeps the entries; an empty source empties the target.
    copyListItems(list, list);
    // Source and target are the same widget here, so clearing the target before reading the source
    // would leave 0.
    EXPECT_EQ(list.count(), 3);
    QListWidget empty;
    copyListItems(empty, list);
    EXPECT_EQ(list.count(), 0);
}

TEST(UserList, FilledFromTheSettingsWithNumbers)
{
    deleteSetting(keys::usersSection);
    QListWidget lstUserNames;
    lstUserNames.addItem("left over");
    // The return value is the lowest unused user number, not the count: 1 with no users, 3 when 1,
    // 2 and 4 are taken, and 12 after 1 to 11.
    EXPECT_EQ(fillUserNames(lstUserNames), 1);
    EXPECT_EQ(lstUserNames.count(), 0);

    saveSetting(keys::usersSection, "1", "Anna");
    saveSetting(keys::usersSection, "2", "Ben");
    saveSetting(keys::usersSection, "4", "Dora");
    EXPECT_EQ(fillUserNames(lstUserNames), 3);
    ASSERT_EQ(lstUserNames.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const int number = lstUserNames.item(i)->data(Qt::UserRole).toInt();
        // The number kept with each name must be the key it is stored under, also after the gap at
        // 3.
        EXPECT_EQ(getSetting(keys::usersSection, QString::number(number)), lstUserNames.item(i)->text());
    }
    // Names are compared without regard to case.
    EXPECT_TRUE(userNameExists("dora", lstUserNames));

    // Listed as they were created, not in the settings file's text order.
    for (int n = 3; n <= 11; ++n)
        saveSetting(keys::usersSection, QString::number(n), QStringLiteral("User %1").arg(n));
    // Sorted as text, the keys would run 1, 10, 11, 2. Number 4 was overwritten above, so Dora is
    // gone.
    EXPECT_EQ(fillUserNames(lstUserNames), 12);
    ASSERT_EQ(lstUserNames.count(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(lstUserNames.item(i)->data(Qt::UserRole).toInt(), i + 1);
    // General User isn't among the 11 entries, yet the name counts as taken.
    EXPECT_TRUE(userNameExists("General USER", lstUserNames));
    EXPECT_FALSE(userNameExists("Cleo", lstUserNames));
    deleteSetting(keys::usersSection);
}

TEST(SettingsWriters, WriteTheOptionsAsFlagsAndNumbers)
{
    settingsUser = "5";
    const QString section = keys::userSection("5");
    showKeyboard = true;
    numberOfOctaves = 4;
    showKeyboardShortcuts = false;
    showWhiteNoteValues = true;
    showBlackNoteValues = false;
    keySize = 2;
    showOctaveChange = true;
    ASSERT_TRUE(saveKeyboardSettings(section));
    const auto written = getAllSettings(section);
    // The exact count shows that the writer stores these seven values and nothing else.
    ASSERT_EQ(written.size(), 7u);
    EXPECT_EQ(getSetting(section, "ShowKeyboard"), "1");
    EXPECT_EQ(getSetting(section, "NumberOfOctaves"), "4");
    EXPECT_EQ(getSetting(section, "ShowKeyboardShortcuts"), "0");
    EXPECT_EQ(getSetting(section, "ShowWhiteNoteValues"), "1");
    EXPECT_EQ(getSetting(section, "ShowBlackNoteValues"), "0");
    EXPECT_EQ(getSetting(section, "KeySize"), "2");
    EXPECT_EQ(getSetting(section, "ShowOctaveChange"), "1");

    showRecordingButtons = true;
    enablePlaySpeedChange = false;
    showPlayProgress = true;
    showTimeKeepButtons = true;
    ASSERT_TRUE(saveRecordingSettings());
    ASSERT_TRUE(saveTimeKeepSetting());
    EXPECT_EQ(getSetting(section, "ShowRecordingButtons"), "1");
    EXPECT_EQ(getSetting(section, "EnablePlaySpeedChange"), "0");
    EXPECT_EQ(getSetting(section, "ShowPlayProgress"), "1");
    EXPECT_EQ(getSetting(section, "ShowTimeKeepButtons"), "1");
    // Seven keyboard values, three for recording and one for timekeeping.
    EXPECT_EQ(getAllSettings(section).size(), 11u);

    // The recording and timekeeping writers follow the current user.
    settingsUser = "General User";
    showTimeKeepButtons = false;
    ASSERT_TRUE(saveTimeKeepSetting());
    EXPECT_EQ(getSetting("SettingsGeneral User", "ShowTimeKeepButtons"), "0");
    // User 5 keeps the earlier value, as the last write went to General User's section.
    EXPECT_EQ(getSetting(section, "ShowTimeKeepButtons"), "1");

    deleteSetting(section);
    deleteSetting("SettingsGeneral User");
    // settingsUser outlives the test, so it is emptied for those that run later.
    settingsUser.clear();
}
