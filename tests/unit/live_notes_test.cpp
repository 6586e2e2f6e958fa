// Live notes from the keys and the MIDI keyboard, and the opening of the
// MIDI devices.
#include "live_midi_fixture.h"

#include "core/builtin_tables.h"

namespace kanolu::test
{
namespace
{

using LiveNotesTest = LiveMidiTest;

// The note sent is the offset plus 48, and the offset is 12 per octave of shift plus the key's
// semitone. Shift 4 with key 31 gives 48 + 31 + 48 = 127, the highest MIDI note; key 32 gives 128
// and is dropped, as is -1 at the lower end.
TEST_F(LiveNotesTest, KeyNoteIsShiftedByOctavesAndSentOnTheCurrentChannel)
{
    openOutput();
    buildTables();
    curTrack = 3;
    curChannel = 2;
    struct Case {
        int octaveShift;
        int semitone;
        int note; // -1: nothing is sent
    };
    const Case cases[] = {
        {0, 0, 48}, {0, 36, 84}, {2, 7, 79}, {-4, 0, 0}, {4, 31, 127}, {4, 32, -1}, {-4, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "shift " << c.octaveShift << " key " << c.semitone);
        capture->clearMessages();
        const auto offset = static_cast<int16_t>(12 * c.octaveShift + c.semitone);
        noteOn(offset, curChannel, keyVelocity[static_cast<size_t>(curTrack)]);
        if (c.note < 0) {
            EXPECT_TRUE(sent().empty());
            // A note out of range must not leave a mark either. Comparing the whole table works
            // because each earlier case released its note.
            EXPECT_EQ(heldNotes, HeldNoteMarks{});
            continue;
        }
        // 0x92 is a note-on for channel 2, counted from 0; 99 is the velocity keyVelocity holds
        // for track 3.
        ASSERT_EQ(sent(), (std::vector<QByteArray>{bytes({0x92, c.note, 99})}));
        // The marks are indexed by the MIDI note sent, not by the key offset, and then by channel.
        EXPECT_EQ(heldNotes[static_cast<size_t>(c.note)][2], 1);
        noteOff(offset, curChannel);
        // noteOff() releases with a note-on of velocity 0, not with a 0x80 status.
        EXPECT_EQ(sent().back(), bytes({0x92, c.note, 0}));
        EXPECT_EQ(heldNotes[static_cast<size_t>(c.note)][2], 0);
    }
}

// A held mark belongs to one note on one channel. A note-on that finds its mark set is dropped,
// and a release clears the mark, so the next note-on sounds again.
TEST_F(LiveNotesTest, RepeatedNoteOnOfAHeldNoteIsDroppedItsReleaseIsNot)
{
    openOutput();
    noteOn(12, 0, 99);
    noteOn(12, 0, 99); // a key held down repeats
    noteOn(12, 1, 99); // the same note on another channel is another note
    noteOff(12, 0);
    noteOn(12, 0, 99);
    // This call takes the MIDI note itself, 60, where noteOn() takes the offset 12. Its status and
    // velocity go out unchanged, and the note-on after it gets through only because the mark was
    // cleared.
    sendNoteMessage(0x80, 60, 64); // a note-off status releases as well
    noteOn(12, 0, 99);
    EXPECT_EQ(sent(),
              (std::vector<QByteArray>{bytes({0x90, 60, 99}), bytes({0x91, 60, 99}), bytes({0x90, 60, 0}),
                                       bytes({0x90, 60, 99}), bytes({0x80, 60, 64}), bytes({0x90, 60, 99})}));
}

TEST_F(LiveNotesTest, ResetAndSilencingClearTheHeldMarks)
{
    openOutput();
    noteOn(0, 0, 99);
    noteOn(5, 9, 99);
    // The release of these notes gets lost: the output is reset meanwhile.
    resetMidiOutput();
    EXPECT_EQ(MIDIOutput1().outputState(), 0);
    EXPECT_EQ(heldNotes, HeldNoteMarks{});
    // Device -1 is the one behind output port 1, which openOutput() opened before the reset.
    openMidiOutputDevice(-1);
    capture->clearMessages();
    noteOn(0, 0, 99);
    // With a mark left over from before the reset, this note-on would be dropped as a repeat and
    // the key would stay silent.
    EXPECT_EQ(sent(), (std::vector<QByteArray>{bytes({0x90, 48, 99})}));

    capture->clearMessages();
    allNotesOff();
    const std::vector<QByteArray> silenced = sent();
    // 16 channels times 128 notes make 2048 messages. They are sent whether or not a note is
    // marked as held, running from channel 0, note 0 to channel 15, note 127.
    ASSERT_EQ(silenced.size(), 2048u);
    EXPECT_EQ(silenced.front(), bytes({0x90, 0, 0}));
    EXPECT_EQ(silenced.back(), bytes({0x9F, 127, 0}));
    EXPECT_EQ(heldNotes, HeldNoteMarks{});
}

TEST_F(LiveNotesTest, ResetStopsQueuedPlaybackAndClosesTheOutput)
{
    openOutput();
    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.queueMessage(0, 0, 0x90, 60, 100);
    out.queueMessage(5000, 0, 0x80, 60, 0);
    out.startQueue();
    // Moves playback past the message at time 0 but well short of the one at 5000, so the reset
    // comes while a release is still queued.
    capture->advanceBy(100);
    ASSERT_EQ(sent(), (std::vector<QByteArray>{bytes({0x90, 60, 100})}));
    // State 2 means the queue is playing; 1 is open and 0 is closed.
    ASSERT_EQ(out.outputState(), 2);
    resetMidiOutput();
    EXPECT_EQ(out.outputState(), 0);
    // One note-on from the queue plus the 2048 releases of the reset. The queued 0x80 message is
    // not among them.
    EXPECT_EQ(sent().size(), 1u + 2048u);
    capture->clearMessages();
    openMidiOutputDevice(-1);
    // Goes well beyond time 5000: the old queue must not resume on the reopened output.
    capture->advanceBy(10000);
    EXPECT_TRUE(sent().empty());
}

// Program numbers count from 1 here and from 0 on the wire, so 25 is sent as 24. The two bank
// select messages, controllers 0 and 32, have to come before the program change, because a bank
// takes effect with the next program change.
TEST_F(LiveNotesTest, ProgramChangeIsBankSelectThenProgramAtOnceOrQueued)
{
    openOutput();
    sendProgramChange(2, 25, programChangeNow);
    EXPECT_EQ(sent(),
              (std::vector<QByteArray>{bytes({0xB2, 0, 0}), bytes({0xB2, 32, 0}), bytes({0xC2, 24})}));

    capture->clearMessages();
    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.setMessageTime(0);
    sendProgramChange(9, 1, programChangeQueued);
    // Queued messages wait for startQueue(), so all three are counted in the queue while the
    // output has received nothing.
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(out.queuedMessageCount(), 3);
    out.prepareQueue();

    closeMidiOutput();
    // With the output closed, an immediate program change is dropped without an error.
    sendProgramChange(0, 1, programChangeNow);
    EXPECT_TRUE(sent().empty());
}

TEST_F(LiveNotesTest, ChannelForTrack)
{
    // With an ordinary first argument the channel is the track number minus one. The values -1 and
    // 129 give the rhythm channel 9 whatever the track, and track 0 gives channel 0 rather than
    // -1.
    EXPECT_EQ(channelForTrack(1, 1), 0);
    EXPECT_EQ(channelForTrack(1, 2), 1);
    EXPECT_EQ(channelForTrack(1, 3), 2);
    EXPECT_EQ(channelForTrack(-1, 4), 9);
    EXPECT_EQ(channelForTrack(129, 2), 9);
    EXPECT_EQ(channelForTrack(5, 0), 0);
    EXPECT_EQ(messageChannel(0x85), 5);
    EXPECT_EQ(messageChannel(0x9F), 15);
    // A program change status gives -1 although its low four bits hold a channel, so the result
    // has to be checked before it is used as an index.
    EXPECT_EQ(messageChannel(0xC0), -1);
}

TEST_F(LiveNotesTest, TestNotesWaitTheirTimeOnTheMonotonicClock)
{
    openOutput();
    // Each pass of the wait loop moves the clock on 10 ms and notes when the
    // output was sent something, so the waits can be measured.
    std::vector<double> sendTimes;
    size_t seen = 0;
    // At most one time is stored per pass, so finding four times below also shows that no two
    // messages went out in the same pass.
    betweenSends = [&] {
        clockNow += 0.01;
        if (capture->messages().size() > seen) {
            seen = capture->messages().size();
            sendTimes.push_back(clockNow);
        }
    };
    const double start = clockNow;
    // Offsets 16 and 17 are notes 64 and 65. Each sounds for 0.04 s and is followed by a pause of
    // 0.1 s, so the run takes at least 2 * 0.14 = 0.28 s; the upper limits leave room for waits
    // that overrun by a clock step.
    playTestNotes(16, 17, 0.04f, 0.1f);
    EXPECT_EQ(sent(), (std::vector<QByteArray>{bytes({0x90, 64, 80}), bytes({0x90, 64, 0}),
                                               bytes({0x90, 65, 80}), bytes({0x90, 65, 0})}));
    ASSERT_EQ(sendTimes.size(), 4u);
    EXPECT_GT(sendTimes[1] - sendTimes[0], 0.04);
    EXPECT_LT(sendTimes[1] - sendTimes[0], 0.08);
    EXPECT_GT(sendTimes[2] - sendTimes[1], 0.1);
    EXPECT_GT(clockNow - start, 0.28);
    EXPECT_LT(clockNow - start, 0.4);
}

TEST_F(LiveNotesTest, WaitIsUnaffectedByTheTimeOfDay)
{
    // The time of day passes midnight and is then set back an hour: the
    // wait still lasts its half second.
    double timeOfDay = 86399.9;
    setTimeOfDaySource([&] { return timeOfDay; });
    betweenSends = [&] {
        clockNow += 0.05;
        // The first pass goes from 86399.9 to 0.05, and each later pass takes off another 3600. A
        // wait based on this clock would see time run backwards.
        timeOfDay = timeOfDay > 86399 ? 0.05 : timeOfDay - 3600;
    };
    const double start = clockNow;
    waitSeconds(0.5f);
    // Ten passes of 0.05 only just reach the half second, and the wait ends on the eleventh, hence
    // 0.55.
    EXPECT_NEAR(clockNow - start, 0.55, 1e-9);
}

TEST_F(LiveNotesTest, DrumTestSoundsOnTheRhythmChannel)
{
    openOutput();
    // The test clock stands still unless moved here, so without this step a wait between the
    // strokes would see no time pass.
    betweenSends = [&] { clockNow += 0.05; };
    // The drum number is sent as the MIDI note itself, without the 48 added to key offsets. The
    // second argument is the number of strokes.
    playDrumTest(38, 2);
    EXPECT_EQ(sent(), (std::vector<QByteArray>{bytes({0x99, 38, 80}), bytes({0x99, 38, 0}),
                                               bytes({0x99, 38, 80}), bytes({0x99, 38, 0})}));
}

// The MIDI keyboard.

TEST_F(LiveNotesTest, KeyboardOnAnyChannelIsHeardOnTheCurrentTracksChannel)
{
    // The channel in the status byte is replaced by curChannel and the data bytes are kept: 0x95
    // and 0x8C become 0x91 and 0x81. That is why a release on channel 13 ends a note struck on
    // channel 6.
    openBoth();
    curTrack = 2;
    curChannel = 1;
    play({0x95, 60, 100}); // note-on, channel 6
    play({0x95, 60, 100}); // repeated: dropped
    play({0x8C, 60, 40});  // note-off, channel 13
    play({0xE3, 0, 70});   // pitch bend
    play({0x9F, 62, 90});
    play({0x9F, 62, 0});
    EXPECT_EQ(sent(),
              (std::vector<QByteArray>{bytes({0x91, 60, 100}), bytes({0x81, 60, 40}), bytes({0xE1, 0, 70}),
                                       bytes({0x91, 62, 90}), bytes({0x91, 62, 0})}));
    // Both forms of release, a 0x80 status and a note-on with velocity 0, have cleared their
    // marks.
    EXPECT_EQ(heldNotes, HeldNoteMarks{});
}

// Both sources use one table of marks, so a release from either frees the note for the other. Here
// the release arrives from the MIDI keyboard while the PC key still counts as held.
TEST_F(LiveNotesTest, KeyboardAndKeysShareTheHeldMarks)
{
    openBoth();
    noteOn(12, 0, 99);     // note 60 from the PC keyboard
    play({0x93, 60, 100}); // the MIDI keyboard strikes it again: dropped
    play({0x90, 60, 0});   // its release passes
    noteOn(12, 0, 99);     // and the key sounds once more
    EXPECT_EQ(sent(),
              (std::vector<QByteArray>{bytes({0x90, 60, 99}), bytes({0x90, 60, 0}), bytes({0x90, 60, 99})}));
}

TEST_F(LiveNotesTest, KeyboardResetsAreNotPassedOnOtherSysExIs)
{
    openBoth();
    const QByteArray gsReset = bytes({0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
    const QByteArray gmOn = bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    const QByteArray xgOn = bytes({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
    const QByteArray gsMode = bytes({0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7});
    const QByteArray masterVolume = bytes({0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7});
    for (const QByteArray &sysEx : {gsReset, gmOn, xgOn, gsMode, masterVolume}) {
        keyboard->feed(sysEx);
        QCoreApplication::processEvents();
    }
    play({0xF8}); // MIDI clock
    play({0xFA}); // start
    // Of the seven messages fed in, only the master volume gets through. The resets, the mode
    // change, the clock and the start message are dropped.
    EXPECT_EQ(sent(), (std::vector<QByteArray>{masterVolume}));
    EXPECT_TRUE(isBlockedSysEx(gsReset));
    EXPECT_TRUE(isBlockedSysEx(gmOn));
    EXPECT_TRUE(isBlockedSysEx(xgOn));
    EXPECT_TRUE(isBlockedSysEx(gsMode));
    EXPECT_FALSE(isBlockedSysEx(masterVolume));
    // A SysEx with nothing between its first and last byte matches no blocked message.
    EXPECT_FALSE(isBlockedSysEx(bytes({0xF0, 0xF7})));
}

TEST_F(LiveNotesTest, KeyboardProgramChangeGoesToTheChannelsTrack)
{
    openBoth();
    tuneState = stateRecording;
    // Starting the recording at the present clock time gives the recorded event the time 0
    // expected below.
    recordStart = clockNow;
    struct Case {
        int channel;
        int track; // 0: dropped
        int programIn;
    };
    // Channels 0 and 2 belong to tracks 1 and 3, and the rhythm channel 9 to track 4; 3 and 15
    // have no track, so the message is dropped. Program byte 5 is stored as 6, counted from 1, but
    // on channel 9 midiProgramIn stays 0 although the message is sent and recorded.
    for (const Case c : {Case{0, 1, 6}, Case{2, 3, 6}, Case{9, 4, 0}, Case{3, 0, 0}, Case{15, 0, 0}}) {
        SCOPED_TRACE(c.channel);
        midiProgramIn = 0;
        lstTrackTimes.clear();
        capture->clearMessages();
        curChannel = static_cast<int16_t>(c.channel);
        curTrack = 2; // the track of the channel wins over the current track
        // The 7 in the status byte has no effect: the message goes out on curChannel.
        play({0xC7, 5});
        EXPECT_EQ(midiProgramIn, c.programIn);
        if (c.track == 0) {
            EXPECT_TRUE(sent().empty());
            continue;
        }
        EXPECT_EQ(sent(), (std::vector<QByteArray>{bytes({0xC0 + c.channel, 5})}));
        EXPECT_EQ(lstTrackTimes[c.track],
                  QStringList{formatTrackEvent(0, kindProgramChange, 0xC0 + c.channel, 5, 0)});
    }
}

TEST_F(LiveNotesTest, ActiveSensingIsFilteredOut)
{
    openBoth();
    play({0xFE});
    EXPECT_EQ(MIDIInput1().messagesWaiting(), 0);
    // An empty queue could also mean that the handler had read the message, so the filter itself
    // is checked too.
    EXPECT_TRUE(MIDIInput1().statusFilter(0xFE));
    EXPECT_TRUE(sent().empty());
}

TEST_F(LiveNotesTest, InputErrorsAreReportedExceptNoticesAndOverflow)
{
    openBoth();
    // Codes 0 and 8 are passed over silently. All three errors are raised before events are
    // processed, so the single report also shows that the first two do not hold up the third.
    keyboard->raiseError(0, QStringLiteral("notice"));
    keyboard->raiseError(8, QStringLiteral("overflow"));
    keyboard->raiseError(1, QStringLiteral("The MIDI keyboard was removed."));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, QStringList{QStringLiteral("The MIDI keyboard was removed.")});
}

// Opening the ports.

TEST_F(LiveNotesTest, OutputThatDoesNotOpenIsReported)
{
    capture->setOpenError(QStringLiteral("busy"));
    openMidiPorts(0, 2);
    EXPECT_EQ(MIDIOutput1().outputState(), 0);
    // The user gets the program's own fixed text, not the backend's "busy".
    EXPECT_EQ(reports, QStringList{QString::fromLatin1(cannotOpenOutputText)});
    noteOn(12, 0, 99);
    EXPECT_TRUE(sent().empty());
}

TEST_F(LiveNotesTest, InputThatDoesNotOpenIsReportedAndTheOutputStillOpens)
{
    // The input fails on its own: it is reported once, and the output is still opened.
    openMidiPorts(5, 1); // no fifth input device
    EXPECT_EQ(MIDIInput1().inputState(), 0);
    EXPECT_EQ(MIDIOutput1().outputState(), 1);
    EXPECT_EQ(reports, QStringList{QString::fromLatin1(cannotOpenInputText)});
}

TEST_F(LiveNotesTest, PortZeroLeavesThatSideClosed)
{
    openBoth();
    // Opening the ports again with input 0 closes the keyboard left open by openBoth(). Port 0 is
    // a choice and not a failure, so nothing is reported.
    openMidiPorts(0, 1);
    EXPECT_EQ(MIDIInput1().inputState(), 0);
    EXPECT_EQ(MIDIOutput1().outputState(), 1);
    openMidiPorts(1, 0); // without an output the keyboard is not opened either
    EXPECT_EQ(MIDIInput1().inputState(), 0);
    EXPECT_EQ(MIDIOutput1().outputState(), 0);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(LiveNotesTest, StoredDeviceIsFoundByNameBeforeItsNumber)
{
    // Since the ports were stored the system renumbered them: the synth
    // is device 0 (port 2), the ALSA ports devices 1.. (ports 3..).
    capture->ports = {QStringLiteral("USB Keys"), QStringLiteral("Hardware Synth"), QStringLiteral("Other")};
    keyboard = std::make_shared<FeedInputBackend>(
        QStringList{QStringLiteral("Through"), QStringLiteral("Piano In"), QStringLiteral("USB Keys")});
    // SetUp() installed the earlier backend, so the new one has to be set again before its ports
    // are seen.
    MIDIInput1().setBackendOverride(keyboard);

    // Output port 1 is the mapper, device -1, and otherwise the port is the device number plus 2.
    // "Hardware Synth" is the second listed port, so it is device 2 and port 4.
    EXPECT_EQ(findOutputPort(QStringLiteral("Hardware Synth"), 3), 4);
    EXPECT_EQ(findOutputPort(QString::fromLatin1(mapperDeviceName), 4), 1);
    // A name that is not listed, or an empty one, gives back the number passed in.
    EXPECT_EQ(findOutputPort(QStringLiteral("Gone"), 3), 3);
    EXPECT_EQ(findOutputPort(QString(), 3), 3);
    // Input ports simply count from 1: the third name is port 3, which the backend opens as index
    // 2.
    EXPECT_EQ(findInputPort(QStringLiteral("USB Keys"), 1), 3);
    EXPECT_EQ(findInputPort(QStringLiteral("Gone"), 2), 2);

    inputName = QStringLiteral("USB Keys");
    inputPort = 1;
    outputName = QStringLiteral("Hardware Synth");
    outputPort = 3;
    openStoredMidiPorts();
    // The ports found by name replace the stored numbers, so the settings match what was opened.
    EXPECT_EQ(inputPort, 3);
    EXPECT_EQ(outputPort, 4);
    EXPECT_EQ(keyboard->openedPort(), 2);
    EXPECT_EQ(MIDIOutput1().outputDevice(), 2);
    EXPECT_EQ(MIDIOutput1().outputState(), 1);

    // A name no longer listed: the stored numbers are used.
    inputName = QStringLiteral("Gone");
    inputPort = 2;
    outputName = QStringLiteral("Gone too");
    outputPort = 5;
    openStoredMidiPorts();
    EXPECT_EQ(inputPort, 2);
    EXPECT_EQ(outputPort, 5);
    EXPECT_EQ(keyboard->openedPort(), 1);
    // Port 5 minus 2 is device 3.
    EXPECT_EQ(MIDIOutput1().outputDevice(), 3);
    EXPECT_TRUE(reports.isEmpty());

    // These settings are program-wide and TearDown() leaves them alone, so they are emptied here
    // for the tests that follow.
    inputName.clear();
    outputName.clear();
    inputPort = 0;
    outputPort = 0;
}

} // namespace
} // namespace kanolu::test
