#pragma once
// The painted parts of the note editor's panes: a track's notes with the
// grid and the position line, the ruler above the panes, and the upright
// piano keyboard beside a melodic pane. Each is one widget that paints
// only what shows through it: a tune of thousands of notes is no more
// widgets than an empty one.
#include "editor/model/note_index.h"

#include <QFont>
#include <QFrame>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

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
    // The track's notes changed place or number: their order across the
    // picture is worked out afresh at the next paint.
    void notesMoved() { m_orderStale = true; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Sorts the track's notes by their left edge and finds the widest.
    void orderNotes();
    // The notes (0 up, in the track's order) that meet the stretch from..to
    // of the picture, in twips: a binary search on the left edges, reaching
    // back by the widest note.
    void findNotesMeeting(double from, double to);

    frmEditNotes *m_editor;
    int m_track;
    // The track's notes by their left edge, and the widest note's width
    // (twips), as they were when last worked out.
    std::vector<NoteIndex> m_byLeft;
    std::vector<double> m_lefts;
    double m_widest = 0;
    bool m_orderStale = true;
    // The notes a paint draws, kept between paints to spare allocations.
    std::vector<NoteIndex> m_meeting;
    // One dotted grid line the height of the last paint, the painter's own
    // dots on a clear ground: copying it is quicker than dotting each line.
    QImage m_dots;
};

class RulerStrip : public QWidget
{
    Q_OBJECT
public:
    RulerStrip(frmEditNotes *editor, QWidget *parent);
    PictureOffset offset;

    // A grid label as the ruler draws it at its present scroll, in the
    // ruler's pixels.
    struct ShownLabel {
        QString text;
        QFont font;
        QRect rect; // the text's advance across, the font's height down
        bool tick = false;
        int tickX = 0; // the tick under it
    };
    // The labels in view, in grid order.
    std::vector<ShownLabel> shownLabels() const;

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
