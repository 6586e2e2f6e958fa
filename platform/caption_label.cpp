#include "platform/caption_label.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace kanolu
{

namespace
{
constexpr int boxPad = 2;

QFont boldOf(const QFont &f)
{
    QFont b(f);
    b.setBold(true);
    return b;
}
} // namespace

int drawAccessCaption(QPainter &p, const QPoint &baselineLeft, const QString &text, int accessIndex,
                      const QFont &font)
{
    const QFontMetrics fm(font);
    const QFont bold = boldOf(font);
    const QFontMetrics bm(bold);
    int x = baselineLeft.x();
    const int y = baselineLeft.y();
    if (accessIndex < 0 || accessIndex >= text.size()) {
        p.setFont(font);
        p.drawText(QPoint(x, y), text);
        return fm.horizontalAdvance(text);
    }
    const QString before = text.left(accessIndex);
    const QString letter = text.mid(accessIndex, 1);
    const QString after = text.mid(accessIndex + 1);
    p.setFont(font);
    p.drawText(QPoint(x, y), before);
    x += fm.horizontalAdvance(before);
    const int lw = bm.horizontalAdvance(letter);
    const QRect box(x, y - bm.ascent() - boxPad + 1, lw + 2 * boxPad,
                    bm.ascent() + bm.descent() + 2 * boxPad - 1);
    p.save();
    p.setPen(QPen(p.pen().color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.restore();
    p.setFont(bold);
    p.drawText(QPoint(x + boxPad, y), letter);
    x += lw + 2 * boxPad;
    if (after.isEmpty())
        return x - baselineLeft.x();
    // One clear column between the box and the letters that go on.
    x += 1;
    p.setFont(font);
    p.drawText(QPoint(x, y), after);
    x += fm.horizontalAdvance(after);
    return x - baselineLeft.x();
}

QSize accessCaptionSize(const QString &text, int accessIndex, const QFont &font)
{
    const QFontMetrics fm(font);
    const QFontMetrics bm(boldOf(font));
    int w = fm.horizontalAdvance(text);
    int h = fm.height();
    if (accessIndex >= 0 && accessIndex < text.size()) {
        const QString letter = text.mid(accessIndex, 1);
        // The clear column after the box belongs to the letters after it: a
        // box that ends the caption keeps only the caption's own clear pixel,
        // so a picture of one letter laid against the rest of its word
        // stands as close to it as a caption's box stands to its letters.
        const int afterBox = accessIndex + 1 < text.size() ? 1 : 0;
        w += bm.horizontalAdvance(letter) - fm.horizontalAdvance(letter) + 2 * boxPad + afterBox;
        h = std::max(h, bm.ascent() + bm.descent() + 2 * boxPad);
    }
    return {w + 2, h + 2};
}

QPixmap accessCaptionPixmap(const QString &text, int accessIndex, const QFont &font, const QColor &colour)
{
    const QSize s = accessCaptionSize(text, accessIndex, font);
    QPixmap pm(s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(colour);
    const QFontMetrics bm(boldOf(font));
    drawAccessCaption(p, QPoint(1, 1 + boxPad + bm.ascent()), text, accessIndex, font);
    return pm;
}

int accessPictureLeft(const QAbstractButton *control, int pictureWidth, QChar letter)
{
    QStyleOptionButton option;
    option.initFrom(control);
    option.rect = QRect(QPoint(0, 0), control->size());
    const bool tick = qobject_cast<const QCheckBox *>(control) != nullptr;
    QStyle *style = control->style();
    const QRect words = style->subElementRect(
        tick ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, control);
    const QString text = control->text();
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == u' ')
        ++blanks;
    // A letter that begins the word after it stands against it, as does a
    // digit that begins the number after it; one that stands for itself
    // ("A 0.2 sec") keeps a blank between.
    const bool wordGoesOn = blanks < text.size() &&
                            (text.at(blanks).isLower() || (letter.isDigit() && text.at(blanks).isDigit()));
    const int blanksWidth = control->fontMetrics().horizontalAdvance(text.left(blanks)) -
                            (wordGoesOn ? 0 : control->fontMetrics().horizontalAdvance(u' '));
    // Into the room between indicator and caption, when the blanks are
    // narrower than the letter.
    const int spacing = style->pixelMetric(
        tick ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
    return control->x() + std::max(words.left() - spacing / 2, words.left() + blanksWidth - pictureWidth);
}

CaptionLabel::CaptionLabel(const QString &text, int accessIndex, QWidget *parent)
    : QLabel(parent), m_text(text), m_access(accessIndex)
{
    setAccessibleName(text);
}

void CaptionLabel::setCaption(const QString &text, int accessIndex)
{
    m_text = text;
    m_access = accessIndex;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QChar CaptionLabel::accessKey() const
{
    if (m_access < 0 || m_access >= m_text.size())
        return {};
    return m_text.at(m_access).toUpper();
}

QSize CaptionLabel::sizeHint() const
{
    return accessCaptionSize(m_text, m_access, font());
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QSize need = sizeHint();
    const QFontMetrics bm(boldOf(font()));
    int x = 1;
    if (alignment() & Qt::AlignHCenter)
        x = (width() - need.width()) / 2 + 1;
    else if (alignment() & Qt::AlignRight)
        x = width() - need.width() + 1;
    const int y = (height() - need.height()) / 2 + 1 + boxPad + bm.ascent();
    drawAccessCaption(p, QPoint(x, y), m_text, m_access, font());
}

} // namespace kanolu
