#pragma once
// The painted parts of the note editor's panes: a track's notes with the
// grid and the position line, the ruler above the panes, and the upright
// piano keyboard beside a melodic pane. Each is one widget that paints
// only what shows through it: a tune of thousands of notes is no more
// widgets than an empty one.
#include <QFrame>
#include <QWidget>

namespace kanolu
{

class frmEditNotes;

// Shared by the three: the picture's offsets in twips (its Left and Top,
// 0 or negative when scrolled).
struct PictureOffset {
    double left = 0;
    double top = 0;
};

class NotePane : public QFrame
{
    Q_OBJECT
public:
    NotePane(frmEditNotes *editor, int track, QWidget *parent);
    // picInternal's Left and Top.
    PictureOffset picInternal;
    int track() const { return m_track; }
    // Where a rectangle of the picture (twips) shows, in pixels of the pane.
    QRect pixelRectOf(const QRectF &twips) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    frmEditNotes *m_editor;
    int m_track;
};

class RulerStrip : public QWidget
{
    Q_OBJECT
public:
    RulerStrip(frmEditNotes *editor, QWidget *parent);
    PictureOffset offset;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    frmEditNotes *m_editor;
};

class KeyboardStrip : public QWidget
{
    Q_OBJECT
public:
    explicit KeyboardStrip(QWidget *parent);
    PictureOffset offset;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kanolu
