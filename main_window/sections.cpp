// The five sections of the main window, their F-key labels and the keys the
// window reads before its controls.
#include "main_window/frm_main.h"

#include "core/tune_store.h"

namespace kanolu {

namespace {
const QColor fKeyOnColour(128, 255, 128);
const QColor fKeyOffColour(255, 128, 128);

void paintFKey(QLabel *label, bool on)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, on ? fKeyOnColour : fKeyOffColour);
    label->setPalette(p);
    label->setAutoFillBackground(true);
    label->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    QFont f = label->font();
    f.setBold(on);
    label->setFont(f);
}
} // namespace

void frmMain::FKeyOn()
{
    if (activeSection >= 1 && activeSection <= 5)
        paintFKey(lblFKey[activeSection], true);
}

void frmMain::FKeyOff(int16_t keyIdx)
{
    if (keyIdx >= 1 && keyIdx <= 5)
        paintFKey(lblFKey[keyIdx], false);
}

void frmMain::resetFrameCaptions()
{
    for (int16_t i = 1; i <= 5; ++i)
        FKeyOff(i);
}

void frmMain::resetFocus()
{
}

} // namespace kanolu
