#pragma once
// A caption whose access letter is drawn bold inside a small box, the
// program's way of showing every shortcut key.
#include <QIcon>
#include <QLabel>
#include <QString>

class QAbstractButton;
class QPainter;

namespace kanolu
{

// Draws text with the character at accessIndex (-1 none) boxed; returns the
// width used in pixels.
int drawAccessCaption(QPainter &p, const QPoint &baselineLeft, const QString &text, int accessIndex,
                      const QFont &font);
// The size the caption needs.
QSize accessCaptionSize(const QString &text, int accessIndex, const QFont &font);
// A transparent picture of the caption, for picture buttons.
QPixmap accessCaptionPixmap(const QString &text, int accessIndex, const QFont &font,
                            const QColor &colour = Qt::black);

// Where a boxed-letter picture goes over the blanks that begin a tick
// box's or option's caption, in the control's parent's terms: its right
// edge just before the words go on, as the letter it stands for would be
// (a blank before them when the letter is not the start of their word).
// A boxed digit before more digits is the start of their number ("13").
int accessPictureLeft(const QAbstractButton *control, int pictureWidth, QChar letter = {});

class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    // accessIndex: the position of the access letter in text (-1 none).
    explicit CaptionLabel(const QString &text = {}, int accessIndex = 0, QWidget *parent = nullptr);
    void setCaption(const QString &text, int accessIndex = 0);
    QString caption() const { return m_text; }
    int accessIndex() const { return m_access; }
    QChar accessKey() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_access = 0;
};

} // namespace kanolu
