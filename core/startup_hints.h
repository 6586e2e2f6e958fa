#pragma once
// Guidance for a user gaining experience: which of the seven start-up hints
// is next and whether it is due, what accepting one turns on, and the texts
// of the help introduction and the contact details. Plain logic over the
// shared globals; the windows that show all this live in help/.
#include <QString>
#include <array>
#include <cstdint>

namespace kanolu
{

// The hints dialog's answer. Anything but hintTurnOnNow and hintDontRemind
// counts as "remind me later"; 0 until the dialog has been answered once.
enum HintAnswerValue : int16_t {
    hintTurnOnNow = 1,
    hintRemindLater = 2,
    hintDontRemind = 3,
};
extern int16_t hintAnswer;

// Hint numbers run 1..7; this one means none is left.
inline constexpr int16_t noHintLeft = 8;

// What a hint says in the hints dialog.
struct HintText {
    QString heading;
    QString details;
    // The Display menu command that sets the feature up by hand; empty for
    // the hints that only explain.
    QString menuCommand;
    // The dialog asks whether to turn the feature on.
    bool offersTurnOn = true;
    // The feature is one thing ("this feature") rather than several.
    bool singleFeature = false;
    // Twips the details need when they are longer than usual; 0 otherwise.
    double detailsHeight = 0;
};
// The text of hint 1..7; an empty text for any other number.
HintText hintText(int16_t hint);

// Which hints are pointless because their feature is already on (or their
// explanation already given), by hint number 1..7 (index 0 unused).
using HintsDone = std::array<bool, 8>;
// The state of the shared options and hint flags as the hints see it.
HintsDone hintsDoneNow();

// nextHintID moved past every hint whose feature is on: each hint is
// looked at once, in order, so one call can pass several.
int16_t skipDoneHints(int16_t nextHint, const HintsDone &done);

// A hint is due five program runs after the last one was answered; the
// track hint, which follows the editor hint, after two. Nothing outside
// 1..7 is ever due.
bool hintIsDue(int16_t nextHint, int16_t timesUsed, int16_t lastHintAt);

// What the windows still have to do after the options of an accepted hint
// were turned on.
enum class HintFollowUp {
    none,
    showRecordingButtons, // save the recording options, show the section
    openColourSetup,      // the colour set-up saves and applies itself
    rebuildKeyboard,      // save the keyboard options, rebuild, fit the window
    showPlaybackOptions,  // save the recording options, show the speed frame
    showTimeKeepButtons,  // save the timekeeping option, show the section
};

// Applies the dialog's answer to the shared options: turn on now sets the
// hint's options (the keyboard's only while the keyboard is shown, the
// playback options only while the recording buttons are), don't remind
// moves nextHintID on, any other answer changes nothing.
HintFollowUp applyHintAnswer(int16_t hint, int16_t answer);

// The help introduction: its title, message and the question under it.
QString helpIntroTitle();
QString helpIntroMessage();
QString helpIntroQuestion();
// The help topic the introduction opens on.
inline constexpr int16_t helpIntroTopic = 100;

// The Display > Hints question and the line under it.
QString hintsQuestionMessage();
QString hintsQuestionLine();

// Contact details, lines 1..7 (index 0 unused); the seventh is the e-mail.
using ContactLines = std::array<QString, 8>;
inline constexpr int contactLineCount = 7;
// The lines used when "author.txt" cannot be used.
ContactLines builtInContactLines();
// Fills lines from the non-blank lines of the file, each trimmed. A missing
// or unreadable file, or more non-blank lines than there are places, gives
// the built-in lines instead. Places the file does not reach keep what the
// caller put there. Blank lines count for nothing, also at the end.
void readContactDetails(const QString &filePath, ContactLines &lines);
// The same from "author.txt" in contactFolder.
void readContactDetails(ContactLines &lines);
// The Help > Contacting Us message built from the lines; empty lines,
// the e-mail line among them, are left out.
QString contactMessage(const ContactLines &lines);

} // namespace kanolu
