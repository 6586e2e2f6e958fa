#pragma once
// The widgets of the main window's Keyboard section: the piano keys and the
// small pictures that work as buttons (the octave keys, the rate's arrows).
#include "main_window/frm_main.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace kanolu
{

// A key looks pressed while its value is 1. Its caption is drawn at the
// bottom of the key: the PC key's letter follows four line breaks.
class frmMain::PianoKey : public QWidget
{
public:
    PianoKey(frmMain *owner, int16_t index, QWidget *parent);

    int16_t index() const { return m_index; }
    int value() const { return m_value; }
    void setValue(int value);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    void setColours(const QColor &back, const QColor &fore);
    QColor backColour() const { return m_back; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    frmMain *m_owner; // the keys live and die inside it
    int16_t m_index;
    int m_value = 0;
    QString m_caption;
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
};

// A picture drawn in code that runs its handler when clicked; it looks
// pressed while the mouse button is down on it.
class frmMain::ClickPicture : public QWidget
{
public:
    ClickPicture(std::function<void()> onClick, QWidget *parent);
    void click();

protected:
    bool isDown() const { return m_down; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
    bool m_down = false;
};

// An arrow in a box, pointing down or up.
class frmMain::ArrowPicture : public ClickPicture
{
public:
    enum class Direction { Down, Up };
    ArrowPicture(Direction direction, std::function<void()> onClick, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Direction m_direction;
};

// A key of the computer's keyboard, its sign on the cap: the key the
// picture stands for (the octave line's - and +).
class frmMain::KeyPicture : public ClickPicture
{
public:
    enum class Sign { Minus, Plus };
    KeyPicture(Sign sign, std::function<void()> onClick, QWidget *parent);
    Sign sign() const { return m_sign; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Sign m_sign;
};

} // namespace kanolu
