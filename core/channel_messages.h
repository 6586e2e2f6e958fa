#pragma once
// The kinds of channel message a track list holds, told apart in one
// place: notes, and the settings that change how a channel sounds. Each
// reader of the lists takes the part it needs, and where readers part ways
// the difference has a name of its own here.
#include <optional>
#include <utility>

namespace kanolu
{

// A channel message (status 0x80..0xEF): a note or a setting. A tune file
// carries every one of them in its place, so the reader keeps each and the
// writer writes each; meta events and system messages have no place in a
// track list.
constexpr bool isChannelMessage(int status)
{
    return status >= 0x80 && status <= 0xEF;
}

// A note-off or a note-on.
constexpr bool isNoteMessage(int status)
{
    return status >= 0x80 && status <= 0x9F;
}

// A setting message: a channel message that strikes or releases no note
// but sets something on its channel - key pressure, a controller, a
// program, channel pressure or a pitch bend.
constexpr bool isSettingMessage(int status)
{
    return status >= 0xA0 && status <= 0xEF;
}

constexpr bool isProgramChange(int status)
{
    return status >= 0xC0 && status <= 0xCF;
}

// The settings that go with a track's notes when the note editor moves
// them to another channel (a melodic track given the drum kit): all but a
// program change, which on the new channel would change another sound.
constexpr bool settingFollowsNotes(int status)
{
    return isSettingMessage(status) && !isProgramChange(status);
}

// The settings that stay in force until another of their kind replaces
// them, keyed by what they set (the status, and a controller's number):
// what a playback started part way through the tune sends first. Key
// pressure belongs to the one note it presses, and controllers 120 to 127
// are the channel mode messages, which act once: neither is sent again.
inline std::optional<std::pair<int, int>> lastingSettingKey(int status, int data1)
{
    if (!isSettingMessage(status))
        return std::nullopt;
    switch (status & 0xF0) {
    case 0xB0:
        if (data1 < 0 || data1 > 119)
            return std::nullopt;
        return std::pair{status, data1};
    case 0xC0:
    case 0xD0:
    case 0xE0:
        return std::pair{status, -1};
    default:
        return std::nullopt;
    }
}

} // namespace kanolu
