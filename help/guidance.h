#pragma once
// What leads a user through the program: the hint offered at start-up, the
// introduction to help, the Display > Hints question and the contact
// details. Each opens over the window that set itself as their host, and
// none needs one.
#include "core/startup_hints.h"

#include <QWidget>
#include <functional>

namespace kanolu
{

// Run once at start-up while showHints is on, after the user's options and
// hint counters are read: offers the next hint whose feature is still off
// when it is due, and turns the feature on when the user says so. The
// counters are stored when the program is left, not here.
void showStartupHint();

// Help > How to use Help: explains how help works and offers to open the
// help window on its first topic.
void offerHelpIntro();

// Display > Hints: asks whether hints should be shown (the current setting
// is the default answer) and sets showHints from the answer.
void showHintsDialog();

// Help > Contacting Us: the contact lines from "author.txt" beside the
// program, or the program's own when that file cannot be used.
void showContactDetails();

// The colour set-up, opened when the colours hint is accepted; until it
// is set, accepting that hint opens nothing. The opener shows the dialog
// modally over the given parent.
void setColourSetupOpener(std::function<void(QWidget *parent)> opener);

// The window that hints and help open over, and what it does once a
// hint's answer is stored: shows what the answer turned on and lays itself
// out again. Kept only while the window lives.
void setGuidanceHost(QWidget *window, std::function<void(HintFollowUp)> applyHint);

} // namespace kanolu
