/*
 * Small helpers for widgets laid out at fixed positions: testing and pressing buttons, colouring
 * labels, and making text fit. The fitting functions work on live geometry, so they need the
 * label's size, margins and frame to be set already. Most try a setting, measure the text with it
 * and stop at the first that fits; the two that may shorten text search for the longest piece that
 * fits. HeadingHighlight is the one part that keeps state, following its control's focus through
 * an event filter.
 */
#include "ui/window_support.h"

#include "platform/display.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kanolu
{

// Asks about the widget relative to its window, so a control counts as shown before the window
// itself is on screen, unless it or a parent inside the window is hidden. Null gives false.
bool shown(const QWidget *w)
{
    return w && w->isVisibleTo(w->window());
}

bool isActionable(const QWidget *w)
{
    return shown(w) && w->isEnabled();
}

// True means the button could be pressed when asked, so the caller can treat the key as used.
bool pressIfActionable(QAbstractButton *button, PressFocus focus)
{
    if (!isActionable(button))
        return false;
    // Moving the focus runs other handlers, which may delete the button; the guard keeps click()
    // off a dead object.
    QPointer<QAbstractButton> guard(button);
    if (focus == PressFocus::toButton)
        button->setFocus(Qt::ShortcutFocusReason);
    if (guard)
        button->click();
    return true;
}

// The lowest byte is red and the third is blue: 0x80FF00 gives red 0, green 255, blue 128.
QColor colourOf(Colour colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void paintFKeyLabel(QLabel *label, bool on)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, on ? QColor(128, 255, 128) : QColor(255, 128, 128));
    label->setPalette(p);
    // Without this the label would not paint the Window colour set above.
    label->setAutoFillBackground(true);
    label->setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    label->setLineWidth(1);
    QFont f = label->font();
    f.setBold(on);
    label->setFont(f);
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font, double left,
                 double top)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // The font goes in before adjustSize(), which measures the text with it. The position is in
    // twips, the size in pixels.
    l->setFont(font);
    l->move(twipsToPixelsX(left), twipsToPixelsY(top));
    l->adjustSize();
    return l;
}

// Being a child of the control, the highlight is deleted with it and needs no other owner.
HeadingHighlight::HeadingHighlight(QWidget *control, QLabel *heading) : QObject(control), m_heading(heading)
{
    control->installEventFilter(this);
    // A control that already has the focus sends no FocusIn for it, so the heading is lit here.
    if (control->hasFocus())
        light(true);
}

bool HeadingHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        light(true);
    else if (event->type() == QEvent::FocusOut)
        light(false);
    return QObject::eventFilter(watched, event);
}

// For use after the heading's palette has been changed from outside: the highlight colour is laid
// over the new palette. An unlit heading is left alone.
void HeadingHighlight::relight()
{
    if (m_lit)
        light(true);
}

void HeadingHighlight::light(bool on)
{
    // Recorded even when there is no heading, so the flag follows the focus in either case.
    m_lit = on;
    if (!m_heading)
        return;
    if (on) {
        QPalette p = m_heading->palette();
        p.setColor(QPalette::Window, focusHeadingColour);
        m_heading->setPalette(p);
        m_heading->setAutoFillBackground(true);
    } else {
        // The palette is the frame's again, so a later repaint of the
        // frame's colour reaches the heading too.
        m_heading->setAutoFillBackground(false);
        m_heading->setPalette(QPalette());
    }
}

// Gives the y, in the box's own coordinates, just under the title's text, taking the text as
// centred in the label area the style reports. A label at top 0, 20 high, with 14-pixel text gives
// 0 + 3 + 14 = 17.
int belowTitle(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int textHeight = box->fontMetrics().height();
    return label.top() + (label.height() - textHeight) / 2 + textHeight;
}

void fitListToWholeRows(QListWidget *list)
{
    // The first row stands for the rest, so the rows must be equally high. An empty list has
    // nothing to measure and keeps its size.
    const int row = list->count() > 0 ? list->sizeHintForRow(0) : -1;
    if (row <= 0)
        return;
    const int frame = 2 * list->frameWidth();
    // Rounds down, but keeps one row: with a height of 100, a frame of 2 and rows of 17, five rows
    // fit and the list becomes 87 high.
    const int rows = std::max(1, (list->height() - frame) / row);
    list->resize(list->width(), rows * row + frame);
}

// Widens buttons whose text needs it and shifts the later ones to keep the designed gaps. Pass
// them from left to right; the result is the last one's right edge, or 0 for an empty row.
int lineUpButtonRow(std::initializer_list<QPushButton *> buttons)
{
    int designRight = 0; // the right edge of the one before, as designed
    int right = 0;       // and as placed
    bool first = true;
    for (QPushButton *b : buttons) {
        const QRect design = b->geometry();
        // QRect's right edge is the last pixel inside, hence the ones. Designed at 10 to 59 and
        // from 70, the gap is 10; if the first grows to end at 69, the second starts at 80.
        const int left = first ? design.left() : right + 1 + (design.left() - designRight - 1);
        b->setGeometry(left, design.top(), std::max(design.width(), b->sizeHint().width()), design.height());
        designRight = design.right();
        right = b->geometry().right();
        first = false;
    }
    return right;
}

int growToText(QLabel *label)
{
    // Taken before the resize, since it decides which siblings lie below the label and must move.
    // Those that begin level with it or higher stay. The parent is not enlarged; the returned
    // growth lets the caller do that.
    const int oldBottom = label->geometry().bottom();
    const int grow = std::max(0, label->heightForWidth(label->width()) - label->height());
    if (grow == 0)
        return 0;
    label->resize(label->width(), label->height() + grow);
    for (QObject *o : label->parent()->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && w != label && !w->isWindow() && w->y() > oldBottom)
            w->move(w->x(), w->y() + grow);
    return grow;
}

namespace
{

// The lines a word-wrapped plain text takes in a width, as a label draws it.
std::vector<QTextLine> wrappedLines(QTextLayout &layout, double width)
{
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    std::vector<QTextLine> lines;
    // Each line needs its width before the next is created, because that settles where the next
    // one starts. The lines refer to the layout, so they are usable only while the caller's layout
    // lives.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(line);
    }
    layout.endLayout();
    return lines;
}

} // namespace

// Avoids a last line of one word by narrowing the label through its right margin: "Do you want to
// save the / tune" becomes "Do you want to save / the tune".
void keepLastWordsTogether(QLabel *label)
{
    QMargins margins = label->contentsMargins();
    // An earlier call may have left a margin here; it is cleared so that the full width is
    // measured, and stays cleared if nothing needs narrowing.
    margins.setRight(0);
    label->setContentsMargins(margins);
    const QString text = label->text();
    QTextLayout layout(text, label->font());
    const int width = label->contentsRect().width();
    const std::vector<QTextLine> lines = wrappedLines(layout, width);
    if (lines.size() < 2)
        return;
    const QTextLine last = lines.back();
    if (text.mid(last.textStart(), last.textLength()).trimmed().contains(u' '))
        return;
    const QTextLine before = lines[lines.size() - 2];
    // Blanks at the wrap belong to the line before. They are skipped so that the search below
    // finds the blank ahead of its last word.
    qsizetype end = before.textStart() + before.textLength();
    while (end > before.textStart() && text.at(end - 1) == u' ')
        --end;
    const qsizetype blank = text.lastIndexOf(u' ', end - 1);
    // The line before is a single word too, so moving it down would only leave another word alone.
    if (blank < before.textStart())
        return;
    // Every line wraps at the same width: narrowed to where the word
    // before starts, the text must still take no more lines.
    const int narrow = static_cast<int>(std::floor(before.cursorToX(static_cast<int>(blank + 1))));
    QTextLayout narrowed(text, label->font());
    if (narrow <= 0 || wrappedLines(narrowed, narrow).size() != lines.size())
        return;
    margins.setRight(width - narrow);
    label->setContentsMargins(margins);
}

void shrinkToWidth(QLabel *label, int width)
{
    QFont font = label->font();
    // The label's font is set on each pass because sizeHint() measures with it. The size stops at
    // 6 points even if the text is still too wide.
    for (double points = font.pointSizeF(); points > 6; points -= 0.25) {
        label->setFont(font);
        if (label->sizeHint().width() <= width)
            break;
        font.setPointSizeF(points - 0.25);
    }
    label->setFont(font);
    label->adjustSize();
}

// Tries the whole path in ever smaller type first, then cuts the middle out of the folder and
// keeps the file name, and only then goes below the readable size.
void showFilePath(QLabel *label, const QString &before, const QString &path, const QString &after)
{
    constexpr double smallestReadable = 8;
    const QString whole = QDir::toNativeSeparators(path);
    label->setToolTip(whole);
    const QSize room = label->contentsRect().size() - QSize(2 * label->margin(), 2 * label->margin());
    QFont font = label->font();
    // Measured as the label wraps it, wider than the room where one word is.
    const auto fits = [&](const QString &text) {
        // The height offered is practically unlimited, so the result shows how much the wrapped
        // text really needs.
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, room.width(), 100000), int(label->alignment()) | Qt::TextWordWrap, text);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    const auto show = [&](const QString &shownPath) {
        label->setFont(font);
        label->setText(before + shownPath + after);
    };
    for (double points = font.pointSizeF(); points >= smallestReadable; points -= 0.25) {
        font.setPointSizeF(points);
        if (fits(before + whole + after))
            return show(whole);
    }
    font.setPointSizeF(smallestReadable);
    // The name keeps its leading separator. A path without one gives an empty folder, and the
    // search below is then skipped.
    const qsizetype cut = std::max<qsizetype>(0, whole.lastIndexOf(QDir::separator()));
    const QString folder = whole.left(cut);
    const QString name = whole.mid(cut);
    const auto shortened = [&](qsizetype kept) {
        if (kept >= folder.size())
            return whole;
        // An odd count favours the front: 7 characters kept of "/home/me/tunes" with "/a.kan" give
        // "/hom…nes/a.kan".
        return folder.left(kept - kept / 2) + QChar(0x2026) + folder.right(kept / 2) + name;
    };
    // The most of the folder that fits, by halves.
    qsizetype low = 0, high = folder.size() - 1;
    while (low < high) {
        // Rounded up, so that low = mid always moves on; rounded down, neighbouring bounds would
        // repeat for ever.
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(before + shortened(mid) + after))
            low = mid;
        else
            high = mid - 1;
    }
    // A file's name too long even alone takes a smaller font still.
    for (double points = smallestReadable; points > 6 && !fits(before + shortened(low) + after);
         points -= 0.25)
        font.setPointSizeF(points - 0.25);
    show(shortened(low));
}

// Starts from designFont, not the label's present font, so a short text shown after a long one
// returns to full size.
void showWholeText(QLabel *label, const QString &text, const QFont &designFont)
{
    constexpr double smallestReadable = 8;
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    QFont font = designFont;
    const auto fits = [&](const QString &shown) {
        const QSize needed = QFontMetrics(font).boundingRect(room, flags, shown).size();
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    const auto show = [&](const QString &shown, const QString &tip) {
        label->setFont(font);
        label->setText(shown);
        label->setToolTip(tip);
    };
    for (double points = designFont.pointSizeF(); points >= smallestReadable; points -= 0.25) {
        font.setPointSizeF(points);
        // The empty tip clears one left by an earlier, shortened text.
        if (fits(text))
            return show(text, QString());
    }
    font.setPointSizeF(smallestReadable);
    const auto shortened = [&](qsizetype kept) {
        QString start = text.left(kept);
        // Blanks and commas before the cut are dropped: "Piano, Organ" cut at 7 shows "Piano…".
        while (!start.isEmpty() && (start.back().isSpace() || start.back() == u','))
            start.chop(1);
        return start + QChar(0x2026);
    };
    // The longest start of the text that fits with its "…", by halves;
    // a word cut in two reads better than one left out with room to spare.
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(shortened(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    // If not even one character fits, low is still 0 and the ellipsis stands alone; the tip holds
    // the full text.
    show(shortened(low), text);
}

// Fits the height at the label's present width, leaving its size unchanged. If nothing fits, the
// last size tried, no less than 6 points, remains.
void shrinkToFit(QLabel *label)
{
    QFont font = label->font();
    for (double points = font.pointSizeF(); points >= 6; points -= 0.25) {
        font.setPointSizeF(points);
        label->setFont(font);
        if (label->heightForWidth(label->width()) <= label->height())
            return;
    }
}

} // namespace kanolu
