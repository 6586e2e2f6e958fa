#pragma once
// What the Recording/Playback section asks of the window's other sections
// (their controls and operations live in their own files). Each step is
// taken when the window has the member it needs and skipped, or done the
// plain way, when it does not, so this section builds and works on its
// own while the others grow.
#include "core/live_notes.h"
#include "core/midi_restart.h"
#include "core/numbers.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "ui/instrument_lists.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kanolu::recording
{

template <typename W> void resetFrameCaptions(W &w)
{
    if constexpr (requires { w.resetFrameCaptions(); })
        w.resetFrameCaptions();
}

template <typename W> void fKeyOn(W &w)
{
    if constexpr (requires { w.FKeyOn(); })
        w.FKeyOn();
}

// A section made active as its F-key label's click does: every F-key label
// out, the captions, the focus to the section's own control, its label lit.
template <typename W> void activateSectionWithFocus(W &w, int16_t section)
{
    if constexpr (requires { w.lblFKey_Click(section); }) {
        w.lblFKey_Click(section);
    } else {
        if constexpr (requires { w.FKeyOff(section); })
            for (int16_t i = 1; i <= 5; ++i)
                w.FKeyOff(i);
        w.activeSection = section;
        resetFrameCaptions(w);
        if constexpr (requires { w.resetFocus(); })
            w.resetFocus();
        fKeyOn(w);
    }
}

template <typename W> void showInstrumentsChosen(W &w, int16_t occasion)
{
    if constexpr (requires { w.showInstrumentsChosen(occasion); })
        w.showInstrumentsChosen(occasion);
}

template <typename W> void stopAllKeybNotes(W &w)
{
    if constexpr (requires { w.stopAllKeybNotes(); })
        w.stopAllKeybNotes();
    else
        allNotesOff();
}

// Offers to save the tune; the answer does not matter here.
template <typename W> void checkSaveTune(W &w, const QString &question)
{
    if constexpr (requires { w.checkSaveTune(question); })
        w.checkSaveTune(question);
}

// Ends a conversion's recording, which tells the user how it went; false
// when the window has no conversion of its own to end.
template <typename W> bool stopRecordWav(W &w)
{
    if constexpr (requires { w.stopRecordWav(); }) {
        w.stopRecordWav();
        return true;
    }
    return false;
}

// The plain way of stopping the metronome or the backing, for a window
// without its timekeeping controls: the restart ends the queued ticks at
// once and silences every note.
inline void stopTimeKeepingQueue(bool &on, QTimer *tmrTimeKeep)
{
    if (tmrTimeKeep)
        tmrTimeKeep->stop();
    MIDIRestart();
    clearBeatLights();
    on = false;
}

// Stops the metronome when its option is chosen, else the backing when
// its option is.
template <typename W> void stopChosenTimeKeeping(W &w)
{
    if (metroChosen) {
        if constexpr (requires { w.stopMetro(); })
            w.stopMetro();
        else
            stopTimeKeepingQueue(metroOn, w.tmrTimeKeep);
    } else if (backingChosen) {
        if constexpr (requires { w.stopBacking(); })
            w.stopBacking();
        else
            stopTimeKeepingQueue(backingOn, w.tmrTimeKeep);
    }
}

// The instrument chosen in the instrument-name list (0 when none).
template <typename W> int16_t chosenInstrument(W &w)
{
    if constexpr (requires { w.lstInstrumentNames->currentRow(); }) {
        if (w.lstInstrumentNames)
            return selectedItemNumber(*w.lstInstrumentNames);
    }
    return 0;
}

// How the backing is to be recorded, from the section's tick box and
// options: 0 not, 1 from the pattern's start, 2 from the first note.
template <typename W> int16_t recordBackingChoice(W &w)
{
    if constexpr (requires {
                      w.fraRecordBacking->isVisible();
                      w.chkRecordBacking->isChecked();
                      w.optDelayRecordBacking->isChecked();
                      w.optImmedRecordBacking->isChecked();
                  }) {
        if (w.fraRecordBacking && w.fraRecordBacking->isVisible() && w.chkRecordBacking &&
            w.chkRecordBacking->isChecked()) {
            if (w.optDelayRecordBacking && w.optDelayRecordBacking->isChecked())
                return 2;
            if (w.optImmedRecordBacking && w.optImmedRecordBacking->isChecked())
                return 1;
        }
    }
    return 0;
}

template <typename W> QString beatRateText(W &w)
{
    if constexpr (requires { w.txtBeatRate->text(); }) {
        if (w.txtBeatRate)
            return formatNumber(leadingNumber(w.txtBeatRate->text()));
    }
    return QString::number(metroOn ? metroRate : backingRate);
}

template <typename W> QString rhythmTitle(W &w)
{
    if constexpr (requires { w.lstRhythms->currentItem(); }) {
        if (w.lstRhythms && w.lstRhythms->currentItem() && w.lstRhythms->currentItem()->isSelected())
            return w.lstRhythms->currentItem()->text();
    }
    return QString();
}

// While a tune records, the Timekeeping section's details give way to
// what keeps time ("Metronome, at 90 ticks per minute.") and why.
template <typename W> void showTimeKeepChosen(W &w, const QString &chosen, const QString &reason)
{
    if constexpr (requires {
                      w.fraTimeKeepDetail->hide();
                      w.fraTimeKeepNoDetail->show();
                      w.lblTimeKeepChosenHdg->show();
                      w.lblTimeKeepChosen->setText(chosen);
                      w.lblTimeKeepHidden->setText(reason);
                  }) {
        if (w.fraTimeKeepDetail)
            w.fraTimeKeepDetail->hide();
        if (w.lblTimeKeepChosenHdg)
            w.lblTimeKeepChosenHdg->show();
        if (w.lblTimeKeepChosen)
            w.lblTimeKeepChosen->setText(chosen);
        if (w.lblTimeKeepHidden)
            w.lblTimeKeepHidden->setText(reason);
        if (w.fraTimeKeepNoDetail)
            w.fraTimeKeepNoDetail->show();
    }
}

template <typename W> void setTimeKeepHiddenText(W &w, const QString &reason)
{
    if constexpr (requires { w.lblTimeKeepHidden->setText(reason); }) {
        if (w.lblTimeKeepHidden)
            w.lblTimeKeepHidden->setText(reason);
    }
}

template <typename W> void hideInstrumentDetail(W &w, const QString &line0, const QString &line1)
{
    if constexpr (requires {
                      w.fraInstrumentDetail->hide();
                      w.fraInstrumentNoDetail->show();
                      w.lblInstrumentHidden[0]->setText(line0);
                  }) {
        if (w.fraInstrumentDetail)
            w.fraInstrumentDetail->hide();
        if (w.lblInstrumentHidden[0])
            w.lblInstrumentHidden[0]->setText(line0);
        if (w.lblInstrumentHidden[1])
            w.lblInstrumentHidden[1]->setText(line1);
        if (w.fraInstrumentNoDetail)
            w.fraInstrumentNoDetail->show();
    }
}

// Shows the keyboard (true) or hides it behind a text.
template <typename W> void showKeyboardDetail(W &w, bool show, const QString &reason)
{
    if constexpr (requires {
                      w.fraKeyboardDetail->setVisible(show);
                      w.fraKeyboardNoDetail->setVisible(show);
                      w.lblKeyboardHidden->setText(reason);
                  }) {
        if (w.lblKeyboardHidden)
            w.lblKeyboardHidden->setText(reason);
        if (show) {
            if (w.fraKeyboardNoDetail)
                w.fraKeyboardNoDetail->hide();
            if (w.fraKeyboardDetail)
                w.fraKeyboardDetail->show();
        } else {
            if (w.fraKeyboardDetail)
                w.fraKeyboardDetail->hide();
            if (w.fraKeyboardNoDetail)
                w.fraKeyboardNoDetail->show();
        }
    }
}

template <typename W> QListWidget *playRateList(W &w)
{
    if constexpr (requires { w.lstPlayRateTimes->currentRow(); })
        return w.lstPlayRateTimes;
    return nullptr;
}

// Selects an entry of the speed list and runs its Click handler, as a
// user's choice would.
template <typename W> void choosePlayRateItem(W &w, int index)
{
    QListWidget *list = playRateList(w);
    if (!list || index < 0 || index >= list->count())
        return;
    setListIndex(*list, index);
    if constexpr (requires { w.lstPlayRateTimes_Click(); })
        w.lstPlayRateTimes_Click();
}

} // namespace kanolu::recording
