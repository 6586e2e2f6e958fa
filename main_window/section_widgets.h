#pragma once
// Widgets of the main window's sections that are not tied to one section:
// the option or tick box whose caption wraps and keeps room for its boxed
// access letter, the round beat light, the faces of the picture buttons
// (Record, Play, Start, Stop), and the tests a section's key filter
// makes of a key.
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace kanolu
{

// An option or tick box whose caption wraps onto further lines and keeps,
// where the designed caption has a run of blanks, the room for the boxed
// access letter that is drawn over it as a picture of its own. The gap
// never splits over two lines: it stays with the word it completes.
template <typename Base> class CaptionButton : public Base
{
public:
    CaptionButton(const QString &caption, QWidget *parent) : Base(caption, parent) {}

    // The picture (a sibling of this button, so that it is not clipped to
    // the button's height) sits in the caption's run of blanks, right up
    // against the rest of the word whose first letter it shows.
    void setAccessPicture(QWidget *picture)
    {
        m_picture = picture;
        // The room is the caption's first run of blanks: a leading one, or
        // one of two or more blanks inside, whose first blank still ends
        // the word before it.
        const QString text = this->text();
        for (int start = 0; start < text.size(); ++start) {
            if (text.at(start) != u' ')
                continue;
            int end = start;
            while (end < text.size() && text.at(end) == u' ')
                ++end;
            if (start == 0 || end - start >= 2) {
                m_gapStart = start == 0 ? 0 : start + 1;
                m_gapLength = end - m_gapStart;
                break;
            }
            start = end;
        }
        placePicture();
    }

    // The height the button needs for its caption wrapped in its width, and
    // at least for its boxed letter.
    int neededHeight() const
    {
        QTextLayout layout(paintedText(), this->font());
        const int text = static_cast<int>(std::ceil(lay(layout, textArea().width())));
        const int picture = m_picture ? m_picture->height() : 0;
        return std::max(text + this->height() - textArea().height(), picture) + 1;
    }

    // The widest line of the caption as it wraps; wider than the room only
    // where one word is.
    QSize wrappedCaptionSize() const
    {
        QTextLayout layout(paintedText(), this->font());
        const double height = lay(layout, textArea().width());
        double widest = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
        return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height))};
    }

    // The caption's lines as it wraps, the room for the boxed letter in
    // blanks.
    QStringList captionLines() const
    {
        QTextLayout layout(paintedText(), this->font());
        lay(layout, textArea().width());
        QStringList lines;
        for (int i = 0; i < layout.lineCount(); ++i)
            lines << layout.text().mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength());
        return lines;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        option.text.clear();
        p.drawControl(isRadio() ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, option);

        QTextLayout layout(paintedText(), this->font());
        const QRect area = textArea();
        const double height = lay(layout, area.width());
        p.setPen(this->palette().color(this->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        const QPointF origin(area.left(), area.top() + (area.height() - height) / 2);
        layout.draw(&p, origin);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = layout.boundingRect().translated(origin).toAlignedRect().adjusted(-1, 0, 1, 0);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }

    void resizeEvent(QResizeEvent *event) override
    {
        Base::resizeEvent(event);
        placePicture();
    }

    void moveEvent(QMoveEvent *event) override
    {
        Base::moveEvent(event);
        placePicture();
    }

    void changeEvent(QEvent *event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            placePicture();
    }

private:
    static constexpr bool isRadio() { return std::is_base_of_v<QRadioButton, Base>; }

    QRect textArea() const
    {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        return this->style()->subElementRect(
            isRadio() ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, this);
    }

    // The caption as drawn: the gap in blanks that never break, widened
    // when the picture needs more room than the designed blanks give.
    QString paintedText() const
    {
        const QString text = this->text();
        if (!m_picture || m_gapStart < 0)
            return text;
        return text.left(m_gapStart) + QString(gapCount(), QChar(0x00A0)) +
               text.mid(m_gapStart + m_gapLength);
    }

    int gapCount() const
    {
        const QFontMetrics fm(this->font());
        const int nbspWidth = std::max(1, fm.horizontalAdvance(QChar(0x00A0)));
        const int needed = (m_picture->width() + nbspWidth - 1) / nbspWidth;
        return std::max(m_gapLength, needed);
    }

    // The caption in lines of the width. A last word that would stand
    // alone on its line takes the word before it along ("etc. / (most
    // tunes)"), where that needs no further line.
    double lay(QTextLayout &layout, int width) const
    {
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        const double height = layLines(layout, width, -1, 0);
        const int lines = layout.lineCount();
        if (lines < 2)
            return height;
        const QString text = layout.text();
        const QTextLine last = layout.lineAt(lines - 1);
        if (text.mid(last.textStart(), last.textLength()).trimmed().contains(u' '))
            return height;
        const QTextLine before = layout.lineAt(lines - 2);
        qsizetype end = before.textStart() + before.textLength();
        while (end > before.textStart() && text.at(end - 1) == u' ')
            --end;
        const qsizetype blank = text.lastIndexOf(u' ', end - 1);
        if (blank < before.textStart())
            return height;
        // The line before ends where its last word starts, so that word
        // goes down.
        const double narrow = before.cursorToX(static_cast<int>(blank + 1));
        if (narrow <= 0)
            return height;
        const double narrowed = layLines(layout, width, lines - 2, narrow);
        if (layout.lineCount() == lines)
            return narrowed;
        return layLines(layout, width, -1, 0);
    }

    // Lines of the width, but the line numbered narrowLine only narrowWidth
    // wide.
    static double layLines(QTextLayout &layout, int width, int narrowLine, double narrowWidth)
    {
        layout.beginLayout();
        double y = 0;
        int i = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++i) {
            line.setLineWidth(i == narrowLine ? narrowWidth : width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }

    void placePicture()
    {
        if (!m_picture || m_gapStart < 0)
            return;
        QTextLayout layout(paintedText(), this->font());
        const QRect area = textArea();
        const double height = lay(layout, area.width());
        const int gapEnd = m_gapStart + gapCount();
        const QTextLine line = layout.lineForTextPosition(gapEnd);
        if (!line.isValid())
            return;
        const double top = area.top() + (area.height() - height) / 2 + line.y();
        const QPoint at(area.left() + static_cast<int>(std::lround(line.cursorToX(gapEnd))) -
                            m_picture->width(),
                        static_cast<int>(top + (line.height() - m_picture->height()) / 2));
        m_picture->move(this->mapToParent(at));
        m_picture->raise();
    }

    QPointer<QWidget> m_picture;
    int m_gapStart = -1;
    int m_gapLength = 0;
};

using CaptionOption = CaptionButton<QRadioButton>;

// Where a name shown after a status heading starts: at its design place,
// or after the heading's words where the screen's font makes them longer.
inline int afterStatusHeading(const QLabel *heading, int designLeft)
{
    return std::max(designLeft, heading->x() + heading->fontMetrics().horizontalAdvance(heading->text()));
}
using CaptionTickBox = CaptionButton<QCheckBox>;

// A round light, lit in the highlight colour; put out, it takes its
// frame's colour and is hidden.
class BeatLight : public QWidget
{
public:
    explicit BeatLight(QWidget *parent);
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_colour;
};

// The sign a picture button shows beside its caption in bold: Record's
// red circle, Play's and Start's green triangle, the recording section's
// black Stop square and the timekeeping section's red one.
enum class ButtonSign { RedCircle, GreenTriangle, BlackSquare, RedSquare };

QPixmap signButtonFace(const QString &caption, ButtonSign sign, const QFont &font);
// A picture button showing that face, named for the tests and the
// accessibility tools by its caption.
QPushButton *signButton(QWidget *parent, const QString &name, const QString &caption, ButtonSign sign);

bool isEnter(const QKeyEvent *e);
// A key that types a character (editing and control keys do not).
bool bringsCharacter(const QKeyEvent *e);

} // namespace kanolu
