// The editor from the keyboard: the three panel sections and their
// F-keys, the arrow modes and the edit section's headings, the pointer
// worked from the keys, the choice of tracks that edits apply to and the
// editing speed.
#include "editor/frm_edit_notes.h"

#include "core/program_title.h"
#include "core/user_settings.h"
#include "editor/note_pane.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/mouse_pointer.h"
#include "ui/frm_my_msg_box.h"
#include "ui/key_preview.h"
#include "ui/window_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>

namespace kanolu
{

namespace
{

const QString title = QLatin1String(programTitle);

// Gives a widget a solid background. Qt paints the Window colour of a plain child widget only when
// autoFillBackground is on, so the palette change would not show without it. The palette is
// copied, altered in one role and set back, which leaves the text and other colours as they were.
// A null widget is passed over.
void paintBack(QWidget *w, const QColor &colour)
{
    if (!w)
        return;
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

// A left click (press and release inside) on a widget runs its handler.
// The click is spent there: a frame behind the widget does not see it.
class ClickHandler : public QObject
{
public:
    // The widget is the handler's parent as well as the object it filters, so the handler is
    // deleted with the widget and nobody has to keep the pointer.
    ClickHandler(QWidget *w, std::function<void()> onClick) : QObject(w), m_onClick(std::move(onClick))
    {
        w->installEventFilter(this);
        w->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The second press of a quick double click arrives as MouseButtonDblClick instead of a
        // press, so it is taken here too. Its release is an ordinary release, so a double click
        // runs the handler twice.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // No press is remembered: Qt sends the release to the widget that took the press, so
        // testing where the button came up is enough. Dragging off the widget before letting go
        // cancels the click, though the release is still spent.
        if (event->type() == QEvent::MouseButtonRelease && w->rect().contains(mouse->position().toPoint()))
            m_onClick();
        return true;
    }

private:
    std::function<void()> m_onClick;
};

// Attaches a click handler and leaves its ownership to the widget. Call it once per widget: Qt
// asks the filter installed last first, and as that one spends the click, an earlier handler on
// the same widget would no longer run. A null widget is skipped.
void onClick(QWidget *w, std::function<void()> handler)
{
    if (w)
        new ClickHandler(w, std::move(handler));
}

// A control taking the focus runs the handler.
class FocusInHandler : public QObject
{
public:
    FocusInHandler(QWidget *w, std::function<void()> handler) : QObject(w), m_handler(std::move(handler))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_handler();
        // The event goes on to the control, which still needs it to take the focus and draw itself
        // focused.
        return false;
    }

private:
    std::function<void()> m_handler;
};

void onFocusIn(QWidget *w, std::function<void()> handler)
{
    if (w)
        new FocusInHandler(w, std::move(handler));
}

// A control that does nothing with keys but can hold the focus, so that an
// arrow key given to it moves nothing else.
void holdsFocus(QWidget *w)
{
    // Click focus keeps these headings out of the Tab order, since Tab stops only at widgets whose
    // policy includes tab focus.
    w->setFocusPolicy(Qt::ClickFocus);
}

// A small black arrow, or four of them pointing every way.
class ArrowPicture : public QWidget
{
public:
    // With a direction the picture is that single arrow, filling the widget; with std::nullopt it
    // is the group of four.
    ArrowPicture(std::optional<Qt::ArrowType> direction, QWidget *parent)
        : QWidget(parent), m_direction(direction)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        if (m_direction) {
            drawArrow(p, rect(), *m_direction);
            return;
        }
        // The four arrows sit on a grid of three columns and two rows, laid out like the arrow
        // keys of a keyboard. A widget 24 by 16 pixels gives cells of 8 by 8: up at (8, 0), then
        // left, down and right at x 0, 8 and 16 in the lower row.
        const int w = width() / 3;
        const int h = height() / 2;
        drawArrow(p, QRect(w, 0, w, h), Qt::UpArrow);
        drawArrow(p, QRect(0, h, w, h), Qt::LeftArrow);
        drawArrow(p, QRect(w, h, w, h), Qt::DownArrow);
        drawArrow(p, QRect(2 * w, h, w, h), Qt::RightArrow);
    }

private:
    static void drawArrow(QPainter &p, const QRect &r, Qt::ArrowType direction)
    {
        // The inset keeps the smoothed edges inside the cell. In a cell of 15 by 15 a left arrow
        // has its tip at (1.5, 7.5) and its base corners at (13.5, 1.5) and (13.5, 13.5). The tip
        // is the middle of one side and the base the whole of the opposite one.
        const QRectF a = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
        const QPointF c = a.center();
        QPolygonF tri;
        switch (direction) {
        case Qt::LeftArrow:
            tri << QPointF(a.left(), c.y()) << a.topRight() << a.bottomRight();
            break;
        case Qt::RightArrow:
            tri << QPointF(a.right(), c.y()) << a.topLeft() << a.bottomLeft();
            break;
        case Qt::UpArrow:
            tri << QPointF(c.x(), a.top()) << a.bottomLeft() << a.bottomRight();
            break;
        default:
            tri << QPointF(c.x(), a.bottom()) << a.topLeft() << a.topRight();
            break;
        }
        p.drawPolygon(tri);
    }

    std::optional<Qt::ArrowType> m_direction;
};

// Makes a label whose place is given in twips relative to its parent and whose size follows its
// text and font. Because the size varies with the screen's font, buildControlPanel moves some of
// these labels again after making them.
QLabel *panelLabel(const QString &text, QWidget *parent, double left, double top, bool bold = true)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(programFont(9.75, bold));
    l->move(twipsToPixelsX(left), twipsToPixelsY(top));
    l->adjustSize();
    return l;
}

// A heading's key letter in a box, as a picture that can hold the focus.
QLabel *boxedHeading(const QString &letter, QWidget *parent, double left, double top)
{
    auto *l = new QLabel(letter, parent);
    l->setFont(programFont(9.75, true));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setLineWidth(1);
    setGeometryTwips(l, left, top, 240, 270);
    holdsFocus(l);
    return l;
}

// Unlike panelLabel, this gives a fixed size in twips with the text centred, so a label's box does
// not depend on its font. The F2 label is the exception: buildControlPanel sizes it again to suit
// its line.
QLabel *fKeyLabel(const QString &text, QWidget *parent, double left, double top)
{
    auto *l = new QLabel(text, parent);
    l->setFont(programFont(9.75, false));
    l->setAlignment(Qt::AlignCenter);
    setGeometryTwips(l, left, top, 405, 315);
    return l;
}

// An option whose caption shows its key letter boxed.
QRadioButton *captionOption(const QString &caption, int accessIndex, QWidget *parent, double left, double top)
{
    // The button is made without text because its caption is drawn into the icon. The accessible
    // name set below is therefore the one place where assistive tools can read the caption.
    auto *o = new QRadioButton(parent);
    const QPixmap face = accessCaptionPixmap(caption, accessIndex, programFont(9.75, false));
    o->setIcon(QIcon(face));
    // Icon sizes are in device-independent pixels while the pixmap's size is in real ones. A face
    // 200 pixels wide with a ratio of 2 must be shown 100 wide, or it would come out at twice its
    // size.
    o->setIconSize(face.size() / face.devicePixelRatio());
    o->setAccessibleName(caption);
    o->move(twipsToPixelsX(left), twipsToPixelsY(top));
    o->adjustSize();
    return o;
}

// Stacks the rows of a frame each under the one before where the screen's
// font makes them taller than their places, and makes the frame tall
// enough to show the last one whole; its foot stays where it was.
void stackInFrame(QFrame *frame, std::initializer_list<QWidget *> rows)
{
    // The first free pixel row under the rows placed so far. Rows 20 tall at y 0, 18 and 36 end up
    // at 0, 20 and 40, leaving this at 60. A row that already lies low enough is not moved up. The
    // added 1 is needed because QRect::bottom() is the last row inside the rectangle.
    int below = 0;
    for (QWidget *w : rows) {
        w->move(w->x(), std::max(w->y(), below));
        below = w->geometry().bottom() + 1;
    }
    // A frame 54 tall whose rows need 60 grows by 6 and moves up by 6, so whatever lies above it
    // may have to give way. With room to spare the growth is 0 and the frame is unchanged.
    const int grow = std::max(0, below - frame->height());
    frame->setGeometry(frame->x(), frame->y() - grow, frame->width(), frame->height() + grow);
}

// Lays out one line of keyboard instructions: each part 60 twips right
// of the one before.
void placeInLine(std::initializer_list<QWidget *> parts)
{
    // The first part stays where it is and gives the line its start; heights are not touched.
    // Widths are read as they stand, so captions must be set and sized before this is called. A
    // part at x 0 that is 50 wide, with a gap of 4 pixels, puts the next at 54.
    QWidget *before = nullptr;
    for (QWidget *w : parts) {
        if (before)
            w->move(before->x() + before->width() + twipsToPixelsX(60), w->y());
        before = w;
    }
}

// A note under a heading in the program's plain font, made smaller where
// the screen's font would not fit it in its frame.
void fitToWidth(QLabel *l, int width)
{
    double points = 9.75;
    QFont f = programFont(points, false);
    // Measures the text as a single line and steps down a quarter point at a time, 15 steps at
    // most from 9.75 to 6. At 6 points it stops even if the text is still too wide, so the label
    // can end up wider than asked.
    while (points > 6 && QFontMetrics(f).horizontalAdvance(l->text()) > width) {
        points -= 0.25;
        f = programFont(points, false);
    }
    l->setFont(f);
    l->adjustSize();
}

// These labels are in no layout, so a new text does not resize them. Without adjustSize a longer
// caption would be cut off at the old width.
void setCaption(QLabel *l, const QString &text)
{
    l->setText(text);
    l->adjustSize();
}

// While a tip asked from here is open, Esc answers it as its Cancel or No
// button (OK when it has only that), as closing the box does.
class EscClosesBox : public QObject
{
public:
    // The filter covers the whole application for as long as this object lives, which is why
    // tipBox keeps it as a local around one box.
    EscClosesBox() { qApp->installEventFilter(this); }
    ~EscClosesBox() override { qApp->removeEventFilter(this); }
    EscClosesBox(const EscClosesBox &) = delete;
    EscClosesBox &operator=(const EscClosesBox &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application-wide filter also sees events sent to objects that are not widgets. The
        // isWidgetType test drops those, and the cast to QWidget below relies on it.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape ||
            !watched->isWidgetType())
            return false;
        // The key goes to whichever control in the box has the focus, so the box is found through
        // that control's window. It must also be the active modal widget, so that Esc pressed in
        // some other window is left alone.
        auto *box = qobject_cast<frmMyMsgBox *>(static_cast<QWidget *>(watched)->window());
        if (!box || box != QApplication::activeModalWidget())
            return false;
        box->reject();
        return true;
    }
};

// Marks an edit from a key or an arrow picture as running, until the
// handler returns (the window may have gone by then).
class RunningFlag
{
public:
    // With set false the pointer stays null and the object does nothing at either end, which lets
    // Form_KeyDown create one for every key it handles. Two that are set must not nest on one
    // editor, as the inner one would clear the flag while the outer edit still runs; both users
    // test editRunning first.
    RunningFlag(frmEditNotes *w, bool set) : m_w(set ? w : nullptr)
    {
        if (m_w)
            m_w->editRunning = true;
    }
    ~RunningFlag()
    {
        // The QPointer turns null when the editor is destroyed, so a window that closed during the
        // edit is not written to.
        if (m_w)
            m_w->editRunning = false;
    }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    QPointer<frmEditNotes> m_w;
};

// Shows a box and returns its answer. Events run while it is open and the editor may be closed
// meanwhile, so the callers hold a QPointer to the editor and test it before touching a member
// again.
int16_t tipBox(const QString &message, int16_t style, const QString &line = {})
{
    EscClosesBox esc;
    return myMsgBox(message, style, title, line);
}

} // namespace

// Builds the panel in order: widgets are made at their twip positions, pushed apart where fonts
// need more room, coloured, and then connected to their handlers. It must run once, after the
// frames and headings it fills exist, such as fraEdit, fraApplyTracks and fraPlayback. A second
// run would make the widgets and menu entries again and add further handlers.
void frmEditNotes::buildControlPanel()
{
    const QFont bold = programFont(9.75, true);

    // The tracks section's heading: "Track" and F2 on the first line, the
    // note under them. It stays left of the panes and above the edit
    // section, so the frame is as wide as the edit section and each line as
    // tall as its font.
    fraTracksHdg->setGeometry(fraEdit->x(), fraTracksHdg->y(), fraEdit->width(), fraTracksHdg->height());
    lblFKey[1] = fKeyLabel(QStringLiteral("F2"), fraTracksHdg, 0, 0);
    lblTracksHdg[0]->adjustSize();
    const int lineHeight = std::max(lblTracksHdg[0]->height(), QFontMetrics(lblFKey[1]->font()).height());
    const int fKeyWidth = lblFKey[1]->width();
    // The F-key label keeps room for the border it has while its section is on.
    lblFKey[1]->setGeometry(fraTracksHdg->width() - fKeyWidth - twipsToPixelsX(30), 0, fKeyWidth,
                            lineHeight + 4);
    // The line is built from the right: the F-key label is set against the frame's right edge
    // first, and the heading's x is worked out from it.
    lblTracksHdg[0]->move(lblFKey[1]->x() - twipsToPixelsX(60) - lblTracksHdg[0]->width(), 0);
    // The second lines read as notes to the headings.
    lblTracksHdg[1]->move(twipsToPixelsX(30), lineHeight);
    fitToWidth(lblTracksHdg[1], fraTracksHdg->width() - twipsToPixelsX(60));
    // The frame ends under the note or at the top of the edit section, whichever comes first. If
    // the note needs 38 pixels and there is room for 34, the frame is 34 tall and the note loses
    // its last rows instead of covering the edit section.
    fraTracksHdg->resize(fraTracksHdg->width(), std::min(lblTracksHdg[1]->geometry().bottom() + 1,
                                                         fraEdit->y() - fraTracksHdg->y()));

    // The edit section.
    lblEditHdg[0]->move(twipsToPixelsX(90), twipsToPixelsY(180));
    lblEditHdg[0]->adjustSize();
    lblFKey[3] = fKeyLabel(QStringLiteral("F4"), fraEdit, 810, 150);
    // Wrapping has to be off before fitToWidth, which measures the text as one line and then sizes
    // the label to it.
    lblEditHdg[1]->setWordWrap(false);
    lblEditHdg[1]->move(twipsToPixelsX(30),
                        std::max(twipsToPixelsY(420), lblFKey[3]->geometry().bottom() + 1));
    fitToWidth(lblEditHdg[1], twipsToPixelsX(2025 - 45));

    fraNormalEdit = new QFrame(fraEdit);
    setGeometryTwips(fraNormalEdit, 30, 660, 1905, 2685);
    picMoveHdg = boxedHeading(QStringLiteral("M"), fraNormalEdit, 60, 90);
    lblMoveHdg = panelLabel(QStringLiteral("ove"), fraNormalEdit, 315, 90);
    const auto arrow = [this](Qt::ArrowType direction, double left, double top) {
        auto *a = new ArrowPicture(direction, fraNormalEdit);
        setGeometryTwips(a, left, top, 225, 225);
        return a;
    };
    // The index in the arrow arrays is the heading: 0 for Move, 1 for Start time, 2 for End time,
    // 3 for Volume. Left and right arrows are made for 0 to 2, up and down arrows for 0 and 3. The
    // click loops further down visit exactly those entries.
    picArrowLeft[0] = arrow(Qt::LeftArrow, 720, 120);
    picArrowUp[0] = arrow(Qt::UpArrow, 960, 0);
    picArrowDown[0] = arrow(Qt::DownArrow, 960, 270);
    picArrowRight[0] = arrow(Qt::RightArrow, 1200, 120);

    lblBasStartHdg[0] = panelLabel(QStringLiteral("Change"), fraNormalEdit, 60, 555, false);
    picBasStartHdg = boxedHeading(QStringLiteral("S"), fraNormalEdit, 60, 780);
    lblBasStartHdg[1] = panelLabel(QStringLiteral("tart time"), fraNormalEdit, 330, 810);
    picArrowLeft[1] = arrow(Qt::LeftArrow, 1170, 810);
    picArrowRight[1] = arrow(Qt::RightArrow, 1440, 810);

    lblBasEndHdg[0] = panelLabel(QStringLiteral("Change"), fraNormalEdit, 60, 1170, false);
    picBasEndHdg = boxedHeading(QStringLiteral("E"), fraNormalEdit, 60, 1380);
    lblBasEndHdg[1] = panelLabel(QStringLiteral("nd time"), fraNormalEdit, 315, 1395);
    picArrowLeft[2] = arrow(Qt::LeftArrow, 1170, 1395);
    picArrowRight[2] = arrow(Qt::RightArrow, 1440, 1395);

    lblBasVolumeHdg[0] = panelLabel(QStringLiteral("Change"), fraNormalEdit, 60, 1830, false);
    picBasVolumeHdg = boxedHeading(QStringLiteral("V"), fraNormalEdit, 60, 2070);
    lblBasVolumeHdg[1] = panelLabel(QStringLiteral("olume"), fraNormalEdit, 330, 2070);
    picArrowUp[3] = arrow(Qt::UpArrow, 1170, 1830);
    picArrowDown[3] = arrow(Qt::DownArrow, 1170, 2100);

    // A boxed letter starts under the word above it where the screen's font
    // is taller than its place; the rest of its heading goes with it.
    for (auto [above, box, rest] : {std::tuple{lblBasStartHdg[0], picBasStartHdg, lblBasStartHdg[1]},
                                    std::tuple{lblBasEndHdg[0], picBasEndHdg, lblBasEndHdg[1]},
                                    std::tuple{lblBasVolumeHdg[0], picBasVolumeHdg, lblBasVolumeHdg[1]}}) {
        // If the word above has its last pixel row at y 57 and the box stands at 52, both the box
        // and the rest of its heading move down by 6, to begin at row 58. Where there is room
        // already the shift is 0. The arrow pictures keep their places.
        const int down = std::max(0, above->geometry().bottom() + 1 - box->y());
        box->move(box->x(), box->y() + down);
        rest->move(rest->x(), rest->y() + down);
    }

    lblApplyTracksHdg = panelLabel(QStringLiteral("Above changes apply:"), fraApplyTracks, 30, 0, false);
    // The frame takes the edit section's width, less its border.
    fraApplyTracks->resize(fraEdit->width() - fraApplyTracks->x() - fraEdit->frameWidth(),
                           fraApplyTracks->height());
    // The frame has to have its new width by now, since the space left for the heading is taken
    // from it.
    shrinkToWidth(lblApplyTracksHdg, fraApplyTracks->width() - lblApplyTracksHdg->x());
    optActiveTrack = captionOption(QStringLiteral("Active track only"), 0, fraApplyTracks, 30, 270);
    optAllTracks = captionOption(QStringLiteral("ALL tracks"), 1, fraApplyTracks, 30, 540);
    // The two options share a parent, so Qt keeps them exclusive. Starting with this one means
    // allTracksChosen() is false until the user picks the other.
    optActiveTrack->setChecked(true);
    stackInFrame(fraApplyTracks, {lblApplyTracksHdg, optActiveTrack, optAllTracks});
    // This must follow stackInFrame, which may have moved the top of the lower frame up. The arrow
    // section is cut where that frame now begins, so the two do not overlap.
    fraNormalEdit->resize(fraNormalEdit->width(),
                          std::min(fraNormalEdit->height(), fraApplyTracks->y() - fraNormalEdit->y()));

    // The playback section's heading; its buttons and speed list are the
    // playback's own.
    lblPlaybackHdg = panelLabel(QStringLiteral("Playback:"), fraPlayback, 60, 0);
    lblFKey[2] = fKeyLabel(QStringLiteral("F3"), fraPlayback, 90, 270);

    // The keyboard instructions under the edit section.
    lblScrollInstructions[1] = panelLabel(QStringLiteral("To scroll:"), fraKeybInstructions[0], 0, 0, false);
    // The places of the parts after the first on this line are provisional: allArrowHdgsOff,
    // called at the end, sets the captions and spaces the line by their real widths.
    lblScrollInstructions[2] = panelLabel(QStringLiteral("F6 then "), fraKeybInstructions[0], 840, 0, false);
    picArrowKeys[0] = new ArrowPicture(std::nullopt, fraKeybInstructions[0]);
    setGeometryTwips(picArrowKeys[0], 1500, 0, 345, 240);
    lblMoveInstructions[1] =
        panelLabel(QStringLiteral("To move pointer:"), fraKeybInstructions[0], 0, 240, false);
    lblMoveInstructions[2] = panelLabel(QStringLiteral("F7 then"), fraKeybInstructions[1], 0, 0, false);
    picArrowKeys[1] = new ArrowPicture(std::nullopt, fraKeybInstructions[1]);
    setGeometryTwips(picArrowKeys[1], 675, 0, 345, 240);
    lblMoveInstructions[3] =
        panelLabel(QStringLiteral("(spacebar to select)"), fraKeybInstructions[1], 1050, 0, false);

    const QColor editColour = colourOf(keyboardSecColour);
    for (QWidget *w : std::initializer_list<QWidget *>{
             fraNormalEdit, lblMoveHdg, lblBasStartHdg[0], lblBasStartHdg[1], lblBasEndHdg[0],
             lblBasEndHdg[1], lblBasVolumeHdg[0], lblBasVolumeHdg[1], lblApplyTracksHdg})
        paintBack(w, editColour);
    paintBack(lblPlaybackHdg, colourOf(recordingSecColour));

    // Clicks.
    for (int i = 1; i <= 3; ++i)
        onClick(lblFKey[static_cast<size_t>(i)], [this, i] { lblFKey_Click(i); });
    for (QLabel *l : lblTracksHdg)
        onClick(l, [this] { lblFKey_Click(1); });
    for (QLabel *l : lblEditHdg)
        onClick(l, [this] { lblFKey_Click(3); });
    const auto speedList = [this] { picPlayRateHdg_Click(); };
    onClick(lblPlaybackHdg, speedList);
    onClick(fraPlayback, speedList);
    // Clicking the heading, its label or the track's frame makes the track active, and for tracks
    // 1 to 3 so does the keyboard picture. The track number is captured by value, because the loop
    // variable is gone by the time of a click.
    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        const auto activate = [this, t] { picTrackHdg_Click(t); };
        for (QWidget *w : std::initializer_list<QWidget *>{picTrackHdg[i], lblTrackHdg[i], fraTrack[i]})
            onClick(w, activate);
        if (t <= 3)
            onClick(picKeybInternal[i], activate);
        // Reaching this button with Tab makes its track the active one too. The focus handler
        // spends nothing, so the button still gets its own press.
        onFocusIn(cmdChangeInst[i], activate);
    }
    // The frame stands for Move where nothing else is hit. Clicks on the other headings and on the
    // arrows do not get this far, because their own handlers spend them.
    for (QWidget *w : std::initializer_list<QWidget *>{picMoveHdg, lblMoveHdg, fraNormalEdit})
        onClick(w, [this] { startMoving(); });
    for (QWidget *w : std::initializer_list<QWidget *>{picBasStartHdg, lblBasStartHdg[0], lblBasStartHdg[1]})
        onClick(w, [this] { startChangeStartTime(); });
    for (QWidget *w : std::initializer_list<QWidget *>{picBasEndHdg, lblBasEndHdg[0], lblBasEndHdg[1]})
        onClick(w, [this] { startChangeEndTime(); });
    for (QWidget *w :
         std::initializer_list<QWidget *>{picBasVolumeHdg, lblBasVolumeHdg[0], lblBasVolumeHdg[1]})
        onClick(w, [this] { startChangeVolume(); });
    // The arrow pictures by heading: Move, Start time, End time, Volume.
    static constexpr std::array<EditMode, 4> headingModes{EditMode::movingNotes, EditMode::startTimes,
                                                          EditMode::endTimes, EditMode::volumes};
    for (size_t h = 0; h <= 2; ++h) {
        const EditMode m = headingModes[h];
        onClick(picArrowLeft[h], [this, m] { picArrow_Click(m, Qt::LeftArrow); });
        onClick(picArrowRight[h], [this, m] { picArrow_Click(m, Qt::RightArrow); });
    }
    for (size_t h : {size_t(0), size_t(3)}) {
        const EditMode m = headingModes[h];
        onClick(picArrowUp[h], [this, m] { picArrow_Click(m, Qt::UpArrow); });
        onClick(picArrowDown[h], [this, m] { picArrow_Click(m, Qt::DownArrow); });
    }
    connect(cmdOtherTracks, &QPushButton::clicked, this, &frmEditNotes::cmdOtherTracks_Click);

    // The Options menu's editing speed.
    mnuOptions->addSeparator();
    mnuEditSpeed = mnuOptions->addAction(QStringLiteral("Speed of Editing Changes (Moving Notes etc)"));
    // A disabled entry serves as the title of the three speeds that follow it.
    mnuEditSpeed->setEnabled(false);
    const std::array<QString, 3> speeds{QStringLiteral("    &1 Slow"), QStringLiteral("    &2 Medium"),
                                        QStringLiteral("    &3 Fast")};
    for (int i = 0; i <= 2; ++i) {
        QAction *item = mnuOptions->addAction(speeds[static_cast<size_t>(i)]);
        // The entries are in no action group, and Qt flips a checkable entry each time it is
        // chosen. mnuChangeSpeed_Click puts this right by setting the mark of all three, so
        // choosing the current speed again leaves it ticked.
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { mnuChangeSpeed_Click(i); });
        mnuChangeSpeed[static_cast<size_t>(i)] = item;
    }
    mnuChangeSpeed_Click(0);

    new KeyPreview(this, [this](QKeyEvent *key) { return Form_KeyDown(key->key()); });
    // Both calls come last because they paint and caption labels made above. They give the panel
    // its resting look, with no section lit and no arrow mode shown.
    allSectionHdgsOff();
    allArrowHdgsOff();
}

// ---- Sections ----

void frmEditNotes::allSectionHdgsOff()
{
    // Index 1 is the tracks section with F2, 2 is playback with F3 and 3 is the edit section with
    // F4. Only colours change here; editorActiveSection keeps its value.
    for (size_t i = 1; i <= 3; ++i)
        paintFKeyLabel(lblFKey[i], false);
    for (QLabel *l : lblTracksHdg)
        paintBack(l, colourOf(instrumentSecColour));
    for (QLabel *l : lblEditHdg)
        paintBack(l, colourOf(keyboardSecColour));
    paintBack(lblPlaybackHdg, colourOf(recordingSecColour));
    paintBack(picPlayRateHdg, colourOf(recordingSecColour));
}

// Makes one section active and lights its headings. Everything is turned off first, so at most one
// section is lit. The number stored in editorActiveSection decides what the letter keys mean at
// the end of keyDown. A number outside 1 to 3 changes nothing.
void frmEditNotes::lblFKey_Click(int section)
{
    if (section < 1 || section > 3)
        return;
    allSectionHdgsOff();
    paintFKeyLabel(lblFKey[static_cast<size_t>(section)], true);
    editorActiveSection = static_cast<int16_t>(section);
    switch (section) {
    case 1:
        for (QLabel *l : lblTracksHdg)
            paintBack(l, onColour);
        break;
    case 2:
        // Playback also ends the arrow mode, so the arrow keys stop editing notes until a mode is
        // started again. The other two sections leave the mode alone, which the start functions
        // rely on: they set the mode before they call this with 3.
        allArrowHdgsOff();
        session.editMode = EditMode::none;
        paintBack(lblPlaybackHdg, onColour);
        break;
    default:
        for (QLabel *l : lblEditHdg)
            paintBack(l, onColour);
        break;
    }
}

// ---- Arrow modes ----

void frmEditNotes::allArrowHdgsOff()
{
    // Resets the look of the arrow modes and both instruction lines but not session.editMode,
    // which the caller sets. A caller that lights a heading must do so after this call, or it
    // would be painted over.
    for (QLabel *l : {picMoveHdg, picBasStartHdg, picBasEndHdg, picBasVolumeHdg})
        paintBack(l, colourOf(keyboardSecColour));
    const QColor back = hostBackColour();
    paintBack(lblScrollInstructions[1], back);
    setCaption(lblScrollInstructions[1], QStringLiteral("To scroll:"));
    setCaption(lblScrollInstructions[2], QStringLiteral("F6 then"));
    // The captions differ in width from those F6 puts up, so the line has to be spaced again after
    // they change.
    placeInLine({lblScrollInstructions[1], lblScrollInstructions[2], picArrowKeys[0]});
    paintBack(lblMoveInstructions[1], back);
    setCaption(lblMoveInstructions[1], QStringLiteral("To move pointer:"));
    setCaption(lblMoveInstructions[2], QStringLiteral("F7 then"));
}

// Enters the mode in which the arrow keys move notes. The tip comes first because its box lets
// events run, and if the editor went away meanwhile nothing more may be touched. The heading is
// lit last, since allArrowHdgsOff would turn it off again. The start and end time functions below
// follow the same order.
void frmEditNotes::startMoving()
{
    QPointer<frmEditNotes> self(this);
    showQuickKeyboardTip();
    if (!self)
        return;
    session.editMode = EditMode::movingNotes;
    lblFKey_Click(3);
    allArrowHdgsOff();
    paintBack(picMoveHdg, arrowModeColour);
}

void frmEditNotes::startChangeStartTime()
{
    QPointer<frmEditNotes> self(this);
    showQuickKeyboardTip();
    if (!self)
        return;
    session.editMode = EditMode::startTimes;
    lblFKey_Click(3);
    allArrowHdgsOff();
    paintBack(picBasStartHdg, arrowModeColour);
}

void frmEditNotes::startChangeEndTime()
{
    QPointer<frmEditNotes> self(this);
    showQuickKeyboardTip();
    if (!self)
        return;
    session.editMode = EditMode::endTimes;
    lblFKey_Click(3);
    allArrowHdgsOff();
    paintBack(picBasEndHdg, arrowModeColour);
}

// Volume has no Ctrl or Shift shortcut, so this one neither shows the quick tip nor counts towards
// it, and needs no check that the editor is still there.
void frmEditNotes::startChangeVolume()
{
    session.editMode = EditMode::volumes;
    lblFKey_Click(3);
    allArrowHdgsOff();
    paintBack(picBasVolumeHdg, arrowModeColour);
}

// Counts the uses of Move, Start time and End time and shows the tip on the sixth. From a count of
// 0, five calls pass silently and the next opens the box. Answering Yes sets 0, so the tip returns
// after as many uses again; any other answer sets 7, which ends it. While the box is open the
// count is 6, so a call made meanwhile returns at once.
void frmEditNotes::showQuickKeyboardTip()
{
    if (tipCount >= 6)
        return;
    ++tipCount;
    if (tipCount != 6)
        return;
    const QString message = QStringLiteral(
        "Tip:\n\nInstead of using the 'Start time', 'End time' and 'Move' buttons, you can use the [Ctrl] "
        "and "
        "[Shift] keys on the keyboard to speed up changing notes.\n\nTo change the Start and End times of "
        "the "
        "selected notes:\n1. Press the [Ctrl] key (and let it go).\n2. Use the arrow keys in the usual way, "
        "to "
        "change the Start times.\n3. If you press [Ctrl] again, you can then change the End times of the "
        "selected notes.\n\nTo Move the selected notes:\n1. Press the [Shift] key (and let it go).\n2. Use "
        "the "
        "arrow keys in the usual way.\n\nIt doesn't matter which section is active or where you are on the "
        "screen  - you can always press the [Ctrl] and [Shift] keys.");
    QPointer<frmEditNotes> self(this);
    const int16_t answer =
        tipBox(message, msgYesNo, QStringLiteral("Do you want to be reminded about this again later?"));
    if (!self)
        return;
    tipCount = answer == msgYes ? 0 : 7;
}

// Tells the edits whether they apply to more than the active track. Before the options are built
// the answer is no.
bool frmEditNotes::allTracksChosen() const
{
    return optAllTracks && optAllTracks->isChecked();
}

// Does for a clicked arrow what choosing the mode and pressing the arrow key would do: it starts
// the mode, then makes one edit. The running flag is held throughout, tips included, so another
// picture or an editing key is ignored until this returns.
void frmEditNotes::picArrow_Click(EditMode mode, Qt::ArrowType direction)
{
    if (editRunning)
        return;
    RunningFlag running(this, true);
    QPointer<frmEditNotes> self(this);
    if (!arrowTipShown) {
        arrowTipShown = true;
        tipBox(
            QStringLiteral("Tip:\n\nIt is easier to use the arrow keys on the keyboard, instead of clicking "
                           "the arrow pictures on the screen."),
            msgOKOnly);
        if (!self)
            return;
    }
    // Each start function may open a tip of its own, hence the second check of self after the
    // switch. Modes without arrow pictures leave here, so the default of the next switch can only
    // mean volumes.
    switch (mode) {
    case EditMode::movingNotes:
        startMoving();
        break;
    case EditMode::startTimes:
        startChangeStartTime();
        break;
    case EditMode::endTimes:
        startChangeEndTime();
        break;
    case EditMode::volumes:
        startChangeVolume();
        break;
    default:
        return;
    }
    if (!self)
        return;
    // One flag carries the direction for every mode. It is passed as it is where true means left
    // or louder, but moveNotesUpOrDown takes true for down, so it is reversed there: the down
    // arrow gives false here and true in the call.
    const bool leftOrUp = direction == Qt::LeftArrow || direction == Qt::UpArrow;
    switch (mode) {
    case EditMode::movingNotes:
        if (direction == Qt::LeftArrow || direction == Qt::RightArrow)
            moveNotesLeftOrRight(leftOrUp);
        else
            moveNotesUpOrDown(!leftOrUp);
        break;
    case EditMode::startTimes:
        changeNotesStartTime(leftOrUp);
        break;
    case EditMode::endTimes:
        changeNotesEndTime(leftOrUp);
        break;
    default:
        changeNotesVolume(leftOrUp);
        break;
    }
}

// ---- Screens, speed ----

void frmEditNotes::focusNotes(int track)
{
    // A number outside 1 to 4 selects no pane, as with the -1 that F7 passes when no track is on
    // the screen. The focus then goes to the Move heading if it is shown, otherwise to the client
    // area.
    QWidget *notesShown = track >= 1 && track <= 4 ? fraExternal[static_cast<size_t>(track)] : nullptr;
    if (shown(notesShown))
        notesShown->setFocus(Qt::OtherFocusReason);
    else if (shown(picMoveHdg))
        picMoveHdg->setFocus(Qt::OtherFocusReason);
    else
        client->setFocus(Qt::OtherFocusReason);
}

void frmEditNotes::cmdOtherTracks_Click()
{
    // Switches between the two screens; any value other than 1 leads to the first.
    const int16_t screen = paneScreenShown == 1 ? 2 : 1;
    resetScreenNum(screen);
    // Track 4 stands for the second screen and track 1 for the first; where
    // that track is not on the screen, its first used track.
    int track = screen == 2 ? 4 : 1;
    // If track 4 is unused when the second screen comes up, the search takes the lowest used track
    // on that screen. If it finds none, the track stays as chosen above.
    if (!notes.trackUsed[static_cast<size_t>(track)] || trackScreen[static_cast<size_t>(track)] != screen) {
        for (int t = 1; t <= 4; ++t) {
            if (notes.trackUsed[static_cast<size_t>(t)] && trackScreen[static_cast<size_t>(t)] == screen) {
                track = t;
                break;
            }
        }
    }
    picTrackHdg_Click(track);
}

void frmEditNotes::mnuChangeSpeed_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    // Kept as 0, 1 or 2. keyDown adds 1 and uses the result as a factor for the pointer's step.
    editSpeed = static_cast<int16_t>(index);
    for (size_t i = 0; i <= 2; ++i)
        if (mnuChangeSpeed[i])
            mnuChangeSpeed[i]->setChecked(static_cast<int>(i) == index);
}

// ---- Keys ----

bool frmEditNotes::Form_KeyDown(int key)
{
    // An edit lets events run while it sounds its notes: a key that edits,
    // arriving meanwhile, would start an edit inside the one still being
    // recorded, so it is dropped.
    const bool edits = editsNotes(key);
    // The dropped key is reported as handled. Keys that do not edit, such as F2 or Ctrl, still get
    // through while an edit runs.
    if (edits && editRunning)
        return true;
    RunningFlag running(this, edits);
    return keyDown(key);
}

// Says whether a key must wait for a running edit. It has to agree with keyDown: a key that is
// given an edit there needs an entry here, or it could start one inside another. The arrows count
// only in modes where keyDown edits with them, so Up in the start time mode does not.
bool frmEditNotes::editsNotes(int key) const
{
    const EditMode mode = session.editMode;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        return mode == EditMode::movingNotes || mode == EditMode::startTimes || mode == EditMode::endTimes;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return mode == EditMode::movingNotes || mode == EditMode::volumes;
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_X:
    // Copy and Go to are held back during an edit as well, along with the keys that change notes.
    case Qt::Key_C:
    case Qt::Key_G:
    case Qt::Key_F8:
    case Qt::Key_F9:
        return true;
    case Qt::Key_I:
        return editorActiveSection == 1;
    default:
        return false;
    }
}

// Handles a key in two stages. The first switch holds keys that work in every section, and most
// return from it; what is left goes to the active section, where one letter can mean different
// things: R picks track 4 in section 1 and redraws the notes in section 2. O, G, X and C are taken
// in the first stage, so a section cannot use them. True is returned only for arrows that edited
// notes.
bool frmEditNotes::keyDown(int key)
{
    // How far one arrow key moves the pointer. The speeds 0, 1 and 2 give 2, 4 and 6 on track 4,
    // and 3, 6 and 9 on the others.
    const int step = (editSpeed + 1) * (activeTrack == 4 ? 2 : 3);

    // The pane the keys work in: the active track's, its screen shown
    // first; for a track without a pane, the first pane on the screen.
    const auto keyPane = [this]() -> int {
        // Besides finding the pane, this may switch the screen. The arrow cases below ignore the
        // result and call it for that effect alone, so that the active track is in view before the
        // edit. With no used track on the screen it gives -1.
        if (activeTrack >= 1 && activeTrack <= 4 && notes.trackUsed[static_cast<size_t>(activeTrack)]) {
            const int16_t screen = trackScreen[static_cast<size_t>(activeTrack)];
            if (screen != paneScreenShown)
                resetScreenNum(screen);
            return activeTrack;
        }
        for (int t = 1; t <= 4; ++t)
            if (notes.trackUsed[static_cast<size_t>(t)] &&
                trackScreen[static_cast<size_t>(t)] == paneScreenShown)
                return t;
        return -1;
    };
    const auto focusOn = [](QWidget *w) {
        if (w)
            w->setFocus(Qt::OtherFocusReason);
    };
    const auto movePointer = [this](int dx, int dy) {
        // Moves on from the kept position, which F7 sets, instead of asking where the mouse is
        // now.
        pointerX += dx;
        pointerY += dy;
        cMouse().MoveTo(pointerX, pointerY);
    };

    switch (key) {
    case Qt::Key_O:
        if (shown(cmdOtherTracks))
            cmdOtherTracks_Click();
        return false;
    case Qt::Key_Home:
        if (shown(hsbAcross))
            hsbAcross->setValue(hsbAcross->minimum());
        return false;
    case Qt::Key_End:
        if (shown(hsbAcross))
            hsbAcross->setValue(hsbAcross->maximum());
        return false;
    case Qt::Key_F1:
        mnuShowHelp_Click();
        return false;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
        // Qt numbers the F-keys in sequence, so F2, F3 and F4 give sections 1, 2 and 3.
        lblFKey_Click(key - Qt::Key_F2 + 1);
        return false;
    case Qt::Key_F6: {
        session.editMode = EditMode::scrolling;
        // The reset comes before the new captions, because it writes the resting ones into the
        // same labels.
        allArrowHdgsOff();
        paintBack(lblScrollInstructions[1], arrowModeColour);
        setCaption(lblScrollInstructions[1], QStringLiteral("Scrolling"));
        setCaption(lblScrollInstructions[2], QStringLiteral("- use"));
        placeInLine({lblScrollInstructions[1], lblScrollInstructions[2], picArrowKeys[0]});
        // Asked before the bars are looked at, since it may bring up the other screen.
        const int pane = keyPane();
        if (shown(hsbAcross)) {
            focusOn(hsbAcross);
        } else {
            // Without a horizontal bar the vertical one of the active track takes the focus, or
            // that of the pane found when the active track is not 1 to 3. Only panes 1 to 3 are
            // looked up here. The arrow cases do nothing in scrolling mode, so the focused bar
            // decides what scrolls.
            const int bar = activeTrack >= 1 && activeTrack <= 3 ? activeTrack : pane;
            if (bar >= 1 && bar <= 3 && shown(vsbDown[static_cast<size_t>(bar)]))
                focusOn(vsbDown[static_cast<size_t>(bar)]);
        }
        return false;
    }
    case Qt::Key_F7: {
        session.editMode = EditMode::movingPointer;
        allArrowHdgsOff();
        paintBack(lblMoveInstructions[1], arrowModeColour);
        setCaption(lblMoveInstructions[1], QStringLiteral("Moving pointer"));
        setCaption(lblMoveInstructions[2], QStringLiteral("- use"));
        const int pane = keyPane();
        // With no pane to point into, the mode stays on but the pointer is not moved; only the
        // focus changes.
        if (pane < 1) {
            focusNotes(pane);
            return false;
        }
        picInternalPosPix(pane, pointerX, pointerY);
        // The pointer starts 5 pixels in from the pane's position and half way down. A viewport
        // 101 pixels high adds 50 and one of 103 adds 52, as 50.5 and 51.5 both round to the even
        // number.
        pointerX += 5;
        // Half the viewport's height, a half going to the even neighbour.
        pointerY +=
            static_cast<int32_t>(std::nearbyint(fraExternal[static_cast<size_t>(pane)]->height() / 2.0));
        cMouse().MoveTo(pointerX, pointerY);
        focusNotes(pane);
        return false;
    }
    case Qt::Key_F8:
        // The menu entry's state decides whether the key may act, so the shortcut does no more
        // than the menu would allow. The other keys below that stand for menu entries follow the
        // same rule.
        if (mnuUndo && mnuUndo->isEnabled())
            mnuUndo_Click();
        return false;
    case Qt::Key_F9:
        if (mnuRedo && mnuRedo->isEnabled())
            mnuRedo_Click();
        return false;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = key == Qt::Key_Left;
        switch (session.editMode) {
        case EditMode::movingPointer:
            keyPane();
            movePointer(left ? -step : step, 0);
            return false;
        case EditMode::movingNotes:
            keyPane();
            // Taking the focus to the heading first keeps the arrow from also working a scroll bar
            // that F6 may have left focused.
            focusOn(picMoveHdg);
            moveNotesLeftOrRight(left);
            return true;
        case EditMode::startTimes:
            keyPane();
            focusOn(picBasStartHdg);
            changeNotesStartTime(left);
            return true;
        case EditMode::endTimes:
            keyPane();
            focusOn(picBasEndHdg);
            changeNotesEndTime(left);
            return true;
        default:
            return false;
        }
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = key == Qt::Key_Up;
        switch (session.editMode) {
        case EditMode::movingPointer:
            keyPane();
            movePointer(0, up ? -step : step);
            return false;
        case EditMode::movingNotes:
            keyPane();
            focusOn(picMoveHdg);
            // The argument is true for down, the reverse of changeNotesVolume, where true is up.
            moveNotesUpOrDown(!up);
            return true;
        case EditMode::volumes:
            keyPane();
            focusOn(picBasVolumeHdg);
            changeNotesVolume(up);
            return true;
        default:
            return false;
        }
    }
    case Qt::Key_Space:
        if (session.editMode == EditMode::movingPointer)
            cMouse().Click();
        return false;
    case Qt::Key_G:
        if (mnuGoTo && mnuGoTo->isEnabled() && mnuGoTo->isVisible())
            mnuGoTo_Click();
        return false;
    case Qt::Key_Delete:
        if (mnuDeleteNotes && mnuDeleteNotes->isEnabled())
            mnuDeleteNotes_Click();
        return false;
    case Qt::Key_Insert:
        if (mnuInsertNote && mnuInsertNote->isEnabled())
            mnuInsertNote_Click();
        return false;
    case Qt::Key_X:
        if (mnuEditCut && mnuEditCut->isEnabled())
            mnuEditCut_Click();
        return false;
    case Qt::Key_C:
        if (mnuEditCopy && mnuEditCopy->isEnabled())
            mnuEditCopy_Click();
        return false;
    case Qt::Key_Control:
        // Whoever presses Ctrl already knows the shortcut, so the tip about it is switched off.
        // This must come before the start functions, which would otherwise count the press and
        // might open the box.
        tipCount = 7;
        // Ctrl alternates between the two times: from any other mode the first press gives start
        // times, the next end times, the one after start times again.
        if (session.editMode == EditMode::startTimes) {
            focusOn(picBasEndHdg);
            startChangeEndTime();
        } else {
            focusOn(picBasStartHdg);
            startChangeStartTime();
        }
        return false;
    case Qt::Key_Shift:
        tipCount = 7;
        focusOn(picMoveHdg);
        startMoving();
        return false;
    default:
        break;
    }

    // Reached only by keys the first switch did not take. If no section from 1 to 3 is active,
    // they do nothing.
    switch (editorActiveSection) {
    case 1:
        switch (key) {
        case Qt::Key_M:
        case Qt::Key_A:
        case Qt::Key_B:
        case Qt::Key_R:
            picTrackHdg_Click(key == Qt::Key_M ? 1 : key == Qt::Key_A ? 2 : key == Qt::Key_B ? 3 : 4);
            break;
        case Qt::Key_I:
            changeInst(activeTrack);
            break;
        default:
            break;
        }
        break;
    case 2:
        switch (key) {
        case Qt::Key_F:
            if (shown(fraPlaybackRate) && isActionable(lstPlayRateTimes))
                focusOn(lstPlayRateTimes);
            break;
        case Qt::Key_P:
            // P both starts and stops, while S and Esc below can only stop.
            if (isPlaying)
                cmdStopPlay_Click();
            else
                cmdPlay_Click();
            break;
        case Qt::Key_R:
            if (!cmdRedrawNotes->isHidden() && cmdRedrawNotes->isEnabled())
                cmdRedrawNotes_Click();
            break;
        case Qt::Key_S:
        case Qt::Key_Escape:
            if (isPlaying)
                cmdStopPlay_Click();
            break;
        default:
            break;
        }
        break;
    case 3:
        switch (key) {
        case Qt::Key_M:
            focusOn(picMoveHdg);
            startMoving();
            break;
        case Qt::Key_S:
            focusOn(picBasStartHdg);
            startChangeStartTime();
            break;
        case Qt::Key_E:
            focusOn(picBasEndHdg);
            startChangeEndTime();
            break;
        case Qt::Key_V:
            focusOn(picBasVolumeHdg);
            startChangeVolume();
            break;
        case Qt::Key_A:
            // Setting one option clears the other, so A and L switch between the two choices that
            // allTracksChosen() reads. An option that is hidden or disabled is left as it is.
            if (!optActiveTrack->isHidden() && optActiveTrack->isEnabled())
                optActiveTrack->setChecked(true);
            break;
        case Qt::Key_L:
            if (!optAllTracks->isHidden() && optAllTracks->isEnabled())
                optAllTracks->setChecked(true);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace kanolu
