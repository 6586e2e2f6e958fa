// The note editor's grid: the time grid in playback seconds or the beat
// grid of the tune's rate, behind every pane and on the ruler, and the
// Options items that choose between them.
#include "core/tune_store.h"
#include "editor/frm_edit_notes.h"
#include "editor/note_pane.h"
#include "platform/display.h"

#include <QFontMetricsF>

namespace kanolu
{

namespace
{

// Printed widths on the ruler, in twips.
double rulerTextWidth(const QString &text, bool italic)
{
    QFont font = programFont(italic ? 8 : 10);
    font.setItalic(italic);
    return QFontMetricsF(font).horizontalAdvance(text) * twipsPerPixelX();
}

} // namespace

void frmEditNotes::drawTimeLines()
{
    grid = kanolu::drawTimeLines(editLength, playFactor, twipsPerSec, rulerTextWidth);
    numTimeLines = static_cast<int16_t>(grid.lines.size());
    for (size_t t = 1; t <= 4; ++t)
        if (notes.trackUsed[t])
            fraExternal[t]->update();
    picTime->update();
}

void frmEditNotes::drawBeatLines()
{
    grid = kanolu::drawBeatLines(editLength, tuneBeatRate, twipsPerSec, rulerTextWidth);
    numBeatLines = static_cast<int16_t>(grid.lines.size());
    lastBeatPos = grid.lastBeatPos;
    for (size_t t = 1; t <= 4; ++t)
        if (notes.trackUsed[t])
            fraExternal[t]->update();
    picTime->update();
}

void frmEditNotes::unloadTimeLines()
{
    // Both grids are drawn from the one set of lines.
    grid = Grid{};
    picTime->update();
}

void frmEditNotes::unloadBeatLines()
{
    grid = Grid{};
    picTime->update();
}

void frmEditNotes::redrawTimeLines()
{
    unloadTimeLines();
    drawTimeLines();
}

namespace
{

// The ruler heading sits against the ruler whatever its caption, and the
// tracks heading ends just before it.
void fitTimeBeatHeading(frmEditNotes &w)
{
    QLabel *heading = w.lblTimeBeatHdg;
    const int right = heading->geometry().right();
    heading->adjustSize();
    const int width = std::max(heading->width(), twipsToPixelsX(400));
    heading->setGeometry(right - width + 1, heading->y(), width, twipsToPixelsY(240));
    // The heading's second line lies beside the panes, above the edit
    // section: the frame ends where the edit section does.
    const int frameLeft =
        std::min(heading->x() - twipsToPixelsX(30), w.fraEdit->geometry().right() + 1 + twipsToPixelsX(15));
    w.fraTracksHdg->resize(std::max(1, frameLeft - w.fraTracksHdg->x() - twipsToPixelsX(15)),
                           w.fraTracksHdg->height());
}

} // namespace

void frmEditNotes::mnuShowBeatLines_Click()
{
    mnuShowBeatLines->setChecked(true);
    mnuShowTimeLines->setChecked(false);
    mnuGoTo->setText(QStringLiteral("&Go to Beat Number ...              G"));
    cmdRedrawNotes->hide();
    // The grid shown until now is removed by what was shown, not by what
    // is about to be.
    const bool wasBeatMode = beatMode;
    beatMode = true;
    lblTimeBeatHdg->setText(QStringLiteral("beats >>"));
    fitTimeBeatHeading(*this);
    if (wasBeatMode)
        unloadBeatLines();
    else
        unloadTimeLines();
    drawBeatLines();
    // A selection made on one grid would be kept on positions the user no
    // longer sees as chosen, so a change of grid starts with none.
    deselectAllNotes();
}

void frmEditNotes::mnuShowTimeLines_Click()
{
    mnuShowTimeLines->setChecked(true);
    mnuShowBeatLines->setChecked(false);
    mnuGoTo->setText(QStringLiteral("&Go to Time ...                     G"));
    cmdRedrawNotes->show();
    const bool wasBeatMode = beatMode;
    beatMode = false;
    lblTimeBeatHdg->setText(QStringLiteral("sec >>"));
    fitTimeBeatHeading(*this);
    if (wasBeatMode)
        unloadBeatLines();
    else
        unloadTimeLines();
    drawTimeLines();
    deselectAllNotes();
}

void frmEditNotes::mnuShowDetailedInstrucs_Click()
{
    detailedInstrucs = !detailedInstrucs;
    showInstructionLbls();
}

} // namespace kanolu
