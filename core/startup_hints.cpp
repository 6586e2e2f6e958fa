/*
 * Decides which usage hint comes next, supplies its wording and carries out the answer, and builds
 * the help and contact texts. The hint number ties the hint half together: it picks the text, the
 * slot in the done table and the action on an answer, so those places must agree on it.
 * hintsDoneNow takes a snapshot of shared globals for skipDoneHints to work on, and
 * applyHintAnswer writes to the same globals, so options it turns on show up in the next snapshot.
 * The contact half reads a file into numbered places, which contactMessage joins into one text.
 */
#include "core/startup_hints.h"
#include "core/program_title.h"

#include "core/keyboard_choices.h"
#include "core/session_state.h"
#include "core/user_settings.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace kanolu
{

// applyHintAnswer gets the answer as an argument and does not read this global, so setting it
// changes no option by itself.
int16_t hintAnswer = 0;

namespace
{

// A contact file is a handful of short lines; anything this big is not one.
constexpr qint64 largestContactFile = 64 * 1024;

// Joins the parts with the separator between them and none after the last, so the text ends
// without a stray line break. The parts are decoded as UTF-8.
QString lines(std::initializer_list<const char *> parts, const char *separator)
{
    QStringList list;
    for (const char *p : parts)
        list << QString::fromUtf8(p);
    return list.join(QString::fromUtf8(separator));
}

} // namespace

// The braces fill HintText in member order, and members left off the end keep their defaults: a
// hint that stops after menuCommand offers to turn its feature on, speaks of several features and
// has the usual height.
HintText hintText(int16_t hint)
{
    switch (hint) {
    case 1:
        return {
            QStringLiteral("Recording/Playback Buttons"),
            QStringLiteral("If you would like to record your tunes (and listen to them later), you need to "
                           "show the Recording, Playback, and Quick Save buttons."),
            QStringLiteral("Recording/Playback Buttons")};
    case 2:
        return {
            QStringLiteral("Changing Screen Colours"),
            QStringLiteral("To make the screen more interesting, you can change the colours of the different "
                           "sections."),
            QStringLiteral("Colours"), true, true};
    case 3:
        return {QStringLiteral("Extra Keyboard Options"),
                QStringLiteral(
                    "There are some extra keyboard options you can use. These enable you to see the note "
                    "values for the black and white notes (A, A#, etc), which musicians use to identify "
                    "the notes. You can also get lower and higher notes by shifting the keyboard along."),
                QStringLiteral("Screen Keyboard")};
    case 4:
        return {
            QStringLiteral("Extra Recording/Playback Options"),
            lines({"There are some extra recording/playback options you can use. These enable you to see how "
                   "much time a tune is taking to record/play, and also to change the playback speed.",
                   "(Please note: you only see these options after you record or open a tune)."},
                  "\n"),
            QStringLiteral("Recording/Playback Buttons")};
    case 5:
        return {QStringLiteral("Keeping Time"),
                QStringLiteral(
                    "To help you keep time while you are playing, a 'metronome' can tick a regular beat "
                    "for you. Alternatively, a backing beat (drums, cymbals, etc.) can automatically play "
                    "for you, which you can record as part of your tune."),
                QStringLiteral("Keeping Time"), true, true};
    // This hint explains and has no option to switch on, so offersTurnOn must be given as false.
    // The members before detailsHeight have to be spelled out to reach it.
    case 6:
        return {
            QStringLiteral("Making Changes to Tunes"),
            lines(
                {"You can use the 'Edit Notes' command (on the 'Tracks' menu) to make changes to your tunes. "
                 "You can change notes as follows:",
                 "* Move start times and end times.",
                 "* Change pitch (i.e. play notes lower or higher on the keyboard).",
                 "* Increase/decrease volume.", "* Change instruments.", "* Insert and delete notes."},
                "\n"),
            QString(),
            false,
            false,
            2310};
    case 7:
        return {
            QStringLiteral("Adding and Deleting Tracks"),
            QStringLiteral(
                "If you want the current tune to sound as if several instruments are playing (like a "
                "small band), you can add 'tracks' - each track contains the notes from one "
                "instrument.") +
                QStringLiteral("\n\n") +
                QStringLiteral(
                    "To do this, use the 'Add Track' command, on the 'Tracks' menu. You will be asked "
                    "which track you want to add, and then the instrument you require - you can use "
                    "any instrument you like on each track.") +
                QStringLiteral("\n") +
                QStringLiteral("After a short countdown, you can then start recording the new track. (The "
                               "existing tune plays back while you record the new track).") +
                QStringLiteral("\n\n") +
                QStringLiteral("To delete a track, use the 'Delete Track' command on the 'Tracks' menu."),
            QString(),
            false,
            false,
            2550};
    // offersTurnOn defaults to true, so it is cleared here by hand; otherwise an unknown number
    // would give an empty text that still offers to turn something on.
    default:
        return {QString(), QString(), QString(), false, false, 0};
    }
}

// The braces start every slot at false, which also settles the unused slot 0.
HintsDone hintsDoneNow()
{
    HintsDone done{};
    done[1] = showRecordingButtons;
    done[2] = coloursChanged;
    // One of the three options is enough to count the hint as done, although accepting it turns on
    // all three. Hint 4 treats its two options the same way.
    done[3] = showWhiteNoteValues || showBlackNoteValues || showOctaveChange;
    done[4] = enablePlaySpeedChange || showPlayProgress;
    done[5] = showTimeKeepButtons;
    done[6] = editHintShown;
    done[7] = trackHintShown;
    return done;
}

// Works on the number passed in and leaves nextHintID alone; storing the result is up to the
// caller. Numbers outside 1..7 come back unchanged.
int16_t skipDoneHints(int16_t nextHint, const HintsDone &done)
{
    // Rising order lets one pass chain: with nextHint 2 and hints 2 and 3 done, it becomes 3, the
    // next turn makes it 4, and it stays there if 4 is not done. When 7 is done the result is 8,
    // which is noHintLeft.
    for (int16_t hint = 1; hint <= 7; ++hint) {
        if (nextHint == hint && done[static_cast<size_t>(hint)])
            nextHint = static_cast<int16_t>(hint + 1);
    }
    return nextHint;
}

bool hintIsDue(int16_t nextHint, int16_t timesUsed, int16_t lastHintAt)
{
    if (nextHint < 1 || nextHint > 7)
        return false;
    const int gap = nextHint == 7 ? 2 : 5;
    // With lastHintAt 10, hint 3 is due from run 15 and hint 7 from run 12. The test is "at
    // least", so a hint not shown on its first due run stays due on later ones.
    return int{timesUsed} >= int{lastHintAt} + gap;
}

HintFollowUp applyHintAnswer(int16_t hint, int16_t answer)
{
    if (answer == hintDontRemind) {
        // Moves the shared number on by one, whatever hint was passed in, and stops at noHintLeft
        // so that repeated answers cannot run past it.
        if (nextHintID < noHintLeft)
            ++nextHintID;
        return HintFollowUp::none;
    }
    if (answer != hintTurnOnNow)
        return HintFollowUp::none;

    // Accepting a hint does not move nextHintID. The options or flags set below make hintsDoneNow
    // report the hint as done, and skipDoneHints then passes it.
    switch (hint) {
    case 1:
        showRecordingButtons = true;
        return HintFollowUp::showRecordingButtons;
    case 2:
        // No option is set here: the hint counts as done once coloursChanged is true, not because
        // it was accepted.
        return HintFollowUp::openColourSetup;
    case 3:
        // The note names belong to the keys: without a keyboard there is
        // nothing to show them on.
        if (!showKeyboard)
            return HintFollowUp::none;
        showWhiteNoteValues = true;
        showBlackNoteValues = true;
        showOctaveChange = true;
        {
            // Names take room: the keys and octaves the keyboard set-up
            // would offer with them.
            const KeyboardChoice fits = limitKeyboardChoice(
                {keySize, numberOfOctaves}, true, maxKeyboardWidth + 360.0, maxKeyboardWidth, minKeyWidths);
            // Both values went into the limit together, so they are replaced only after it has
            // been worked out. Changing one beforehand would fit a mixed pair.
            keySize = fits.keySize;
            numberOfOctaves = fits.numberOfOctaves;
        }
        return HintFollowUp::rebuildKeyboard;
    case 4:
        // Returning before anything is set leaves the hint as it was, so it is not marked done and
        // can come up again. Accepting hint 1 is one way to meet this condition.
        if (!showRecordingButtons)
            return HintFollowUp::none;
        enablePlaySpeedChange = true;
        showPlayProgress = true;
        return HintFollowUp::showPlaybackOptions;
    case 5:
        showTimeKeepButtons = true;
        return HintFollowUp::showTimeKeepButtons;
    // For the two explaining hints the flag itself is the record that they were given; no window
    // has anything left to do.
    case 6:
        editHintShown = true;
        return HintFollowUp::none;
    case 7:
        trackHintShown = true;
        return HintFollowUp::none;
    default:
        return HintFollowUp::none;
    }
}

QString helpIntroTitle()
{
    // QLatin1String reads one character per byte, so the title must stay within Latin-1.
    return QLatin1String(programTitle) + QStringLiteral(": How to use Help");
}

QString helpIntroMessage()
{
    return QStringLiteral("On-screen help is available throughout the ") + QLatin1String(programTitle) +
           QStringLiteral(
               " program - press the F1 key on "
               "your keyboard (or use the 'Show Help Screen' command on the 'Help' menu). You will then "
               "normally get help on the particular part of the Kanolu program you are using at that "
               "time. ") +
           QStringLiteral("\n\n") +
           QStringLiteral(
               "Alternatively, you can use the 'Help Index' command on the 'Help' menu to get a list of "
               "useful help topics.") +
           QStringLiteral("\n\n") +
           QStringLiteral(
               "The help information is shown in a separate window, with buttons and lists to help you "
               "view and print any help information you may need.") +
           QStringLiteral("\n\n") +
           QStringLiteral(
               "(Please note: some simple screens which show messages or ask for a Yes/No answer do not "
               "have help available). ");
}

QString helpIntroQuestion()
{
    return QStringLiteral("Would you like to see the Help window now?");
}

QString hintsQuestionMessage()
{
    return QStringLiteral("Would you like to see hints about how you can use the '") +
           QLatin1String(programTitle) +
           QStringLiteral("' program? (These will automatically appear at appropriate points as you use the "
                          "program).");
}

QString hintsQuestionLine()
{
    return QStringLiteral("Show Hints?");
}

// Place 6 is left empty on purpose: contactMessage skips it, and the e-mail text still lands in
// place 7.
ContactLines builtInContactLines()
{
    return {QString(),
            QLatin1String(programTitle),
            QStringLiteral("The Kanolu developers"),
            QStringLiteral("We welcome problem reports and ideas for new features."),
            QStringLiteral("Please send them through the project's issue tracker,"),
            QStringLiteral("where you can also follow what we are working on."),
            QString(),
            QStringLiteral("(none - please use the issue tracker)")};
}

void readContactDetails(const QString &filePath, ContactLines &lines)
{
    QFile file(filePath);
    // The size is asked for only once the file is open, and the limit is checked before any line
    // is read, so an oversized file is never loaded.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > largestContactFile) {
        lines = builtInContactLines();
        return;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // Reading goes into a copy, so a failure halfway never leaves a mix of file lines and older
    // ones. Starting from the caller's lines is what keeps the places the file does not reach.
    ContactLines read = lines;
    int i = 1;
    QString line;
    while (in.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Tested before the write: an eighth non-blank line arrives with i at 8, one past the
        // array's last index.
        if (i > contactLineCount) {
            // More lines than the message has places for: the file is not
            // the one the message was made for.
            lines = builtInContactLines();
            return;
        }
        read[static_cast<size_t>(i++)] = trimmed;
    }
    // readLineInto returns false at the end of the file and on a read error alike, so the two are
    // told apart here, before the copy is accepted.
    if (in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        lines = builtInContactLines();
        return;
    }
    lines = read;
}

void readContactDetails(ContactLines &lines)
{
    readContactDetails(QDir(contactFolder).filePath(QStringLiteral("author.txt")), lines);
}

QString contactMessage(const ContactLines &lines)
{
    QString message =
        QStringLiteral("Please contact us if you have any suggestions for how we can improve the "
                       "software.\n\n");
    // A contact file with fewer lines leaves some empty; they would only
    // show as gaps, and an "e-mail:" with no address after it.
    for (int i = 1; i <= 6; ++i)
        if (!lines[static_cast<size_t>(i)].isEmpty())
            message += lines[static_cast<size_t>(i)] + QLatin1Char('\n');
    if (!lines[7].isEmpty())
        message += QStringLiteral("\ne-mail: ") + lines[7];
    else
        message.chop(1);
    return message;
}

} // namespace kanolu
