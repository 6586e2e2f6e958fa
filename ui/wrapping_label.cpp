/*
 * Measures and paints label text through one shared layout routine, so the height reported for a
 * width matches what is painted at that width. Size queries run it without a draw callback, while
 * painting passes one that draws each paragraph as soon as it is laid out. Nothing is cached
 * between calls, so a changed text or font takes effect at the next call.
 */
#include "ui/wrapping_label.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <functional>

namespace kanolu
{

namespace
{

// Lays the text out line by line and hands each line, with its top, to
// draw (when given); returns the size used.
QSize layOut(const QString &text, const QFont &font, int wrapWidth,
             const std::function<void(const QTextLayout &, qreal top)> &draw = {},
             Qt::Alignment horizontal = Qt::AlignLeft)
{
    // Pairs go first: replacing lone returns first would turn "a\r\nb" into three paragraphs with
    // an empty one between, instead of two.
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));

    QTextOption option(horizontal);
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    const qreal lineWidth = wrapWidth > 0 ? wrapWidth : 1e6;

    qreal top = 0;
    qreal widest = 0;
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        qreal y = top;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            // Positions are relative to the paragraph, because draw adds its top again.
            line.setPosition(QPointF(0, y - top));
            widest = std::max(widest, line.naturalTextWidth());
            y += line.height();
        }
        layout.endLayout();
        if (draw)
            draw(layout, top);
        top = y;
    }
    // Rounded up so that a fraction of a pixel is not cut off: 20.25 becomes 21.
    return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(top))};
}

} // namespace

WrappingLabel::WrappingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

QSize WrappingLabel::textSize(const QString &text, const QFont &font, int wrapWidth)
{
    return layOut(text, font, wrapWidth);
}

int WrappingLabel::heightForWidth(int width) const
{
    return textSize(text(), font(), width).height();
}

QSize WrappingLabel::sizeHint() const
{
    return textSize(text(), font(), 0);
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The layout draws with the painter's pen, so the disabled look must be chosen here.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.setClipRect(rect());
    layOut(
        text(), font(), width(),
        [&p](const QTextLayout &layout, qreal top) { layout.draw(&p, QPointF(0, top)); },
        alignment() & Qt::AlignHorizontal_Mask);
}

} // namespace kanolu
