// Which messages are notes and which settings, and where the readers of
// the track lists part ways: the file keeps every channel message, a
// playback from a point sends again only the settings that last, and the
// editor moves every setting but a program change with a track's notes.
#include "core/channel_messages.h"

#include <gtest/gtest.h>

using namespace kanolu;

TEST(ChannelMessages, EachReaderTakesItsPart)
{
    struct Case {
        const char *what;
        int status, data1;
        bool channel, note, setting, followsNotes, lasts;
    };
    const Case cases[] = {
        {"note-off", 0x80, 60, true, true, false, false, false},
        {"note-on", 0x9F, 60, true, true, false, false, false},
        {"key pressure", 0xA0, 60, true, false, true, true, false},
        {"sustain pedal", 0xB1, 64, true, false, true, true, true},
        {"controller 119", 0xB0, 119, true, false, true, true, true},
        {"all notes off", 0xB0, 123, true, false, true, true, false},
        {"program change", 0xC9, 5, true, false, true, false, true},
        {"channel pressure", 0xD0, 70, true, false, true, true, true},
        {"pitch bend", 0xEF, 0, true, false, true, true, true},
        {"system exclusive", 0xF0, 0, false, false, false, false, false},
        {"clock", 0xF8, 0, false, false, false, false, false},
        {"a data byte", 0x7F, 0, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isChannelMessage(c.status), c.channel) << c.what;
        EXPECT_EQ(isNoteMessage(c.status), c.note) << c.what;
        EXPECT_EQ(isSettingMessage(c.status), c.setting) << c.what;
        EXPECT_EQ(settingFollowsNotes(c.status), c.followsNotes) << c.what;
        EXPECT_EQ(lastingSettingKey(c.status, c.data1).has_value(), c.lasts) << c.what;
    }
    // A controller's value lasts per controller; a program, a bend or
    // channel pressure one per channel.
    EXPECT_EQ(lastingSettingKey(0xB1, 64), (std::pair{0xB1, 64}));
    EXPECT_EQ(lastingSettingKey(0xE2, 12), (std::pair{0xE2, -1}));
    EXPECT_NE(lastingSettingKey(0xB1, 64), lastingSettingKey(0xB1, 7));
}
