// The note editor's panes: their layout, the horizontal scale, where each
// note goes, scrolling, the position line and which pane is under the
// pointer; and the painting of the notes, the ruler and the keyboards.
#include "core/builtin_tables.h"
#include "core/numbers.h"
#include "core/tune_store.h"
#include "editor/frm_edit_notes.h"
#include "editor/note_pane.h"
#include "platform/display.h"
#include "platform/mouse_pointer.h"
#include "ui/window_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kanolu
{

namespace
{

// Design places inside the window and inside a pane, twips.
constexpr double trackLeft = 2040;
constexpr double externalLeft = 1845;
constexpr double playbackHeight = 675;
constexpr double hsbHeight = 225;
const QColor paneBackColour(255, 224, 192);
const QColor rulerBackColour(192, 255, 192);
const QColor positionLineColour(0, 192, 0);

double clientWidthTwips(const QWidget *client)
{
    return pixelsToTwipsX(client->width());
}

double clientHeightTwips(const QWidget *client)
{
    return pixelsToTwipsY(client->height());
}

} // namespace

// ---- Widths and layout ----

void frmEditNotes::initWidths()
{
    const double viewport = clientWidthTwips(client) - trackLeft - externalLeft - 345;
    paneWidths = kanolu::initWidths(editLength, baseTwipsPerSec, viewport);
    twipsPerSec = paneWidths.twipsPerSec;
    scrollUnit = paneWidths.scrollUnit;
    hsbAcross->setVisible(paneWidths.scrollShown);
    if (paneWidths.scrollShown) {
        hsbAcross->setRange(0, paneWidths.scrollMax);
        hsbAcross->setSingleStep(paneWidths.smallChange);
        hsbAcross->setPageStep(paneWidths.largeChange);
    } else {
        hsbAcross->setValue(0);
    }
}

void frmEditNotes::initCtrlSizes()
{
    const double width = clientWidthTwips(client);
    const double playbackTop = clientHeightTwips(client) - playbackHeight - 15;
    setGeometryTwips(fraPlayback, 30, playbackTop, 7785, playbackHeight);
    setGeometryTwips(cmdOtherTracks, 30 + 7785 + 75, playbackTop + 180, 1695, 345);

    paneLayout = layoutPanes(notes.trackUsed, playbackTop, hsbHeight);
    trackScreen = paneLayout.trackScreen;
    const double h = paneLayout.paneHeight;
    const double vw = paneWidths.viewportWidth;
    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        if (!notes.trackUsed[i]) {
            fraTrack[i]->hide();
            continue;
        }
        const double paneHeight = t == 4 ? rhythmPaneHeight : h;
        setGeometryTwips(fraTrack[i], trackLeft, paneLayout.paneTop[i], width - trackLeft - 105, paneHeight);
        fraTrack[i]->setVisible(trackScreen[i] == 1);
        if (t == 4) {
            setGeometryTwips(fraExternal[i], externalLeft, 360, vw, rhythmPictureHeight);
            continue;
        }
        setGeometryTwips(fraExternal[i], externalLeft, 30, vw, h - 60);
        setGeometryTwips(fraKeybExternal[i], 1410, 30, 450, h - 60);
        picKeybInternal[i]->setGeometry(0, 0, fraKeybExternal[i]->width(), fraKeybExternal[i]->height());
        setGeometryTwips(vsbDown[i], externalLeft + vw + 15, 30, 225, h - 60);
        // The scroll value counts twips from the highest note down.
        const auto viewportHeight = static_cast<double>(twipsToPixelsY(h - 60)) * twipsPerPixelY();
        vsbDown[i]->setRange(0, static_cast<int>(roundHalfEven(noteHeight * 128 - viewportHeight)));
        const auto row = static_cast<int>(roundHalfEven(noteHeight));
        vsbDown[i]->setSingleStep(row);
        vsbDown[i]->setPageStep(12 * row);
    }
    cmdOtherTracks->setVisible(paneLayout.twoScreens);
    setGeometryTwips(hsbAcross, trackLeft + externalLeft, paneLayout.hsbTop, vw, hsbHeight);
    setGeometryTwips(fraRuler, trackLeft + externalLeft, 0, vw, 360);
    picTime->setGeometry(0, 0, fraRuler->width(), fraRuler->height());

    showInstructionLbls();
    const double instructionsTop = paneLayout.hsbTop - 420;
    setGeometryTwips(fraKeybInstructions[0], 60, instructionsTop, 1965, 465);
    const double editTop = 480;
    double editHeight = 4245;
    if (editTop + editHeight + 600 < instructionsTop) {
        editHeight = instructionsTop - editTop - 150;
        // Its height is what its rows need (at least its design height).
        fraApplyTracks->move(fraApplyTracks->x(), twipsToPixelsY(editHeight - 60) - fraApplyTracks->height());
    } else if (editTop + editHeight + 60 > instructionsTop) {
        setGeometryTwips(fraKeybInstructions[0], 60, editTop + editHeight + 60, 1965, 465);
    }
    setGeometryTwips(fraEdit, 15, editTop, 2025, editHeight);
    setGeometryTwips(fraKeybInstructions[1], 60, 0, 3735, 240);
    fraKeybInstructions[1]->move(fraKeybInstructions[1]->x(),
                                 fraKeybInstructions[0]->geometry().bottom() + 1);
    // The instructions end above the playback frame, clear of its border.
    const int overPlayback = fraKeybInstructions[1]->geometry().bottom() + 2 - fraPlayback->y();
    if (overPlayback > 0)
        for (QFrame *f : fraKeybInstructions)
            f->move(f->x(), f->y() - overPlayback);
}

void frmEditNotes::resetScreenNum(int16_t newScreenNum)
{
    paneScreenShown = newScreenNum;
    const auto onScreen = [this, newScreenNum](size_t t) {
        return notes.trackUsed[t] && trackScreen[t] == newScreenNum;
    };
    // A focused control that hides hands the focus on down the window's
    // controls: to the Play button, which Space would then press, or to
    // one whose focus chooses a section or a track. So the new screen's
    // notes take the focus before the old screen goes.
    QWidget *focus = QApplication::focusWidget();
    bool focusLeaves = false;
    for (size_t t = 1; t <= 4; ++t) {
        if (onScreen(t))
            fraTrack[t]->show();
        else if (focus && fraTrack[t]->isAncestorOf(focus))
            focusLeaves = true;
    }
    if (focusLeaves) {
        int first = -1;
        for (size_t t = 1; t <= 4 && first < 0; ++t)
            if (onScreen(t))
                first = static_cast<int>(t);
        focusNotes(first);
    }
    for (size_t t = 1; t <= 4; ++t)
        if (!onScreen(t))
            fraTrack[t]->hide();
}

void frmEditNotes::placeVerticalScroll(int track, int16_t firstNote)
{
    QScrollBar *bar = vsbDown[static_cast<size_t>(track)];
    const double mn = bar->minimum();
    const double mx = bar->maximum();
    auto value = static_cast<double>(roundHalfEven(mx + (mn - mx) * firstNote / 127.0));
    if (value < mn || value > mx)
        value = static_cast<double>(roundHalfEven((mx - mn) / 2));
    bar->setValue(static_cast<int>(value));
    vsbDown_Change(track);
}

// ---- Notes ----

void frmEditNotes::setNoteRect(int track, NoteIndex note, float startTime, float endTime, int shownValue)
{
    std::vector<NoteLabel> &labels = lblNote.at(static_cast<size_t>(track));
    if (note > static_cast<NoteIndex>(labels.size()))
        labels.resize(static_cast<size_t>(note), NoteLabel{QRectF(), false, true, noteColour});
    // A note that runs on past the picture (a tune longer than the editor
    // shows) is drawn to the picture's end: its full width could be more
    // pixels than a coordinate holds. A short tune's picture runs on past
    // its end to the pane's edge, and a note put there shows where it is.
    const float pictureEnd = xToTime(static_cast<float>(paneWidths.pictureWidth), twipsPerSec);
    labels[static_cast<size_t>(note - 1)].rect =
        noteRectangle(track, std::min(startTime, pictureEnd), std::min(endTime, pictureEnd), shownValue,
                      pictureHeightOf(track, noteHeight), noteHeight, twipsPerSec);
}

void frmEditNotes::positionNote(int aTrackNum, int aNoteIdx, float aStartTime, float aEndTime, int aNoteValue)
{
    setNoteRect(aTrackNum, aNoteIdx, aStartTime, aEndTime, aNoteValue);
    if (NotePane *pane = fraExternal[static_cast<size_t>(aTrackNum)]) {
        pane->notesMoved();
        pane->update();
    }
}

int16_t frmEditNotes::drawNotes(int track, bool firstDraw)
{
    const int16_t first = notes.drawNotes(track, static_cast<float>(tuneLen));
    std::vector<NoteLabel> &labels = lblNote.at(static_cast<size_t>(track));
    if (firstDraw)
        labels.clear();
    for (int i = 1; i <= notes.numNotes(track); ++i) {
        const EditorNote &n = notes.note(track, i);
        const int shown = track == 4 ? rhythmNoteValue(n.value) : n.value;
        positionNote(track, i, n.startTime, n.endTime, shown);
        labels[static_cast<size_t>(i - 1)].visible = true;
    }
    return first;
}

// ---- Pane positions and the pointer ----

void frmEditNotes::picInternalPosPix(int track, int32_t &x, int32_t &y) const
{
    const QPoint corner = fraExternal.at(static_cast<size_t>(track))->mapToGlobal(QPoint(0, 0));
    x = corner.x();
    y = corner.y();
}

int16_t frmEditNotes::WhichTrackIsCursorOver() const
{
    const cMouse pointer;
    std::array<QRect, 5> rects{};
    for (size_t t = 1; t <= 4; ++t) {
        if (!notes.trackUsed[t])
            continue;
        int32_t x = 0, y = 0;
        picInternalPosPix(static_cast<int>(t), x, y);
        rects[t] = QRect(x, y, fraExternal[t]->width(), fraExternal[t]->height());
    }
    return whichTrackAt(QPoint(pointer.X(), pointer.Y()), rects, notes.trackUsed, trackScreen,
                        paneScreenShown);
}

void frmEditNotes::picInternalClick(int32_t mouseX, int idx)
{
    picTrackHdg_Click(idx);
    int32_t xPix = 0, yPix = 0;
    picInternalPosPix(idx, xPix, yPix);
    const double x = static_cast<double>(roundHalfEven(
        twipsPerPixelX() * (mouseX - xPix) - fraExternal[static_cast<size_t>(idx)]->picInternal.left));
    positionTime = xToTime(static_cast<float>(x), twipsPerSec);
    positionShown = true;
    for (size_t t = 1; t <= 4; ++t)
        if (notes.trackUsed[t])
            fraExternal[t]->update();
}

float frmEditNotes::calculateTimeFromPlayLine() const
{
    // The editor's own flag: on the second screen the focus track's pane
    // is hidden, and its line would read as not shown.
    return positionShown ? positionTime : 0.0f;
}

void frmEditNotes::hidePlayLine()
{
    positionShown = false;
    for (size_t t = 1; t <= 4; ++t)
        if (notes.trackUsed[t])
            fraExternal[t]->update();
}

// ---- Scrolling ----

void frmEditNotes::hsbAcross_Change()
{
    const double left = -(hsbAcross->value() * static_cast<double>(scrollUnit));
    for (size_t t = 1; t <= 4; ++t) {
        if (!notes.trackUsed[t])
            continue;
        fraExternal[t]->picInternal.left = left;
        fraExternal[t]->update();
    }
    picTime->offset.left = left;
    picTime->update();
}

void frmEditNotes::vsbDown_Change(int track)
{
    const auto t = static_cast<size_t>(track);
    const double top = -static_cast<double>(vsbDown[t]->value());
    fraExternal[t]->picInternal.top = top;
    fraExternal[t]->update();
    picKeybInternal[t]->offset.top = top;
    picKeybInternal[t]->update();
}

// ---- Headings and labels ----

void frmEditNotes::picTrackHdg_Click(int track)
{
    if (track < 1 || track > 4)
        return;
    activeTrack = static_cast<int16_t>(track);
    lblFKey_Click(1);
    for (size_t t = 1; t <= 4; ++t) {
        const QColor colour =
            static_cast<int>(t) == track ? onColour : fraTrack[t]->palette().color(QPalette::Window);
        picTrackHdg[t]->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid black;").arg(colour.name()));
    }
    showActiveTrackInSelectionMenu();
}

QString frmEditNotes::instNameText(int slot) const
{
    if (slot < 1 || slot > 9)
        return {};
    const int16_t value = notes.editTrackInst[static_cast<size_t>(slot)];
    if (slot <= 3)
        return value > 0 && value < static_cast<int>(instNames.size())
                   ? instNames[static_cast<size_t>(value)]
                   : QStringLiteral("No Instrument Chosen");
    return value > 0 && value < static_cast<int>(rhythmSoundNames.size())
               ? rhythmSoundNames[static_cast<size_t>(value)]
               : QStringLiteral("(No Instrument)");
}

void frmEditNotes::showInstName(int slot)
{
    if (slot < 1 || slot > 9)
        return;
    // A long name may not fit: the rhythm pane's labels have one short line
    // each, level with their rows of notes.
    showWholeText(lblInstChosen[static_cast<size_t>(slot)], instNameText(slot), programFont(9.75, false));
}

void frmEditNotes::showInstructionLbls()
{
    const bool d = detailedInstrucs;
    lblTracksHdg[1]->setVisible(d);
    lblEditHdg[1]->setVisible(d);
    fraKeybInstructions[0]->setVisible(d);
    fraKeybInstructions[1]->setVisible(d);
    for (QLabel *change : {lblBasStartHdg[0], lblBasEndHdg[0], lblBasVolumeHdg[0]})
        if (change)
            change->setVisible(d);
    mnuShowDetailedInstrucs->setText(d ? QStringLiteral("Hide &Detailed Instructions")
                                       : QStringLiteral("Show &Detailed Instructions"));
    lblEditHdg[0]->setText(d ? QStringLiteral("Action") : QStringLiteral("Action:"));
    lblTracksHdg[0]->setText(d ? QStringLiteral("Track") : QStringLiteral("Track:"));
}

// ---- Painting ----

NotePane::NotePane(frmEditNotes *editor, int track, QWidget *parent)
    : QFrame(parent), m_editor(editor), m_track(track)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A box around notes grows as the pointer moves, no button held.
    setMouseTracking(true);
}

namespace
{

// Where a rectangle of a picture (twips) shows, in pixels, at tpx and tpy
// twips a pixel across and down.
QRect pixelRect(const QRectF &twips, const PictureOffset &offset, double tpx, double tpy)
{
    return {static_cast<int>(std::lround((twips.left() + offset.left) / tpx)),
            static_cast<int>(std::lround((twips.top() + offset.top) / tpy)),
            std::max(1, static_cast<int>(std::lround(twips.width() / tpx))),
            std::max(1, static_cast<int>(std::lround(twips.height() / tpy)))};
}

} // namespace

QRect NotePane::pixelRectOf(const QRectF &twips) const
{
    return pixelRect(twips, picInternal, twipsPerPixelX(), twipsPerPixelY());
}

void NotePane::orderNotes()
{
    const std::vector<NoteLabel> &labels = m_editor->lblNote[static_cast<size_t>(m_track)];
    m_byLeft.resize(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        m_byLeft[i] = static_cast<NoteIndex>(i);
    // Notes are read in time order, so this is mostly sorted already.
    std::stable_sort(m_byLeft.begin(), m_byLeft.end(), [&labels](NoteIndex a, NoteIndex b) {
        return labels[static_cast<size_t>(a)].rect.left() < labels[static_cast<size_t>(b)].rect.left();
    });
    m_lefts.resize(labels.size());
    m_widest = 0;
    for (size_t k = 0; k < m_byLeft.size(); ++k) {
        const QRectF &rect = labels[static_cast<size_t>(m_byLeft[k])].rect;
        m_lefts[k] = rect.left();
        m_widest = std::max(m_widest, rect.right() - rect.left());
    }
    m_orderStale = false;
}

void NotePane::findNotesMeeting(double from, double to)
{
    const std::vector<NoteLabel> &labels = m_editor->lblNote[static_cast<size_t>(m_track)];
    if (m_orderStale || m_byLeft.size() != labels.size())
        orderNotes();
    // A note meets the stretch when its left edge is at most to and its
    // right edge at least from; its right edge is at most its left edge
    // plus the widest note's width.
    const auto first = std::lower_bound(m_lefts.begin(), m_lefts.end(), from - m_widest);
    const auto last = std::upper_bound(first, m_lefts.end(), to);
    m_meeting.clear();
    for (auto it = first; it != last; ++it) {
        const NoteIndex i = m_byLeft[static_cast<size_t>(it - m_lefts.begin())];
        if (labels[static_cast<size_t>(i)].rect.right() >= from)
            m_meeting.push_back(i);
    }
    std::sort(m_meeting.begin(), m_meeting.end());
}

void NotePane::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect area = event->rect();
    p.fillRect(area, paneBackColour);
    const double tpx = twipsPerPixelX();
    const double tpy = twipsPerPixelY();
    const double ox = picInternal.left;
    // The stretch of the picture that needs painting, in twips.
    const double from = area.left() * tpx - ox - tpx;
    const double to = (area.right() + 1) * tpx - ox + tpx;

    QPen solid(Qt::black);
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    // Where a pixel of the picture is a pixel of the screen, a dotted line
    // copied is the very one the painter would dot.
    const bool copyDots = devicePixelRatioF() == 1.0;
    if (copyDots && m_dots.height() != area.height()) {
        m_dots = QImage(1, area.height(), QImage::Format_ARGB32_Premultiplied);
        m_dots.fill(Qt::transparent);
        QPainter dots(&m_dots);
        dots.setPen(dotted);
        dots.drawLine(0, 0, 0, area.height() - 1);
    }
    for (const GridLine &line : m_editor->grid.lines) {
        if (line.x < from || line.x > to)
            continue;
        const int x = static_cast<int>(std::lround((line.x + ox) / tpx));
        if (!line.solid && copyDots) {
            p.drawImage(x, area.top(), m_dots);
            continue;
        }
        p.setPen(line.solid ? solid : dotted);
        p.drawLine(x, area.top(), x, area.bottom());
    }

    const std::vector<NoteLabel> &labels = m_editor->lblNote[static_cast<size_t>(m_track)];
    p.setPen(Qt::black);
    // Later notes are painted over earlier ones, as they always were.
    findNotesMeeting(from, to);
    for (const NoteIndex i : m_meeting) {
        const NoteLabel &label = labels[static_cast<size_t>(i)];
        if (!label.visible)
            continue;
        // The screen's scale is read once a paint, not once a note.
        const QRect r = pixelRect(label.rect, picInternal, tpx, tpy);
        if (!r.intersects(area))
            continue;
        p.fillRect(r, label.backColour);
        if (label.border)
            p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    if (m_editor->positionShown) {
        const double lineX =
            static_cast<double>(timeToX(m_editor->positionLineTime(), m_editor->twipsPerSec));
        const int x = static_cast<int>(std::lround((lineX + ox) / tpx));
        p.setPen(QPen(positionLineColour, 1));
        p.drawLine(x, 0, x, height());
    }

    const auto &lassoo = m_editor->shpLassoo[static_cast<size_t>(m_track)];
    if (lassoo.visible) {
        QPen dashed(Qt::black);
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRect(pixelRectOf(lassoo.rect).adjusted(0, 0, -1, -1));
    }
}

void NotePane::mousePressEvent(QMouseEvent *event)
{
    m_editor->picInternal_MouseDown(m_track, event->button(), event->position().toPoint(),
                                    event->globalPosition().toPoint());
    QFrame::mousePressEvent(event);
}

void NotePane::mouseReleaseEvent(QMouseEvent *event)
{
    m_editor->picInternal_MouseUp(m_track, event->button());
    QFrame::mouseReleaseEvent(event);
}

void NotePane::mouseMoveEvent(QMouseEvent *event)
{
    m_editor->picInternal_MouseMove(m_track, event->position().toPoint());
    QFrame::mouseMoveEvent(event);
}

RulerStrip::RulerStrip(frmEditNotes *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::vector<RulerStrip::ShownLabel> RulerStrip::shownLabels() const
{
    const double tpx = twipsPerPixelX();
    const double ox = offset.left;
    const QFont upright = programFont(10);
    QFont italic = programFont(8);
    italic.setItalic(true);
    const QFontMetrics uprightMetrics(upright);
    const QFontMetrics italicMetrics(italic);
    const auto pixel = [&](double twips) { return static_cast<int>(std::lround((twips + ox) / tpx)); };
    // Wider than any label each side, so one reaching into view is met.
    const double from = -ox - 1500;
    const double to = width() * tpx - ox + 1500;
    std::vector<ShownLabel> all;
    std::vector<int> lineAt;
    for (const GridLabel &label : m_editor->grid.labels) {
        if (label.lineX < from || label.lineX > to)
            continue;
        ShownLabel l;
        l.text = label.text;
        l.font = label.italic ? italic : upright;
        const QFontMetrics &fm = label.italic ? italicMetrics : uprightMetrics;
        l.rect = QRect(pixel(label.x), label.lower ? height() / 2 : 0, fm.horizontalAdvance(label.text),
                       fm.height());
        l.tick = label.tick;
        l.tickX = pixel(label.lineX + 15);
        all.push_back(l);
        lineAt.push_back(pixel(label.lineX));
    }
    // A label the view's edge would cut reads whole beside its line, moved
    // in to start or end at the edge, as long as its line is in view and it
    // then meets no label of its row; otherwise it is left out, as the
    // label of a line out of view is.
    const int lastX = width() - 1;
    const auto meets = [&](size_t i, const QRect &r, int step) {
        for (auto j = static_cast<std::ptrdiff_t>(i) + step; j >= 0 && j < std::ssize(all); j += step) {
            const QRect &other = all[static_cast<size_t>(j)].rect;
            if (other.y() != r.y())
                continue;
            return other.left() <= r.right() + 1 && r.left() <= other.right() + 1;
        }
        return false;
    };
    std::vector<ShownLabel> shown;
    for (size_t i = 0; i < all.size(); ++i) {
        ShownLabel &l = all[i];
        if (l.rect.right() < 0 || l.rect.left() > lastX)
            continue;
        if (l.rect.left() >= 0 && l.rect.right() <= lastX) {
            shown.push_back(l);
            continue;
        }
        if (lineAt[i] < 0 || lineAt[i] > width())
            continue;
        const bool atLeft = l.rect.left() < 0;
        const QRect moved = l.rect.translated(atLeft ? -l.rect.left() : lastX - l.rect.right(), 0);
        if (moved.left() < 0 || meets(i, moved, atLeft ? 1 : -1))
            continue;
        l.rect = moved;
        shown.push_back(l);
    }
    return shown;
}

void RulerStrip::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), rulerBackColour);
    p.setPen(Qt::black);
    for (const ShownLabel &label : shownLabels()) {
        p.setFont(label.font);
        p.drawText(QPoint(label.rect.x(), label.rect.y() + p.fontMetrics().ascent()), label.text);
        if (label.tick)
            p.drawLine(label.tickX, height() * 3 / 4, label.tickX, height());
    }
}

KeyboardStrip::KeyboardStrip(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KeyboardStrip::paintEvent(QPaintEvent *event)
{
    // 9 pixels a note from note 127 at the top, as the note rows are.
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    const int top = static_cast<int>(std::lround(offset.top / twipsPerPixelY()));
    constexpr int rowHeight = 9;
    p.setPen(QColor(160, 160, 160));
    for (int note = 0; note <= 127; ++note) {
        const int y = top + (127 - note) * rowHeight;
        if (y + rowHeight < event->rect().top() || y > event->rect().bottom())
            continue;
        const int pc = note % 12;
        const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        if (black)
            p.fillRect(0, y, width() * 3 / 5, rowHeight, Qt::black);
        if (pc == 0 || pc == 5)
            p.drawLine(0, y + rowHeight - 1, width(), y + rowHeight - 1);
        if (pc == 0) {
            QFont f = programFont(6);
            p.setFont(f);
            p.drawText(QRect(width() * 3 / 5, y, width() * 2 / 5, rowHeight), Qt::AlignCenter,
                       QString::number(note / 12 - 1));
        }
    }
}

} // namespace kanolu
