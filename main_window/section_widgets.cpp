/*
 * Paints the beat light and the picture buttons, and sorts key events for key filters. A button's
 * sign and caption go into one transparent pixmap, which becomes its icon, so the button itself
 * has no text.
 */
#include "main_window/section_widgets.h"

#include "platform/caption_label.h"
#include "platform/display.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace kanolu
{

BeatLight::BeatLight(QWidget *parent) : QWidget(parent)
{
    // Clicks on the light reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void BeatLight::setColour(const QColor &colour)
{
    // An unchanged colour costs no repaint; showing or hiding the light is left to the caller.
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void BeatLight::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_colour, 1));
    p.setBrush(m_colour);
    // The half-pixel inset keeps the one-pixel outline inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

QPixmap signButtonFace(const QString &caption, ButtonSign sign, const QFont &font)
{
    const QSize text = accessCaptionSize(caption, 0, font);
    const int size = text.height();
    const int gap = 5;
    QPixmap pm(size + gap + text.width(), text.height());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // For a text height of 20 the box is 16 by 12.8 at (2, 3.6), and the centred square starts at
    // x 3.6.
    const QRectF box(2, size * 0.18, size - 4, size * 0.64);
    const QRectF square(box.center().x() - box.height() / 2, box.top(), box.height(), box.height());
    switch (sign) {
    case ButtonSign::RedCircle:
        p.setBrush(QColor(200, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(square);
        break;
    case ButtonSign::GreenTriangle: {
        QPainterPath triangle;
        triangle.moveTo(box.left(), box.top());
        triangle.lineTo(box.right(), box.center().y());
        triangle.lineTo(box.left(), box.bottom());
        triangle.closeSubpath();
        p.fillPath(triangle, QColor(0, 128, 0));
        break;
    }
    case ButtonSign::BlackSquare:
        p.fillRect(square, Qt::black);
        break;
    case ButtonSign::RedSquare:
        p.fillRect(square, QColor(200, 0, 0));
        break;
    }
    p.setPen(Qt::black);
    QFont boldFont(font);
    boldFont.setBold(true);
    const QFontMetrics fm(boldFont);
    // Centres the text by its baseline: height 20, ascent 12 and descent 4 give 14.
    drawAccessCaption(p, QPoint(size + gap, (text.height() + fm.ascent() - fm.descent()) / 2), caption, 0,
                      font);
    return pm;
}

QPushButton *signButton(QWidget *parent, const QString &name, const QString &caption, ButtonSign sign)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    const QPixmap face = signButtonFace(caption, sign, programFont(9.75, true));
    b->setIcon(QIcon(face));
    // Without this the icon would be scaled down to the style's default size.
    b->setIconSize(face.size());
    return b;
}

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool bringsCharacter(const QKeyEvent *e)
{
    // Enter's carriage return is one character too, but not printable, so it fails here.
    return e->text().size() == 1 && e->text().at(0).isPrint();
}

} // namespace kanolu
