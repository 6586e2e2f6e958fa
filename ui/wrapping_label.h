#pragma once
// A label for messages, its lines from the top, left-aligned unless told
// otherwise. Lines break at word boundaries, and a word longer than the
// whole width is broken too rather than cut off (long file paths appear in
// messages).
#include <QLabel>

namespace kanolu
{

class WrappingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    // The size the text needs in pixels: each of its own lines on one line
    // when wrapWidth <= 0, otherwise wrapped within wrapWidth. Empty text
    // still takes one line.
    static QSize textSize(const QString &text, const QFont &font, int wrapWidth);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kanolu
