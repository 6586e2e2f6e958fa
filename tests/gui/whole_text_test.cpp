// Every window and dialog of the program as it first shows on the screen
// the test runs on: each visible label, button, option and tick box shows
// its whole text, lies inside the control that holds it, and covers no
// other control beside it. One table of windows, each opened the way the
// program opens it; the screen comes from KANOLU_TEST_SCREEN
// ("WIDTHxHEIGHT" or "WIDTHxHEIGHT@DPI", 800x600 at 96 dpi when unset), so
// ctest runs the table on several screens.
#include "box_test_support.h"
#include "core/builtin_tables.h"
#include "core/numbers.h"
#include "core/recording_logic.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_add_delete_track.h"
#include "editor/frm_choose_instrument.h"
#include "editor/frm_choose_rhythm_inst.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_line_up_notes.h"
#include "editor/frm_select_tracks.h"
#include "editor/frm_set_volumes.h"
#include "editor/frm_undo_redo.h"
#include "editor/note_pane.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "help/frm_first_use.h"
#include "help/frm_help.h"
#include "help/frm_help_index.h"
#include "help/frm_hints.h"
#include "help/frm_welcome.h"
#include "main_window/frm_main.h"
#include "main_window/frm_save.h"
#include "main_window/section_widgets.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "setup/frm_colours.h"
#include "setup/frm_data_dir.h"
#include "setup/frm_get_user_name.h"
#include "setup/frm_keyboard_setup.h"
#include "setup/frm_midi_in_setup.h"
#include "setup/frm_midi_out_setup.h"
#include "setup/frm_recording_buttons.h"
#include "setup/frm_time_keep.h"
#include "setup/frm_user_setup.h"
#include "support/tune_bytes.h"
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"
#include "ui/wrapping_label.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <tuple>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = w->accessibleName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    if (auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(l->text().left(40));
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(b->text().left(40));
    return name;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Text the widget shows, with an access key's & taken out.
QString shownText(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    out.remove(u'&');
    out.replace(u'\x01', u'&');
    return out;
}

// Widgets that draw their own insides: the test neither looks into them
// nor counts their parts as controls.
bool isWhole(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QMenuBar *>(w) ||
           qobject_cast<const QStatusBar *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLabel *>(w);
}

// A control that stands behind others it holds: a frame, a group box or a
// label with no text (a picture or a line).
bool isBackdrop(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text().isEmpty() && !qobject_cast<const CaptionLabel *>(w);
    if (qobject_cast<const QGroupBox *>(w))
        return true;
    return qobject_cast<const QFrame *>(w) && !isWhole(w);
}

// Where the text of a label does not fit: an empty string when it fits.
QString labelFault(const QLabel *l)
{
    const QFontMetrics fm(l->font());
    QSize need;
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (auto *c = qobject_cast<const CaptionLabel *>(l)) {
        if (c->caption().isEmpty())
            return {};
        // The caption's own size less the pixel it keeps clear each side.
        need = accessCaptionSize(c->caption(), c->accessIndex(), l->font()) - QSize(2, 2);
        room = l->rect();
    } else if (l->text().isEmpty()) {
        return {};
    } else if (qobject_cast<const WrappingLabel *>(l)) {
        need = WrappingLabel::textSize(l->text(), l->font(), l->wordWrap() ? room.width() : 0);
    } else if (l->textFormat() == Qt::RichText ||
               (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap())
            doc.setTextWidth(room.width());
        need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        int flags = int(l->alignment());
        if (l->wordWrap())
            flags |= Qt::TextWordWrap;
        const QString text = l->buddy() ? shownText(l->text()) : l->text();
        need = fm.boundingRect(room, flags, text).size();
    }
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return QStringLiteral("text needs %1 x %2 in %3 x %4")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

QString buttonFault(QAbstractButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.rect = b->rect();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QRadioButton *>(b))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<QCheckBox *>(b))
        contents = QStyle::SE_CheckBoxContents;
    else if (!qobject_cast<QPushButton *>(b))
        return {};
    const QRect room = b->style()->subElementRect(contents, &opt, b);
    const QFontMetrics fm(b->font());
    QSize need(0, 0);
    // An option or tick box of the main window wraps its caption.
    if (auto *option = dynamic_cast<CaptionButton<QRadioButton> *>(b))
        need = option->wrappedCaptionSize();
    else if (auto *tick = dynamic_cast<CaptionButton<QCheckBox> *>(b))
        need = tick->wrappedCaptionSize();
    else if (!b->text().isEmpty())
        need = fm.boundingRect(QRect(), Qt::TextShowMnemonic, b->text()).size();
    if (!b->icon().isNull()) {
        const QSize icon = b->iconSize();
        need = QSize(need.width() + icon.width() + (b->text().isEmpty() ? 0 : 4),
                     std::max(need.height(), icon.height()));
    }
    if (need.isEmpty() || (need.width() <= room.width() && need.height() <= room.height()))
        return {};
    return QStringLiteral("text needs %1 x %2 in %3 x %4")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// A list's entries in view shown whole across it, none cut short with "...".
QString listFault(QListWidget *list)
{
    const int room = list->viewport()->width();
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!list->visualItemRect(item).intersects(list->viewport()->rect()))
            continue;
        // The list measures the text to the fraction of a pixel.
        const int need =
            static_cast<int>(std::ceil(QFontMetricsF(item->font()).horizontalAdvance(item->text()))) +
            margins;
        if (need > room)
            return QStringLiteral("entry \"%1\" needs %2 of %3 across").arg(item->text()).arg(need).arg(room);
    }
    return {};
}

bool showsText(const QWidget *w)
{
    if (auto *c = qobject_cast<const CaptionLabel *>(w))
        return !c->caption().isEmpty();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return !l->text().isEmpty();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return !b->text().isEmpty();
    return false;
}

QList<QWidget *> shownChildren(const QWidget *container)
{
    QList<QWidget *> shown;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow() && w->isVisible() && !w->size().isEmpty())
            shown << w;
    }
    return shown;
}

bool holdsText(const QWidget *w)
{
    if (showsText(w))
        return true;
    if (isWhole(w))
        return false;
    for (QWidget *c : shownChildren(w))
        if (holdsText(c))
            return true;
    return false;
}

// A holder that draws nothing of its own: no border, no background.
bool isInvisibleHolder(const QWidget *w)
{
    if (isWhole(w) || qobject_cast<const QGroupBox *>(w) || w->autoFillBackground())
        return false;
    if (auto *f = qobject_cast<const QFrame *>(w))
        return f->frameShape() == QFrame::NoFrame;
    return QString::fromLatin1(w->metaObject()->className()) == QLatin1String("QWidget");
}

// A control filling its background in another colour than its holder's.
bool paintsOver(const QWidget *w)
{
    return w->autoFillBackground() &&
           w->palette().color(QPalette::Window) != w->parentWidget()->palette().color(QPalette::Window);
}

// What a control shows of itself, in its holder's terms: the control, or
// for a holder that draws nothing, what it holds.
QList<std::pair<QWidget *, QRect>> drawnParts(QWidget *w, const QRect &at)
{
    if (!isInvisibleHolder(w))
        return {{w, at}};
    QList<std::pair<QWidget *, QRect>> parts;
    for (QWidget *c : shownChildren(w))
        parts << drawnParts(c, c->geometry().translated(at.topLeft()));
    return parts;
}

// The control's own drawing (no background, no children): a pixel with any
// colour is ink.
QImage inkOf(QWidget *w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A filled background is drawn even without the window background;
    // it is left out for the drawing and put back.
    const bool filled = w->autoFillBackground();
    w->setAutoFillBackground(false);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    w->setAutoFillBackground(filled);
    return image;
}

bool inkIn(const QImage &ink, const QRect &area)
{
    const QRect a = area & ink.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (qAlpha(ink.pixel(x, y)) != 0)
                return true;
    return false;
}

// What a boxed letter's picture draws over its own background, however
// that is painted (a style sheet's colour too): the pixels that differ
// from its clear corner.
QImage letterInkOf(QWidget *picture)
{
    QImage image(picture->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    picture->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRgb clear = image.pixel(0, 0);
    QImage ink(image.size(), QImage::Format_ARGB32);
    ink.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != clear)
                ink.setPixel(x, y, image.pixel(x, y) | 0xFF000000u);
    return ink;
}

// A picture with no text, or a caption of one boxed letter.
bool isLetterPicture(const QWidget *w)
{
    if (auto *c = qobject_cast<const CaptionLabel *>(w))
        return c->caption().size() == 1;
    return !showsText(w) && shownChildren(w).isEmpty();
}

// Where letters meet: a column the text draws at least faintly visible in
// (the faintest edge of a letter's smoothing shifts with the fraction of a
// pixel the letter starts at).
bool plainInkIn(const QImage &ink, const QRect &area)
{
    const QRect a = area & ink.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (qAlpha(ink.pixel(x, y)) >= 96)
                return true;
    return false;
}

// Blank columns before a character's ink, as the screen's font draws it.
int inkBearing(const QFont &font, QChar c)
{
    const QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(c) + 8, fm.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.drawText(QPoint(4, fm.ascent()), QString(c));
    }
    for (int x = 0; x < image.width(); ++x)
        if (plainInkIn(image, QRect(x, 0, 1, image.height())))
            return std::max(0, x - 4);
    return 0;
}

// A boxed letter is a picture laid over blanks left for it in the text of
// the control beneath: it may hide none of that text, and the text goes on
// right after it, as the letter it stands for would.
QString overlayFault(QWidget *text, const QRect &textRect, QWidget *picture, const QRect &pictureRect)
{
    const QImage ink = inkOf(text);
    const QImage letter = letterInkOf(picture);
    const QRect over = (textRect & pictureRect).translated(-textRect.topLeft());
    // The rows the two share, where the words go on after the picture.
    const int bandTop = std::max(textRect.top(), pictureRect.top());
    const int bandBottom = std::min(textRect.bottom(), pictureRect.bottom());
    const QRect band(0, bandTop - textRect.top(), ink.width(), bandBottom - bandTop + 1);
    // Where both draw, or where the picture's background covers the text.
    const QPoint toPicture = textRect.topLeft() - pictureRect.topLeft();
    const bool filled = paintsOver(picture);
    for (int y = over.top(); y <= over.bottom(); ++y)
        for (int x = over.left(); x <= over.right(); ++x)
            if (qAlpha(ink.pixel(x, y)) != 0 &&
                (filled || qAlpha(letter.pixel(QPoint(x, y) + toPicture)) != 0))
                return QStringLiteral("hides part of the text");
    // The letters go on beside the picture's own ink, as close as letters
    // stand.
    int letterRight = -1;
    for (int x = letter.width() - 1; x >= 0 && letterRight < 0; --x)
        if (inkIn(letter, QRect(x, 0, 1, letter.height())))
            letterRight = x;
    // A picture drawn in its background's colour shows nothing to measure.
    if (letterRight < 0)
        return {};
    const int after = pictureRect.left() + letterRight + 1 - textRect.left();
    // A letter that begins a word stands as close to the rest of it as
    // letters stand: a pixel or two clear of the box, and the next letter's
    // own bearing. One that stands for itself ("A 0.2 sec") may keep a
    // blank before the words. Neither touches them.
    QString words;
    if (auto *b = qobject_cast<QAbstractButton *>(text))
        words = b->text().trimmed();
    else if (auto *l = qobject_cast<QLabel *>(text))
        words = l->text().trimmed();
    const QFontMetrics fm(text->font());
    const int space = fm.horizontalAdvance(u' ');
    // The boxed character: a digit before digits is the first of their
    // number ("13"), as a user reads it.
    QString boxed = picture->accessibleName();
    if (auto *c = qobject_cast<const CaptionLabel *>(picture))
        boxed = c->caption();
    const bool digitGoesOn =
        boxed.size() == 1 && boxed.at(0).isDigit() && !words.isEmpty() && words.at(0).isDigit();
    const bool wordGoesOn = !words.isEmpty() && (words.at(0).isLower() || digitGoesOn);
    // A caption's own box ("[H]ear") keeps one clear column before its
    // letters go on: a picture of one letter keeps that column at its right
    // edge and no more, and the letters go on from that edge, give or take
    // the fraction of a pixel the text starts at.
    if (wordGoesOn && letterRight != letter.width() - 2)
        return QStringLiteral("keeps %1 clear columns right of its box")
            .arg(letter.width() - 1 - letterRight);
    const int widest = wordGoesOn ? 2 + inkBearing(text->font(), words.at(0)) : 2 * space;
    for (int x = after; x < std::min(ink.width(), after + 4 * space); ++x)
        if (x >= 0 && plainInkIn(ink, QRect(x, band.top(), 1, band.height()))) {
            if (x == after)
                return QStringLiteral("touches the text after it");
            if (x - after > widest)
                return QStringLiteral("leaves a gap of %1 pixels before the text").arg(x - after);
            break;
        }
    return {};
}

// Whether two controls beside each other cover each other where it shows;
// rects are in the same holder's terms.
QString overlapFault(QWidget *a, const QRect &ra, QWidget *b, const QRect &rb, bool aAbove)
{
    // A boxed letter with the rest of its word in a label of its own just
    // after it ("[M]elody:"): the word reads whole across the two.
    for (auto [t, rt, p, rp] : {std::tuple{a, ra, b, rb}, std::tuple{b, rb, a, ra}})
        if (!rt.intersects(rp) && showsText(t) && isLetterPicture(p) && rt.top() <= rp.bottom() &&
            rp.top() <= rt.bottom() && rt.left() > rp.right() && rt.left() <= rp.right() + 3) {
            const QString f = overlayFault(t, rt, p, rp);
            return f.isEmpty() ? f : nameOf(p) + u' ' + f;
        }
    if (!ra.intersects(rb))
        return {};
    // A frame or picture drawn behind the controls it surrounds.
    if ((isBackdrop(a) && ra.contains(rb)) || (isBackdrop(b) && rb.contains(ra)))
        return {};
    // A holder that draws nothing covers only what it holds.
    for (auto [holder, rh, other, ro, above] :
         {std::tuple{a, ra, b, rb, aAbove}, std::tuple{b, rb, a, ra, !aAbove}})
        if (isInvisibleHolder(holder)) {
            for (const auto &[part, at] : drawnParts(holder, rh)) {
                const QString f = overlapFault(part, at, other, ro, above);
                if (!f.isEmpty())
                    return f;
            }
            return {};
        }
    // A boxed letter over its control's blanks.
    for (auto [t, rt, p, rp, pAbove] : {std::tuple{a, ra, b, rb, !aAbove}, std::tuple{b, rb, a, ra, aAbove}})
        if (showsText(t) && isLetterPicture(p) && (pAbove || !t->autoFillBackground())) {
            const QString f = overlayFault(t, rt, p, rp);
            return f.isEmpty() ? f : nameOf(p) + u' ' + f;
        }
    // Pictures and keys may lie over one another.
    if (!holdsText(a) && !holdsText(b))
        return {};
    // Text beside text: their letters may not meet, and the one in front
    // may not paint over the letters of the one behind.
    if (showsText(a) && showsText(b)) {
        const QRect both = ra & rb;
        const bool aInk = inkIn(inkOf(a), both.translated(-ra.topLeft()));
        const bool bInk = inkIn(inkOf(b), both.translated(-rb.topLeft()));
        const bool behindHidden = aAbove ? bInk && paintsOver(a) : aInk && paintsOver(b);
        if (!(aInk && bInk) && !behindHidden)
            return {};
    }
    return QStringLiteral("%1 at %2 covers %3 at %4").arg(nameOf(a), rectText(ra), nameOf(b), rectText(rb));
}

// Every fault the window shows: text cut off, a control reaching outside
// the one that holds it, controls side by side that cover each other.
void collectFaults(QWidget *container, const QString &path, QStringList &faults)
{
    const QList<QWidget *> shown = shownChildren(container);
    const QRect inside = container->rect();
    // A frame's caption is drawn by the frame itself: nothing drawn may lie
    // over its line of text.
    if (auto *box = qobject_cast<QGroupBox *>(container); box && !box->title().isEmpty()) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        QRect line =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (auto *section = qobject_cast<SectionFrame *>(box))
            line = section->captionRect();
        const int textHeight = QFontMetrics(box->font()).height();
        const QRect caption(line.left(), line.top() + (line.height() - textHeight) / 2, line.width(),
                            textHeight);
        for (QWidget *w : shown)
            for (const auto &[part, at] : drawnParts(w, w->geometry()))
                if (at.intersects(caption) &&
                    (paintsOver(part) || inkIn(inkOf(part), (at & caption).translated(-at.topLeft()))))
                    faults << path + QStringLiteral(": %1 at %2 covers the caption \"%3\" at %4")
                                         .arg(nameOf(part), rectText(at), box->title(), rectText(caption));
    }
    for (QWidget *w : shown) {
        const QString here = path + u'/' + nameOf(w);
        QString fault;
        if (auto *l = qobject_cast<QLabel *>(w))
            fault = labelFault(l);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            fault = buttonFault(b);
        else if (auto *list = qobject_cast<QListWidget *>(w))
            fault = listFault(list);
        if (!fault.isEmpty())
            faults << here + QStringLiteral(": ") + fault;
        if (!inside.contains(w->geometry()))
            faults << here + QStringLiteral(": at %1, outside its holder's %2")
                                 .arg(rectText(w->geometry()), rectText(inside));
        if (!isWhole(w))
            collectFaults(w, here, faults);
    }
    // Children are listed bottom first, as they are stacked.
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QString f =
                overlapFault(shown[i], shown[i]->geometry(), shown[j], shown[j]->geometry(), false);
            if (!f.isEmpty())
                faults << path + QStringLiteral(": ") + f;
        }
}

// The note editor's ruler: every label in view reads whole, none cut by
// the ruler's edges, and no two of a row run into each other.
void collectRulerFaults(RulerStrip *ruler, QStringList &faults)
{
    const std::vector<RulerStrip::ShownLabel> labels = ruler->shownLabels();
    const RulerStrip::ShownLabel *before = nullptr;
    for (const RulerStrip::ShownLabel &l : labels) {
        const bool inView = l.rect.right() >= 0 && l.rect.left() < ruler->width();
        if (inView && (l.rect.left() < 0 || l.rect.right() >= ruler->width()))
            faults << QStringLiteral("ruler label \"%1\" at %2 is cut by the ruler's edge (%3 wide)")
                          .arg(l.text, rectText(l.rect))
                          .arg(ruler->width());
        if (before && before->rect.y() == l.rect.y() && before->rect.right() >= l.rect.left())
            faults << QStringLiteral("ruler label \"%1\" at %2 runs into \"%3\" at %4")
                          .arg(before->text, rectText(before->rect), l.text, rectText(l.rect));
        if (inView)
            before = &l;
    }
}

QStringList faultsOf(QWidget *window)
{
    QStringList faults;
    for (RulerStrip *ruler : window->findChildren<RulerStrip *>())
        if (ruler->isVisible())
            collectRulerFaults(ruler, faults);
    const QRect screen = window->screen()->geometry();
    if (window->width() > screen.width() || window->height() > screen.height())
        faults << QStringLiteral("%1: %2 x %3, larger than the screen")
                      .arg(nameOf(window))
                      .arg(window->width())
                      .arg(window->height());
    collectFaults(window, nameOf(window), faults);
    return faults;
}

// A melody of two notes on each track the tune has; track 4 is the rhythm
// track.
TrackLists listsWithTracks(int tracks)
{
    TrackLists lists;
    const std::array<int, 4> used = tracks == 1   ? std::array<int, 4>{1, 0, 0, 0}
                                    : tracks == 2 ? std::array<int, 4>{1, 4, 0, 0}
                                                  : std::array<int, 4>{1, 2, 3, 4};
    for (int t : used) {
        if (t == 0)
            continue;
        const int status = t == 4 ? 153 : 143 + t;
        const int note = t == 4 ? 38 : 55 + 5 * t;
        lists[t] = QStringList{QStringLiteral("0000.25|1|%1,%2,99").arg(status).arg(note),
                               QStringLiteral("0000.75|2|%1,%2,0").arg(status).arg(note),
                               QStringLiteral("0004.00|1|%1,%2,90").arg(status).arg(note + 2),
                               QStringLiteral("0004.60|2|%1,%2,0").arg(status).arg(note + 2)};
    }
    return lists;
}

// Where a row's window opens from.
enum class From { mainWindow, mainWithTune, editor };

using Opener = std::function<QWidget *(frmMain &, frmEditNotes *)>;

struct WindowCase {
    const char *name;
    From from;
    int tracks; // in the tune opened, 0 for none
    // Opens the window: a modal box is checked while it is open; a window
    // that does not block is returned to be checked. Null for the window
    // the row opens from.
    Opener open;
    // What the user does in the box before it is checked (a later page,
    // a print); null for nothing.
    std::function<void(QDialog *)> act = {};
    // The main window's further states, each checked in turn: brings
    // about the next and says what it is, or an empty text when there is
    // none.
    std::function<QString(frmMain &)> next = {};
    // Rhythm sounds of the tune's six rhythm slots, in place of the one
    // sound a rhythm track has; empty for that.
    std::vector<int16_t> rhythmSounds = {};
};

// The six rhythm sounds with the longest names.
const std::vector<int16_t> longRhythmSounds{35, 63, 62, 76, 42, 33};

// The printers of the help screen and the tips write PDF files here.
QTemporaryDir &printFolder()
{
    static QTemporaryDir folder;
    return folder;
}

std::unique_ptr<QPrinter> pdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // A long path, as a user's documents folder may have.
    const QString folder = printFolder().filePath(QStringLiteral("Documents/Kanolu/Printed help topics"));
    QDir().mkpath(folder);
    printer->setOutputFileName(folder + QStringLiteral("/help-topic-instructions-page.pdf"));
    return printer;
}

// A printer to a PDF file in a deep folder, as a user's tunes folder may
// be.
std::unique_ptr<QPrinter> deepPdfPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    const QString folder = printFolder().filePath(
        QStringLiteral("home/anna/Documents/Music collections/Recordings made during the summer holidays/"
                       "Kanolu tunes/Anna"));
    QDir().mkpath(folder);
    printer->setOutputFileName(folder + QStringLiteral("/Kanolu Music help 1.pdf"));
    return printer;
}

// Prints the help topic: the label in the Print button's place names the
// file whole in its tip and shows its name in a readable font.
void printHelpTopic(QDialog *d)
{
    auto *help = static_cast<frmHelp *>(d);
    help->cmdPrint->click();
    const QLabel *printed = help->lblTopicPrinted;
    const QString file = QFileInfo(printed->toolTip()).fileName();
    if (file.isEmpty() || !QFileInfo::exists(printed->toolTip()) ||
        !printed->text().endsWith(file + QStringLiteral("')")) || printed->font().pointSizeF() < 8)
        QTest::qFail(qPrintable(QStringLiteral("\"%1\" in %2 points, tip \"%3\"")
                                    .arg(printed->text())
                                    .arg(printed->font().pointSizeF())
                                    .arg(printed->toolTip())),
                     __FILE__, __LINE__);
}

template <typename Dialog> QWidget *execDialog(QWidget *parent)
{
    Dialog d(parent);
    d.exec();
    return nullptr;
}

// The rows' usual ways in: a dialog over the main window or over the note
// editor, or the main window's menu item that opens it.
template <typename Dialog> Opener overMain()
{
    return [](frmMain &m, frmEditNotes *) { return execDialog<Dialog>(&m); };
}

template <typename Dialog> Opener overEditor()
{
    return [](frmMain &, frmEditNotes *e) { return execDialog<Dialog>(e); };
}

Opener menuItem(QAction *frmMain::*item)
{
    return [item](frmMain &m, frmEditNotes *) {
        (m.*item)->trigger();
        return static_cast<QWidget *>(nullptr);
    };
}

// The main window in a state the user brings about: the window itself is
// checked.
Opener mainWindowAfter(std::function<void(frmMain &)> act)
{
    return [act = std::move(act)](frmMain &m, frmEditNotes *) -> QWidget * {
        act(m);
        QCoreApplication::processEvents();
        return &m;
    };
}

// The note editor in a state the user brings about: the editor itself is
// checked.
Opener editorAfter(std::function<void(frmEditNotes &)> act)
{
    return [act = std::move(act)](frmMain &, frmEditNotes *e) -> QWidget * {
        act(*e);
        QCoreApplication::processEvents();
        return e;
    };
}

// Twenty seconds added at the tune's end through Edit > Add Space to End
// of Tune: the view goes to the end, the ruler's first labels at its left
// edge.
// True while a state's own script answers the boxes it opens, so that the
// checker of boxes that open leaves them to it.
bool boxesAnsweredByScript = false;

void addSpaceAtEnd(frmEditNotes &e)
{
    const float before = e.editLength;
    boxesAnsweredByScript = true;
    const auto done = qScopeGuard([] { boxesAnsweredByScript = false; });
    ModalScript script({answer(QStringLiteral("20"))});
    e.mnuExtendEnd_Click();
    QCOMPARE(e.editLength, before + 20);
    QVERIFY(e.hsbAcross->isVisible());
    QCOMPARE(e.hsbAcross->value(), e.hsbAcross->maximum());
}

// After space at the end, the panes scrolled so that a ruler label's grid
// line lies two pixels inside the ruler's left or right edge.
void lineNearEdge(frmEditNotes &e, bool left)
{
    addSpaceAtEnd(e);
    const double tpx = twipsPerPixelX();
    const double inside = left ? 2 : e.picTime->width() - 3;
    // The label whose line lies there with the panes scrolled halfway, so
    // that they can be scrolled either way.
    const double middle = inside * tpx + e.hsbAcross->maximum() * double(e.scrollUnit) / 2;
    const GridLabel *label = nullptr;
    for (const GridLabel &l : e.grid.labels)
        if (l.tick && (!label || std::abs(l.lineX - middle) < std::abs(label->lineX - middle)))
            label = &l;
    QVERIFY(label);
    const auto value = static_cast<int>(std::lround((label->lineX - inside * tpx) / e.scrollUnit));
    QVERIFY(value > e.hsbAcross->minimum() && value < e.hsbAcross->maximum());
    e.hsbAcross->setValue(value);
    const int lineAt = static_cast<int>(std::lround((label->lineX + e.picTime->offset.left) / tpx));
    QVERIFY2(std::abs(lineAt - inside) <= 1, qPrintable(QString::number(lineAt)));
}

// The backing chosen and stopped, as a user brings it about: the first
// category selected.
void chooseBacking(frmMain &m, bool recordingButtons)
{
    showRecordingButtons = recordingButtons;
    m.applyRecordingButtonsOption();
    m.optRhythm_Click();
    QVERIFY(m.lstRhythmCategories->count() > 1);
    QCOMPARE(m.lstRhythmCategories->currentRow(), 0);
}

// The next category by the Down arrow, with the styles it lists.
QString nextCategory(frmMain &m)
{
    QListWidget *list = m.lstRhythmCategories;
    const int row = list->currentRow();
    if (row + 1 >= list->count())
        return {};
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    if (list->currentRow() != row + 1) {
        QTest::qFail("the Down arrow did not choose the next category", __FILE__, __LINE__);
        return {};
    }
    return list->currentItem()->text();
}

// A tune of 1 min 16 sec, opened: its length is shown beside the speed list.
void openLongTune(frmMain &m)
{
    TrackLists lists;
    lists[1] = QStringList{QStringLiteral("0000.25|1|144,60,99"), QStringLiteral("0000.75|2|144,60,0"),
                           QStringLiteral("0075.50|1|144,62,99"), QStringLiteral("0076.00|2|144,62,0")};
    lstTrackTimes = lists;
    trackInst.fill(-1);
    trackInst[1] = 20;
    const QString path = userFolder + QStringLiteral("/long tune.mid");
    QVERIFY(m.FinishSaveTune(path));
    m.finishOpenTune(path);
    QVERIFY(m.lblTotalTime->text().startsWith(QStringLiteral("1 min ")));
    // On its one line: a second would lie under the tune's name.
    QVERIFY(QFontMetrics(m.lblTotalTime->font()).horizontalAdvance(m.lblTotalTime->text()) <=
            m.lblTotalTime->contentsRect().width());
}

// A tune whose name is longer than the Recording/Playback section has room
// for, opened: the name is cut short with "..." and whole in its tip; a
// short one was shown as it is.
int longNamedTuneStep = 0;

void openLongNamedTune(frmMain &m)
{
    longNamedTuneStep = 0;
    lstTrackTimes = listsWithTracks(1);
    trackInst.fill(-1);
    trackInst[1] = 20;
    for (const QString &name :
         {QStringLiteral("Waltz"), QStringLiteral("My very long tune name with spaces for testing how the "
                                                  "program copes with it")}) {
        const QString path = userFolder + u'/' + name + QStringLiteral(".mid");
        QVERIFY(m.FinishSaveTune(path));
        m.finishOpenTune(path);
        const QString shown = m.lblFileName->text();
        if (name.size() < 10) {
            QCOMPARE(shown, name);
            QVERIFY(m.lblFileName->toolTip().isEmpty());
        } else {
            QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)), qPrintable(shown));
            QCOMPARE(m.lblFileName->toolTip(), name);
        }
    }
}

// The long-named tune played, then stopped, then the speed list turned off
// and on again: its name stays within the section and clear of the list
// however much room they leave it.
QString playLongNamedTune(frmMain &m)
{
    const auto speedList = [&m](bool on) {
        enablePlaySpeedChange = on;
        m.applyRecordingButtonsOption();
        if (m.fraPlaybackRate->isVisible() != on)
            QTest::qFail("the speed list did not follow its option", __FILE__, __LINE__);
    };
    switch (longNamedTuneStep++) {
    case 0:
        m.cmdStartPlay_Click();
        if (tuneState != statePlaying || m.lblPlayStatus->text() != QLatin1String(nowPlayingText) ||
            m.lblFileName->toolTip().isEmpty())
            QTest::qFail("the long-named tune did not play with its name cut short", __FILE__, __LINE__);
        return QStringLiteral("playing");
    case 1:
        m.cmdStopPlay();
        return QStringLiteral("stopped after playing");
    case 2: {
        // The room the list leaves shows more of the name.
        const qsizetype shown = m.lblFileName->text().size();
        speedList(false);
        if (m.lblFileName->text().size() <= shown)
            QTest::qFail("the name kept its length with the speed list off", __FILE__, __LINE__);
        return QStringLiteral("speed list off");
    }
    case 3:
        speedList(true);
        return QStringLiteral("speed list on again");
    default:
        return {};
    }
}

// A file marked as ours that opens only to be played, opened from the
// main window: its explanation opens in the message box.
Opener openPlayOnly(const char *name, Bytes bytes)
{
    return [name, bytes = std::move(bytes)](frmMain &m, frmEditNotes *) -> QWidget * {
        const QString path = userFolder + u'/' + QLatin1String(name) + QStringLiteral(".mid");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char *>(bytes.data()),
                                                     qint64(bytes.size())) != qint64(bytes.size()))
            QTest::qFail("the tune could not be written", __FILE__, __LINE__);
        f.close();
        m.finishOpenTune(path);
        if (tuneFileName != path || isKanoluTune)
            QTest::qFail("the file did not open to be played only", __FILE__, __LINE__);
        return nullptr;
    };
}

Bytes playOnlyMelody()
{
    return text("KanoluTrack=1") + Bytes{0x00, 0x90, 60, 99, 0x0A, 0x90, 60, 0};
}

const std::vector<WindowCase> &windowCases()
{
    static const std::vector<WindowCase> cases{
        {"main window", From::mainWindow, 0, {}},
        {"main window with a tune", From::mainWithTune, 4, {}},
        {"note editor, one track", From::editor, 1, {}},
        {"note editor, two tracks", From::editor, 2, {}},
        {"note editor, four tracks", From::editor, 4, {}},
        {"note editor, space added to the end", From::editor, 2, editorAfter(addSpaceAtEnd)},
        {"note editor, a time label's line just inside the left edge", From::editor, 2,
         editorAfter([](frmEditNotes &e) { lineNearEdge(e, true); })},
        {"note editor, a time label's line just inside the right edge", From::editor, 2,
         editorAfter([](frmEditNotes &e) { lineNearEdge(e, false); })},
        {"note editor, six long rhythm sounds", From::editor, 4, {}, {}, {}, longRhythmSounds},
        {"main window, six long rhythm sounds, four rows",
         From::mainWithTune,
         4,
         {},
         {},
         {},
         longRhythmSounds},
        {"main window, six long rhythm sounds, one track",
         From::mainWithTune,
         1,
         {},
         {},
         {},
         longRhythmSounds},
        {"main window, metronome chosen", From::mainWindow, 0,
         mainWindowAfter([](frmMain &m) { m.optMetronome_Click(); })},
        {"main window, backing started", From::mainWindow, 0, mainWindowAfter([](frmMain &m) {
             m.optRhythm_Click();
             m.cmdTimeKeepStart_Click();
             QVERIFY(m.fraRecordBackingOpts->isVisible());
         })},
        // Every category's styles, with the recording buttons shown and
        // hidden: the split of the width between the two lists must not
        // cut short an entry of either.
        {"main window, backing stopped, every category",
         From::mainWindow,
         0,
         mainWindowAfter([](frmMain &m) { chooseBacking(m, true); }),
         {},
         nextCategory},
        {"main window, backing stopped, every category, no recording buttons",
         From::mainWindow,
         0,
         mainWindowAfter([](frmMain &m) { chooseBacking(m, false); }),
         {},
         nextCategory},
        {"main window, tune over a minute", From::mainWindow, 0, mainWindowAfter(openLongTune)},
        {"main window, tune with a long name",
         From::mainWindow,
         0,
         mainWindowAfter(openLongNamedTune),
         {},
         playLongNamedTune},
        {"Add Track", From::mainWithTune, 2, menuItem(&frmMain::mnuAddTrack)},
        {"Add Track, every track used", From::mainWithTune, 4, menuItem(&frmMain::mnuAddTrack)},
        {"Delete Track", From::mainWithTune, 4, menuItem(&frmMain::mnuDeleteTrack)},
        {"Track Volumes", From::mainWithTune, 4, menuItem(&frmMain::mnuTracksVolumes)},
        {"Choose Instrument", From::mainWithTune, 2,
         [](frmMain &m, frmEditNotes *) {
             instrDialogMode = true;
             return execDialog<frmInstrument>(&m);
         }},
        {"Choose Rhythm Instruments", From::editor, 4, overEditor<frmChooseRhythmInst>()},
        {"Select Tracks", From::editor, 4,
         [](frmMain &, frmEditNotes *e) {
             e->mnuSelectTracks_Click();
             return nullptr;
         }},
        // The rhythm track's two sounds give the Rhythm box its longest
        // caption.
        {"Select All Notes in Tracks", From::editor, 4,
         [](frmMain &, frmEditNotes *e) {
             e->mnuSelectAllOther_Click();
             return nullptr;
         }},
        {"Select All Notes in Tracks, six long rhythm sounds",
         From::editor,
         4,
         [](frmMain &, frmEditNotes *e) {
             e->mnuSelectAllOther_Click();
             return nullptr;
         },
         {},
         {},
         longRhythmSounds},
        {"Deselect All Notes in Tracks", From::editor, 4,
         [](frmMain &, frmEditNotes *e) {
             e->mnuDeselectAllOther_Click();
             return nullptr;
         }},
        {"Line Up Notes", From::editor, 2, overEditor<frmLineUpNotes>()},
        {"Undo Several", From::editor, 2,
         [](frmMain &, frmEditNotes *e) {
             frmUndoRedo d(e, 2, 2,
                           [](long n, QString &) { return QStringLiteral("Delete notes %1").arg(n); });
             d.exec();
             return nullptr;
         }},
        {"Save Tune", From::mainWithTune, 1,
         [](frmMain &m, frmEditNotes *) {
             frmSave d(&m, &m);
             d.exec();
             return nullptr;
         }},
        {"Help Index", From::mainWindow, 0, menuItem(&frmMain::mnuHelpIndex)},
        {"Help", From::mainWindow, 0, overMain<frmHelp>()},
        {"Help, topic printed", From::mainWindow, 0,
         [](frmMain &m, frmEditNotes *) {
             frmHelp::setPrinterFactory(pdfPrinter);
             return execDialog<frmHelp>(&m);
         },
         printHelpTopic},
        {"Help, topic printed to a deep folder", From::mainWindow, 0,
         [](frmMain &m, frmEditNotes *) {
             frmHelp::setPrinterFactory(deepPdfPrinter);
             return execDialog<frmHelp>(&m);
         },
         printHelpTopic},
        {"Hints", From::mainWindow, 0, overMain<frmHints>()},
        {"First Use", From::mainWindow, 0, overMain<frmFirstUse>()},
        // The longest user name the program takes, in letters of the
        // usual widths: the greeting stays whole and readable.
        {"First Use, a long user name", From::mainWindow, 0,
         [](frmMain &m, frmEditNotes *) {
             const QString before = userName;
             userName = QStringLiteral("Bartholomew Montgomery Fitzwilliam-Harrington of Little Whinging");
             execDialog<frmFirstUse>(&m);
             userName = before;
             return nullptr;
         },
         [](QDialog *d) {
             const QLabel *welcome = static_cast<frmFirstUse *>(d)->lblWelcome;
             if (!welcome->text().endsWith(QStringLiteral("Whinging!")) || welcome->font().pointSizeF() < 8)
                 QTest::qFail(
                     qPrintable(
                         QStringLiteral("the greeting is in %1 points").arg(welcome->font().pointSizeF())),
                     __FILE__, __LINE__);
         }},
        {"First Use, page 2 printed", From::mainWindow, 0,
         [](frmMain &m, frmEditNotes *) {
             frmFirstUse::setPrinterFactory(pdfPrinter);
             return execDialog<frmFirstUse>(&m);
         },
         [](QDialog *d) {
             keys({Qt::Key_N})(d);
             static_cast<frmFirstUse *>(d)->cmdPrint->click();
         }},
        {"Welcome", From::mainWindow, 0, overMain<frmWelcome>()},
        {"User Name", From::mainWindow, 0, overMain<frmGetUserName>()},
        {"Colours", From::mainWindow, 0, overMain<frmColours>()},
        {"Keyboard Set-up", From::mainWindow, 0, overMain<frmKeyboardSetup>()},
        {"Keyboard Set-up, page 2", From::mainWindow, 0, overMain<frmKeyboardSetup>(), keys({Qt::Key_N})},
        {"Keyboard Set-up, page 2, more options", From::mainWindow, 0, overMain<frmKeyboardSetup>(),
         keys({Qt::Key_N, Qt::Key_M})},
        {"Keyboard Set-up, page 3", From::mainWindow, 0, overMain<frmKeyboardSetup>(),
         keys({Qt::Key_N, Qt::Key_N})},
        {"Recording Buttons", From::mainWindow, 0, overMain<frmRecordingButtons>()},
        {"Timekeeping", From::mainWindow, 0, overMain<frmTimeKeep>()},
        {"MIDI Output", From::mainWindow, 0, overMain<frmMidiOutSetup>()},
        {"MIDI Input", From::mainWindow, 0, overMain<frmMidiInSetup>()},
        {"Users", From::mainWindow, 0, overMain<frmUserSetup>()},
        {"Data Folder", From::mainWindow, 0, overMain<frmDataDir>()},
        // Every reason a file marked as ours opens to be played only, in
        // the box that tells it.
        {"play-only explanation, one track", From::mainWindow, 0,
         openPlayOnly("one track", header(0, 1, 0xE704) + chunk(text("Program=Kanolu") +
                                                                Bytes{0x00, 0x90, 60, 99, 0x0A, 0x90, 60, 0}))},
        {"play-only explanation, system-exclusive", From::mainWindow, 0,
         openPlayOnly("sysex", ownTune({playOnlyMelody() + Bytes{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}))},
        {"play-only explanation, music in the first track", From::mainWindow, 0,
         openPlayOnly("first track", header(1, 2, 0xE704) +
                                         chunk(text("Program=Kanolu") + Bytes{0x00, 0x90, 50, 99, 0x0A, 0x90, 50, 0}) +
                                         chunk(playOnlyMelody()))},
        {"play-only explanation, a channel no track plays on", From::mainWindow, 0,
         openPlayOnly("channel 6", ownTune({playOnlyMelody(), Bytes{0x00, 0x95, 70, 70, 0x0A, 0x95, 70, 0}}))},
        {"play-only explanation, notes off their track's channel", From::mainWindow, 0,
         openPlayOnly("off channel",
                      ownTune({text("KanoluTrack=2") + Bytes{0x00, 0x91, 40, 99, 0x00, 0x9F, 64, 99, 0x0A, 0x91, 40,
                                                             0, 0x00, 0x9F, 64, 0}}))},
        {"play-only explanation, two tracks in one", From::mainWindow, 0,
         openPlayOnly("two in one", ownTune({text("KanoluTrack=2") + Bytes{0x00, 0x91, 60, 99, 0x0A, 0x91, 60, 0},
                                             text("KanoluTrack=2") + Bytes{0x00, 0x91, 62, 99, 0x0A, 0x91, 62, 0}}))},
        {"play-only explanation, events in no track", From::mainWindow, 0,
         openPlayOnly("no track", ownTune({playOnlyMelody(), Bytes{0x00, 0xB3, 64, 127}}))},
        {"play-only explanation, too late", From::mainWindow, 0,
         openPlayOnly("too late",
                      ownTune({text("KanoluTrack=1") + Bytes{0xBD, 0x84, 0x40, 0x90, 60, 99, 0x0A, 0x90, 60, 0}}))},
        {"message box", From::mainWindow, 0,
         [](frmMain &, frmEditNotes *) {
             myMsgBox(QStringLiteral("Do you want to save the changes you have made to this tune before you "
                                     "open another one?"),
                      msgYesNoCancel, QStringLiteral("Kanolu Music"));
             return nullptr;
         }},
        {"input box", From::mainWindow, 0,
         [](frmMain &, frmEditNotes *) {
             frmMyInputBox d(QStringLiteral("Please type the name for this tune:"),
                             QStringLiteral("Save Tune"), QStringLiteral("My tune"));
             d.exec();
             return nullptr;
         }},
    };
    return cases;
}

// Checks the next modal box that opens, then closes it.
class ModalChecker : public QObject
{
public:
    explicit ModalChecker(std::function<void(QDialog *)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    QStringList faults;
    int checked = 0;

private:
    void poll()
    {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || boxesAnsweredByScript)
            return;
        // Windows that lay themselves out once shown have done so by the
        // time they are active.
        if (!QTest::qWaitForWindowActive(box))
            return;
        if (m_act && !m_acted) {
            // Once: what it does may open boxes of its own.
            m_acted = true;
            m_act(box);
            QCoreApplication::processEvents();
        }
        faults << faultsOf(box);
        ++checked;
        box->reject();
    }
    QTimer m_timer;
    std::function<void(QDialog *)> m_act;
    bool m_acted = false;
};

// The rhythm sounds' names, in the editor's rhythm pane or on the main
// window's rhythm row: each in a readable font, and one shortened with "…"
// holds the whole text in its tip.
QStringList rhythmNameFaults(frmMain &m, frmEditNotes *editor, const std::vector<int16_t> &sounds)
{
    QList<std::pair<QLabel *, QString>> names;
    QStringList all;
    for (size_t k = 0; k < sounds.size(); ++k) {
        all << rhythmSoundNames[size_t(sounds[k])];
        if (editor)
            names.append({editor->lblInstChosen[4 + k], all.back()});
    }
    if (!editor)
        names.append({m.lblInstChosen[4], all.join(QStringLiteral(", ")) + u'.'});
    QStringList faults;
    for (const auto &[label, whole] : names) {
        const QString shown = label->text();
        const bool shortened = shown.endsWith(QChar(0x2026));
        if (label->font().pointSizeF() < 8 || (shortened ? label->toolTip() != whole : shown != whole) ||
            (shortened && !whole.startsWith(shown.chopped(1))))
            faults << QStringLiteral("\"%1\" in %2 points, tip \"%3\", for \"%4\"")
                          .arg(shown)
                          .arg(label->font().pointSizeF())
                          .arg(label->toolTip(), whole);
    }
    return faults;
}

} // namespace

class WholeTextTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup()
    {
        frmHelp::setPrinterFactory({});
        frmFirstUse::setPrinterFactory({});
        fx.tearDown();
    }

    void everyControlShowsItsWholeText_data()
    {
        QTest::addColumn<int>("row");
        const auto &cases = windowCases();
        for (size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << int(i);
    }

    void everyControlShowsItsWholeText()
    {
        QFETCH(int, row);
        const WindowCase &c = windowCases()[size_t(row)];
        showKeyboard = true;
        numberOfOctaves = 3;
        keySize = 1;
        showTimeKeepButtons = true;
        selectInstInKanolu = true;
        maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());
        if (c.from == From::mainWindow) {
            makeMainWindow(fx.w);
        } else {
            InstrumentSlots insts;
            insts.fill(-1);
            TrackLists lists = listsWithTracks(c.tracks);
            for (int t = 1; t <= 3; ++t)
                if (!lists[t].isEmpty())
                    insts[size_t(t)] = int16_t(t * 20);
            if (!lists[4].isEmpty())
                insts[4] = 38;
            // A rhythm track that plays each sound in turn.
            if (!c.rhythmSounds.empty())
                lists[4].clear();
            for (size_t k = 0; k < c.rhythmSounds.size(); ++k) {
                insts[4 + k] = c.rhythmSounds[k];
                const int sound = c.rhythmSounds[k];
                lists[4]
                    << QStringLiteral("%1|1|153,%2,99").arg(formatFixed(0.5 * double(k + 1), 4, 2)).arg(sound)
                    << QStringLiteral("%1|2|153,%2,0")
                           .arg(formatFixed(0.5 * double(k + 1) + 0.2, 4, 2))
                           .arg(sound);
            }
            fx.openTune(lists, insts, 0, 4.6);
        }
        frmEditNotes *editor = c.from == From::editor ? fx.editNotes() : nullptr;
        QVERIFY(c.from != From::editor || editor);
        QWidget *window = editor ? static_cast<QWidget *>(editor) : fx.w.get();
        QStringList faults;
        if (c.open) {
            ModalChecker checker(c.act);
            if (QWidget *opened = c.open(*fx.w, editor)) {
                QVERIFY(QTest::qWaitForWindowExposed(opened));
                faults = faultsOf(opened);
                if (c.next) {
                    auto *m = static_cast<frmMain *>(opened);
                    for (QString state = c.next(*m); !state.isEmpty(); state = c.next(*m))
                        for (const QString &fault : faultsOf(opened))
                            faults << state + QStringLiteral(": ") + fault;
                }
            } else {
                QCOMPARE(checker.checked, 1);
                faults = checker.faults;
            }
        } else {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QCoreApplication::processEvents();
            faults = faultsOf(window);
        }
        if (!c.rhythmSounds.empty())
            faults << rhythmNameFaults(*fx.w, editor, c.rhythmSounds);
        const QRect screen = window->screen()->geometry();
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("on %1 x %2 at %3 dpi:\n")
                                                  .arg(screen.width())
                                                  .arg(screen.height())
                                                  .arg(window->screen()->logicalDotsPerInchY()) +
                                              faults.join(u'\n')));
    }

    // A caption that wraps keeps its last word with the word before it,
    // where the words before still fit their lines: the metronome's beats
    // ("etc. / (most tunes)"), the backing's choices, the time limit's
    // warning ("Maximum recording time / nearly up:").
    void wrappedCaptionsKeepTheirLastWordsTogether()
    {
        showKeyboard = true;
        numberOfOctaves = 3;
        keySize = 1;
        showTimeKeepButtons = true;
        showRecordingButtons = true;
        maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());
        makeMainWindow(fx.w);
        frmMain &m = *fx.w;
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.optMetronome_Click();
        QVERIFY(m.opt4BeatMetro->isVisible());
        QStringList faults;
        const auto check = [&faults](const QWidget *w, const QStringList &lines) {
            if (lines.size() > 1 && !lines.back().trimmed().contains(u' '))
                faults << QStringLiteral("%1 ends on \"%2\" alone").arg(nameOf(w), lines.back().trimmed());
        };
        for (auto *option : m.findChildren<CaptionButton<QRadioButton> *>())
            check(option, option->captionLines());
        for (auto *tick : m.findChildren<CaptionButton<QCheckBox> *>())
            check(tick, tick->captionLines());
        // The warning, wrapped as its label draws it.
        QLabel *warning = m.lblMaxTimeMsg[0];
        QTextLayout layout(warning->text(), warning->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(warning->contentsRect().width());
            lines << warning->text().mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        check(warning, lines);
        // And it still reads whole in its place.
        if (const QString f = labelFault(warning); !f.isEmpty())
            faults << nameOf(warning) + QStringLiteral(": ") + f;
        const QRect screen = m.screen()->geometry();
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("on %1 x %2 at %3 dpi:\n")
                                                  .arg(screen.width())
                                                  .arg(screen.height())
                                                  .arg(m.screen()->logicalDotsPerInchY()) +
                                              faults.join(u'\n')));
    }

    // The note editor with a short tune: every pane's viewport, the ruler
    // and the horizontal scroll bar run to the window's right edge however
    // little of it the tune takes, the notes' picture fills them, and no
    // Change Instrument button lies over a pane's grid or keyboard. On a
    // 1920 pixel screen the tune ends a third of the way across.
    void noteEditorFillsTheWindowWidth()
    {
        showKeyboard = true;
        selectInstInKanolu = true;
        InstrumentSlots insts;
        insts.fill(-1);
        for (int t = 1; t <= 3; ++t)
            insts[size_t(t)] = int16_t(t * 20);
        insts[4] = 38;
        fx.openTune(listsWithTracks(4), insts, 0, 4.6);
        frmEditNotes *e = fx.editNotes();
        QVERIFY(e);
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QCoreApplication::processEvents();
        const QRect screen = e->screen()->geometry();
        const QString where = QStringLiteral("on %1 x %2: ").arg(screen.width()).arg(screen.height());
        // A viewport ends 345 twips short of the window's edge, room for a
        // pane's vertical scroll bar and its border.
        const int edge = e->client->width() - twipsToPixelsX(345);
        auto inClient = [e](const QWidget *w) { return QRect(w->mapTo(e->client, QPoint(0, 0)), w->size()); };
        const QRect focus = inClient(e->fraExternal[1]);
        for (size_t t = 1; t <= 4; ++t) {
            const QRect pane = inClient(e->fraExternal[t]);
            QVERIFY2(std::abs(pane.right() + 1 - edge) <= 1,
                     qPrintable(where + QStringLiteral("track %1's viewport %2 ends short of %3")
                                            .arg(t)
                                            .arg(rectText(pane))
                                            .arg(edge)));
            const QRect button = e->cmdChangeInst[t]->geometry();
            for (const QWidget *grid : {static_cast<const QWidget *>(e->fraExternal[t]),
                                        static_cast<const QWidget *>(e->fraKeybExternal[t])})
                if (grid)
                    QVERIFY2(!button.intersects(grid->geometry()),
                             qPrintable(where + QStringLiteral("track %1's Change Instrument at %2 covers %3")
                                                    .arg(t)
                                                    .arg(rectText(button), rectText(grid->geometry()))));
        }
        QVERIFY2(e->paneWidths.pictureWidth >= pixelsToTwipsX(focus.width()) - 1,
                 qPrintable(where + QStringLiteral("the notes' picture is %1 twips in a viewport of %2")
                                        .arg(e->paneWidths.pictureWidth)
                                        .arg(pixelsToTwipsX(focus.width()))));
        const QRect ruler = inClient(e->fraRuler);
        QCOMPARE(ruler.left(), focus.left());
        QCOMPARE(ruler.right(), focus.right());
        QCOMPARE(e->picTime->width(), e->fraRuler->width());
        const QRect across = inClient(e->hsbAcross);
        QCOMPARE(across.left(), focus.left());
        QCOMPARE(across.right(), focus.right());
        // The tune itself takes less than the viewport on a large screen.
        if (screen.width() >= 1920)
            QVERIFY(e->hsbAcross->isHidden());
    }
};

// The screen the table runs on, set before the application starts.
int main(int argc, char **argv)
{
    prepareGuiTestEnvironment();
    static QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/kanolu-screen-XXXXXX.json"));
    const QString wanted = qEnvironmentVariable("KANOLU_TEST_SCREEN", QStringLiteral("800x600@96"));
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)(?:@(\\d+))?$"));
    const QRegularExpressionMatch m = form.match(wanted);
    if (!m.hasMatch() || !screens.open()) {
        qWarning("KANOLU_TEST_SCREEN should be WIDTHxHEIGHT or WIDTHxHEIGHT@DPI");
        return 2;
    }
    const QString dpi = m.captured(3).isEmpty() ? QStringLiteral("96") : m.captured(3);
    screens.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                 "\"height\": %2, \"logicalDpi\": %3, \"logicalBaseDpi\": %3, \"dpr\": 1}]}")
                      .arg(m.captured(1), m.captured(2), dpi)
                      .toUtf8());
    screens.flush();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.fileName().toUtf8());
    QApplication app(argc, argv);
    prepareGuiApplication();
    WholeTextTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "whole_text_test.moc"
