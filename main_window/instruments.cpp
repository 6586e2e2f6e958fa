// The Instruments section of the main window: the type and name lists that
// choose the sound the user plays, Hear and See, the Instruments Chosen
// rows shown while the details are hidden, and the speed list of the
// Recording/Playback section.
#include "core/builtin_tables.h"
#include "core/instrument_catalogue.h"
#include "core/live_notes.h"
#include "core/midi_setup.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/frm_my_msg_box.h"
#include "ui/instrument_lists.h"
#include "ui/window_support.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>

namespace kanolu
{

namespace
{

// Shown by lstInstrumentNames_Click when the sound is not chosen in Kanolu, in place of storing
// and sending the program picked.
const QString instrumentListsNotice = QStringLiteral(
    "Because you have a MIDI instrument, selecting from these lists on the 'Kanolu' screen has no effect. "
    "Instead, you should use your MIDI instrument to choose the sound you would like for the main track, "
    "then "
    "start playing or recording.\n\nIf you want to use the Instrument lists on the 'Kanolu' screen instead, "
    "please use the 'MIDI Instrument (Input Device)' option on the 'Setup' menu, and select the appropriate "
    "option on the second screen.");

// Making a section active: its number, the frame captions, the lit F-key
// label.
void makeSectionActive(frmMain &w, int16_t section)
{
    // The number is stored first, so whatever the two calls below run already sees the new
    // section.
    w.activeSection = section;
    w.resetFrameCaptions();
    w.FKeyOn();
}

// Sizes come from the height alone, measured from the left edge, so the rectangle must be wide
// enough. The outer arc ends at 0.55h + 0.6h = 1.15h: in the rectangle buttonFace gives for a 20
// pixel glyph, h is 14 and the drawing about 16 wide, within the 18 there.
void drawSpeaker(QPainter &p, const QRectF &r)
{
    const double h = r.height();
    QPainterPath body;
    body.moveTo(r.left(), r.top() + h * 0.35);
    body.lineTo(r.left() + h * 0.25, r.top() + h * 0.35);
    body.lineTo(r.left() + h * 0.55, r.top() + h * 0.1);
    body.lineTo(r.left() + h * 0.55, r.top() + h * 0.9);
    body.lineTo(r.left() + h * 0.25, r.top() + h * 0.65);
    body.lineTo(r.left(), r.top() + h * 0.65);
    body.closeSubpath();
    p.fillPath(body, p.pen().color());
    // Both arcs are centred on the mouth of the cone. drawArc counts in sixteenths of a degree, so
    // from -45 over 90 degrees they open to the right.
    for (double k : {0.35, 0.6}) {
        const QRectF arc(r.left() + h * 0.55 - h * k, r.center().y() - h * k, 2 * h * k, 2 * h * k);
        p.drawArc(arc, -45 * 16, 90 * 16);
    }
}

// A quadratic curve rises only half way to its control point. The control points lie 0.7 of the
// height from the centre line, so each lid peaks at 0.35, and the pupil, with a radius of 0.25,
// fits between them.
void drawEye(QPainter &p, const QRectF &r)
{
    QPainterPath lid;
    const QPointF left(r.left(), r.center().y());
    const QPointF right(r.right(), r.center().y());
    lid.moveTo(left);
    lid.quadTo(QPointF(r.center().x(), r.top() - r.height() * 0.2), right);
    lid.quadTo(QPointF(r.center().x(), r.bottom() + r.height() * 0.2), left);
    p.drawPath(lid);
    const double d = r.height() * 0.5;
    p.setBrush(p.pen().color());
    p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    // The painter belongs to the caller, so the fill is taken off again and later shapes are not
    // filled by accident.
    p.setBrush(Qt::NoBrush);
}

// The face of a picture button: a small drawing and the caption with its
// first letter boxed.
QPixmap buttonFace(const QString &caption, bool hear, const QFont &font)
{
    // The caption's measured size decides the whole face: the drawing gets a square as high as the
    // text, so a 20 pixel high caption 40 wide gives a face of 20 + 4 + 40 = 64 by 20.
    const QSize text = accessCaptionSize(caption, 0, font);
    const int glyph = text.height();
    const int gap = 4;
    QPixmap pm(glyph + gap + text.width(), text.height());
    // A new pixmap has undefined contents. Filling it with transparency also lets the button's own
    // background show round the drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    // Both rectangles are centred on the height of the text. With a glyph of 20 the speaker starts
    // at 3 and is 14 high, the eye starts at 4 and is 12 high, so either has its middle at 10.
    if (hear)
        drawSpeaker(p, QRectF(1, glyph * 0.15, glyph - 2, glyph * 0.7));
    else
        drawEye(p, QRectF(1, glyph * 0.2, glyph - 2, glyph * 0.6));
    // Back to a plain one pixel pen: the 1.5 wide one was for the drawing only.
    p.setPen(Qt::black);
    QFont boldFont(font);
    boldFont.setBold(true);
    const QFontMetrics fm(boldFont);
    // The y given is a baseline that centres ascent and descent in the height. For a height of 20,
    // an ascent of 13 and a descent of 4 it is (20 + 13 - 4) / 2 = 14, which puts the text between
    // 1 and 18.
    drawAccessCaption(p, QPoint(glyph + gap + 1, (text.height() + fm.ascent() - fm.descent()) / 2), caption,
                      0, font);
    return pm;
}

// The caption is part of the icon and the button has no text of its own, so the accessible name is
// what tells a screen reader what the button is.
QPushButton *pictureButton(QWidget *parent, const QString &name, const QString &caption, bool hear)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    const QPixmap face = buttonFace(caption, hear, programFont(9.75, true));
    b->setIcon(QIcon(face));
    // Without this the icon would be scaled down to the style's usual icon size and the caption in
    // it would be unreadable.
    b->setIconSize(face.size());
    return b;
}

// Focus, key and mouse events of the section's controls, passed on to the
// window's handlers.
class InstrumentEvents : public QObject
{
public:
    // The window is the parent: eventFilter finds it through parent(), and the filter is deleted
    // along with it.
    explicit InstrumentEvents(frmMain *w) : QObject(w) {}

protected:
    // Only a key press can be consumed here. Focus and mouse events run their handler and then go
    // on to the control, which still needs them for its own work.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While the window is being destroyed its controls still get focus
        // events, but it is no longer a frmMain: leave them alone.
        auto *window = qobject_cast<frmMain *>(parent());
        if (!window)
            return false;
        frmMain &w = *window;
        switch (event->type()) {
        case QEvent::FocusIn:
            focusIn(w, watched);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                break;
            // These three headings stand for the lists beside them. The Hear and See buttons are
            // also watched, but their clicks arrive through the clicked signal, not here.
            if (watched == w.picInstTypeLbl)
                w.picInstTypeLbl_Click();
            else if (watched == w.picInstNameLbl)
                w.picInstNameLbl_Click();
            else if (watched == w.picPlayRateHdg)
                w.picPlayRateHdg_Click();
            break;
        case QEvent::KeyPress:
            return keyPress(w, watched, static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    // The instrument lists are left out because their Click handlers make section 1 active
    // themselves. The speed list's handler does not, so section 2 depends on this focus event.
    void focusIn(frmMain &w, QObject *watched)
    {
        if (watched == w.lstPlayRateTimes) {
            makeSectionActive(w, 2);
        } else if (watched == w.cmdHearInstrument || watched == w.cmdSeeInstrument) {
            makeSectionActive(w, 1);
        }
    }

    // True when the key is consumed.
    bool keyPress(frmMain &w, QObject *watched, QKeyEvent *e)
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const QString text = e->text();
        // Arrow keys have no text, and Enter, Tab and Ctrl with a letter give control characters.
        // None of them counts as a character, so unless a branch below handles Enter, they reach
        // the list as usual.
        const bool character = text.size() == 1 && text.at(0).isPrint();
        if (watched == w.lstInstrumentTypes) {
            if (enter) {
                w.lstInstrumentNames->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (character && instrumentTypeKeyPasses(text.at(0)))
                searchList(*w.lstInstrumentTypes, text.at(0), [&w] { w.lstInstrumentTypes_Click(); });
            // A printable character is consumed even when it was refused above. Otherwise
            // QListWidget would run its own keyboard search and could move the selection a second
            // time.
            return character;
        }
        if (watched == w.lstInstrumentNames) {
            if (character && instrumentNameKeyPasses(text.at(0)))
                searchList(*w.lstInstrumentNames, text.at(0), [&w] { w.lstInstrumentNames_Click(); });
            // Enter has no branch of its own in this list, so it is passed on.
            return character;
        }
        if (watched == w.lstPlayRateTimes) {
            if (enter) {
                // Enter on a speed acts as the Start Play button, and is consumed whether or not
                // the button can be pressed at the moment.
                pressIfActionable(w.cmdStartPlay);
                return true;
            }
            if (character && playRateKeyPasses(text.at(0)))
                searchList(*w.lstPlayRateTimes, text.at(0), [&w] { w.lstPlayRateTimes_Click(); });
            return character;
        }
        return false;
    }
};

// The speed list's frame starts under the Recording/Playback caption, its
// list under its heading and showing whole rows. The frame keeps its right
// edge and is no wider than its heading and its longest speed need, so the
// tune's length beside it has the room left of it for its one line above
// the tune's name.
void fitSpeedListBesideLength(frmMain &w)
{
    // The sizes are taken from the widgets as they stand, so the fonts, headings and list items
    // must be in place before this runs.
    SectionFrame *frame = w.fraPlaybackRate;
    QListWidget *list = w.lstPlayRateTimes;
    const int captionBottom = w.fraRecording->captionRect().bottom() + 1;
    // Nothing moves when the frame already starts below the caption.
    const int down = std::max(0, captionBottom - frame->y());
    const int margin = list->x();
    // The width of the longest item, plus room for the scroll bar, both frame edges and 4 pixels
    // to spare. An unusable negative hint counts as 0.
    const int listNeeds = std::max(0, list->sizeHintForColumn(0)) +
                          list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + 4;
    // The wider of heading and list decides, with the list's left margin repeated on the right.
    const int needs = std::max(w.lblPlayRateHdg->geometry().right() + 1, margin + listNeeds) + margin;
    const int width = std::min(frame->width(), needs);
    // QRect::right() is the last pixel inside, hence the + 1. A frame at 300 that is 200 wide and
    // needs 150 moves to 500 - 150 = 350, so its right edge stays put. The height is cut where
    // needed to end one pixel short of the Recording frame's bottom.
    frame->setGeometry(frame->geometry().right() + 1 - width, frame->y() + down, width,
                       std::min(frame->height(), w.fraRecording->height() - frame->y() - down - 1));
    // The list is pushed down only if the heading would cover it, and then gives up height so that
    // it ends 2 pixels above the frame's bottom.
    const int listTop = std::max(list->y(), w.picPlayRateHdg->geometry().bottom() + 1);
    list->setGeometry(list->x(), listTop, std::min(list->width(), width - 2 * margin),
                      std::min(list->height(), frame->height() - listTop - 2));
    // Comes after setGeometry, because the rows are fitted to the space the list has just been
    // given.
    fitListToWholeRows(list);
    // Uses the frame's new left edge, so this must follow the move above. The labels are only
    // narrowed, to end 45 twips before the frame.
    const int gap = twipsToPixelsX(45);
    for (QLabel *l : {w.lblTuneLengthHdg, w.lblTotalTime})
        l->resize(std::min(l->width(), frame->x() - gap - l->x()), l->height());
    // One line: a second would lie under the tune's name.
    const QFontMetrics length(w.lblTotalTime->font());
    w.lblTotalTime->setWordWrap(false);
    w.lblTotalTime->resize(w.lblTotalTime->width(), std::max(w.lblTotalTime->height(), length.height()));
}

} // namespace

// Builds the controls first, then connects them, then installs the event filter, since the later
// steps use the pointers set by the earlier ones. fraInstrument and fraPlaybackRate must exist
// before the call.
void frmMain::buildInstrumentsSection()
{
    const QFont plain = programFont();
    const QFont bold = programFont(9.75, true);

    // Details: the lists, Hear, See and the picture.
    fraInstrumentDetail = new QFrame(fraInstrument);
    fraInstrumentDetail->setObjectName(QStringLiteral("fraInstrumentDetail"));
    fraInstrumentDetail->setFont(plain);
    // The frame without details gets this same rectangle further down, so the two lie on top of
    // each other and only one should be visible at a time.
    setGeometryTwips(fraInstrumentDetail, 150, 240, 7650, 2205);

    buildInstrumentLists(fraInstrumentDetail,
                         {fraInstrumentTypeLbls, lblInstrumentTypes, picInstTypeLbl, lstInstrumentTypes,
                          fraInstrumentNameLbls, lblInstrumentNames, picInstNameLbl, lstInstrumentNames});

    cmdHearInstrument =
        pictureButton(fraInstrumentDetail, QStringLiteral("cmdHearInstrument"), QStringLiteral("Hear"), true);
    setGeometryTwips(cmdHearInstrument, 5400, 0, 1020, 525);
    cmdSeeInstrument =
        pictureButton(fraInstrumentDetail, QStringLiteral("cmdSeeInstrument"), QStringLiteral("See"), false);
    setGeometryTwips(cmdSeeInstrument, 6480, 0, 1020, 525);

    picInstrument = addInstrumentPicture(fraInstrumentDetail);

    // No details: the instruments the tune uses, shown while a tune is
    // recorded or once one exists.
    fraInstrumentNoDetail = new QFrame(fraInstrument);
    fraInstrumentNoDetail->setObjectName(QStringLiteral("fraInstrumentNoDetail"));
    fraInstrumentNoDetail->setFont(plain);
    setGeometryTwips(fraInstrumentNoDetail, 150, 240, 7650, 2205);
    lblInstChosenHdg = addLabel(fraInstrumentNoDetail, QStringLiteral("lblInstChosenHdg"),
                                QStringLiteral("Instrument Chosen: "), bold, 30, 60);
    // Rows are numbered from 1 to match the track slots, so entry 0 of both tables is a filler
    // that the loop does not read.
    const std::array<const char *, 5> subHeadings{nullptr, "(Melody) ", "(Accomp.) ", "(Bass) ",
                                                  "Rhythm Instrument(s): "};
    const std::array<double, 5> rowTops{0, 60, 330, 600, 870};
    for (size_t row = 1; row <= 4; ++row) {
        lblInstChosenSubHdg[row] =
            addLabel(fraInstrumentNoDetail, QStringLiteral("lblInstChosenSubHdg%1").arg(row),
                     QString::fromLatin1(subHeadings[row]), bold, row == 4 ? 0 : 30, rowTops[row]);
        // A starting state only: showInstrumentsChosen sets the visibility of all four rows again
        // from the tune.
        lblInstChosenSubHdg[row]->setVisible(row == 4);
        lblInstChosen[row] = addLabel(fraInstrumentNoDetail, QStringLiteral("lblInstChosen%1").arg(row),
                                      QString(), plain, 30, rowTops[row]);
        lblInstChosen[row]->setVisible(row == 1);
    }
    // The rhythm row can hold several names, so it has a fixed box and wraps inside it, where the
    // other rows grow with their text.
    lblInstChosen[4]->setWordWrap(true);
    lblInstChosen[4]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInstChosen[4]->resize(twipsToPixelsX(5505), twipsToPixelsY(510));
    QFont italic = plain;
    italic.setItalic(true);
    lblRhythmNotRecorded = addLabel(fraInstrumentNoDetail, QStringLiteral("lblRhythmNotRecorded"),
                                    QStringLiteral("(not being recorded)"), italic, 0, 1080);
    lblRhythmNotRecorded->hide();
    // The two notes stack without touching: the first ends at 1440 + 255 = 1695, above the second
    // at 1710, which ends at 2190, inside the frame's 2205.
    for (size_t i = 0; i < lblInstrumentHidden.size(); ++i) {
        lblInstrumentHidden[i] =
            addLabel(fraInstrumentNoDetail, QStringLiteral("lblInstrumentHidden%1").arg(i), QString(), plain,
                     30, i == 0 ? 1440 : 1710);
        lblInstrumentHidden[i]->setWordWrap(true);
        lblInstrumentHidden[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblInstrumentHidden[i]->resize(twipsToPixelsX(7500), twipsToPixelsY(i == 0 ? 255 : 480));
    }
    fraInstrumentNoDetail->hide();

    // The speed list of the Recording/Playback section.
    fraPlaybackRate->setFont(plain);
    // The heading is made of two labels: this boxed, clickable "F" and, starting at its right
    // edge, "aster/Slower Playback:". Together they read as one phrase, so a change to one must be
    // matched in the other.
    auto *rateBox = new CaptionLabel(QStringLiteral("F"), 0, fraPlaybackRate);
    rateBox->setObjectName(QStringLiteral("picPlayRateHdg"));
    rateBox->setFont(bold);
    rateBox->setCursor(Qt::PointingHandCursor);
    rateBox->resize(rateBox->sizeHint());
    rateBox->move(twipsToPixelsX(90), twipsToPixelsY(120));
    picPlayRateHdg = rateBox;
    lblPlayRateHdg = addLabel(fraPlaybackRate, QStringLiteral("lblPlayRateHdg"),
                              QStringLiteral("aster/Slower Playback:"), bold, 0, 0);
    // Centres the rest of the heading on the box, whose height may differ from the label's.
    lblPlayRateHdg->move(rateBox->x() + rateBox->width(),
                         rateBox->y() + (rateBox->height() - lblPlayRateHdg->height()) / 2);
    lstPlayRateTimes = new QListWidget(fraPlaybackRate);
    lstPlayRateTimes->setObjectName(QStringLiteral("lstPlayRateTimes"));
    setGeometryTwips(lstPlayRateTimes, 90, 420, 2880, 840);

    connectListClick(lstInstrumentTypes, this, [this] { lstInstrumentTypes_Click(); });
    connectListClick(lstInstrumentNames, this, [this] { lstInstrumentNames_Click(); });
    connectListClick(lstPlayRateTimes, this, [this] { lstPlayRateTimes_Click(); });
    connect(cmdHearInstrument, &QPushButton::clicked, this, &frmMain::cmdHearInstrument_Click);
    connect(cmdSeeInstrument, &QPushButton::clicked, this, &frmMain::cmdSeeInstrument_Click);

    // One filter object serves all eight controls and tells them apart by the watched pointer. The
    // window owns it.
    auto *events = new InstrumentEvents(this);
    for (QWidget *w : std::initializer_list<QWidget *>{lstInstrumentTypes, lstInstrumentNames,
                                                       lstPlayRateTimes, cmdHearInstrument, cmdSeeInstrument,
                                                       picInstTypeLbl, picInstNameLbl, picPlayRateHdg})
        w->installEventFilter(events);
    new HeadingHighlight(lstInstrumentTypes, picInstTypeLbl);
    new HeadingHighlight(lstInstrumentNames, picInstNameLbl);
    new HeadingHighlight(lstPlayRateTimes, picPlayRateHdg);
}

// -1 means that no sound is chosen for the track: Hear asks for a program above 0 before it plays
// a melodic sound. Slot 0 is left alone because tracks count from 1.
void frmMain::setDefaultInsts()
{
    for (size_t slot = 1; slot < trackInst.size(); ++slot)
        trackInst[slot] = -1;
}

void frmMain::fillInstrumentTypes()
{
    {
        // Clearing and adding items changes the current row. With signals blocked, the Click
        // handler does not run on a half-filled list.
        const QSignalBlocker block(lstInstrumentTypes);
        lstInstrumentTypes->clear();
        lstInstrumentTypes->addItems(instrumentTypeItems());
    }
    // Type 2 first, then type 1, each through the Click handler, so the
    // first instrument of the first type ends up chosen and sent.
    for (int index : {1, 0}) {
        // The handler is called directly after each selection. Index 1 lists the names of type 2,
        // then index 0 those of type 1, and this last pass leaves its first instrument in
        // trackInst.
        setListIndex(*lstInstrumentTypes, index);
        lstInstrumentTypes_Click();
    }
}

void frmMain::fillPlayRateTimes()
{
    // Held to the end of the method, so neither the filling nor the clearing of the selection
    // changes playRate or emits playRateTimesChosen.
    const QSignalBlocker block(lstPlayRateTimes);
    lstPlayRateTimes->clear();
    lstPlayRateTimes->addItems(playRateItems());
    setListIndex(*lstPlayRateTimes, -1);
    // Last, because the frame's width is worked out from the longest speed now in the list.
    fitSpeedListBesideLength(*this);
}

// While the sound is chosen on a MIDI instrument, the list handler stores no program for these
// buttons to play or show.
void frmMain::showInstSelectButtons()
{
    cmdSeeInstrument->setVisible(selectInstInKanolu);
    cmdHearInstrument->setVisible(selectInstInKanolu);
}

// Choosing a type also chooses an instrument: the names are replaced, the first is selected, and
// its handler is run to store and send it.
void frmMain::lstInstrumentTypes_Click()
{
    const int index = lstInstrumentTypes->currentRow();
    // The current row is -1 when nothing is selected, for instance in an empty list.
    if (index < 0)
        return;
    // Kept counting from 0 like the row, while fillInstrumentNames below is given the type
    // counting from 1: row 0 is stored as 0 and fills the names of type 1.
    lastInstType = static_cast<int16_t>(index);
    makeSectionActive(*this, 1);
    {
        // Covers the clearing only, so that emptying the list does not run the names handler with
        // no item there.
        const QSignalBlocker block(lstInstrumentNames);
        lstInstrumentNames->clear();
    }
    fillInstrumentNames(*lstInstrumentNames, static_cast<int16_t>(index + 1));
    setListIndex(*lstInstrumentNames, 0);
    lstInstrumentNames_Click();
}

void frmMain::lstInstrumentNames_Click()
{
    // The picture belongs to the instrument chosen before, so it goes before anything else
    // happens.
    picInstrument->hide();
    if (selectInstInKanolu) {
        const int16_t program = selectedItemNumber(*lstInstrumentNames);
        // curTrack is tested against 1 before it is converted, since a negative value would turn
        // into a huge unsigned index. Without a valid program or track nothing is stored or sent.
        if (program > 0 && curTrack >= 1 && static_cast<size_t>(curTrack) < trackInst.size()) {
            trackInst[static_cast<size_t>(curTrack)] = program;
            const ChosenSound sound = chosenSound(program);
            // The keyboard's pressScreenKey plays on curChannel, so new notes follow this choice
            // at once. Keys already held remember the channel they started on and are released
            // there.
            curChannel = sound.channel;
            sendProgramChange(sound.channel, sound.instrument, programChangeNow);
        }
    } else if (formLoaded) {
        // formLoaded keeps the message away during start-up, when fillInstrumentTypes runs this
        // handler too. The window may be destroyed while the message is open, so the guard is
        // checked before any member is used again.
        QPointer<frmMain> guard(this);
        myMsgBox(instrumentListsNotice, msgOKOnly, programTitle);
        if (!guard)
            return;
    }
    makeSectionActive(*this, 1);
}

void frmMain::cmdHearInstrument_Click()
{
    const int16_t program = trackInst[static_cast<size_t>(curTrack)];
    // The drum kit is tested first, so that its number does not reach the melodic branch. Any
    // other value that is not above 0, such as the -1 of an unset track, plays nothing.
    if (program == drumKitProgram)
        auditionInstrument(lstInstrumentNames, 9, 0, auditionDrumKit);
    else if (program > 0)
        auditionInstrument(lstInstrumentNames, 0, program, auditionMelodic);
}

void frmMain::cmdSeeInstrument_Click()
{
    showInstrumentPicture(picInstrument, lstInstrumentNames, trackInst[static_cast<size_t>(curTrack)]);
}

void frmMain::picInstTypeLbl_Click()
{
    makeSectionActive(*this, 1);
    lstInstrumentTypes->setFocus(Qt::MouseFocusReason);
}

// The section becomes active even when the names list is hidden and cannot take the focus.
void frmMain::picInstNameLbl_Click()
{
    makeSectionActive(*this, 1);
    if (lstInstrumentNames->isVisible())
        lstInstrumentNames->setFocus(Qt::MouseFocusReason);
}

void frmMain::lstPlayRateTimes_Click()
{
    // The speed the list shows is the one every later use reads (Add
    // Track's accompaniment, a save, the editor), not only the next Play.
    if (enablePlaySpeedChange) {
        // The current item may not be selected, so both are checked and playRate keeps its value
        // when no speed is marked.
        const QListWidgetItem *item = lstPlayRateTimes->currentItem();
        if (item && item->isSelected())
            playRate = static_cast<int16_t>(20 - lstPlayRateTimes->currentRow());
    }
    // Sent for any click, including one that left playRate as it was, so a receiver must not take
    // it to mean that the speed changed.
    emit playRateTimesChosen();
}

// Unlike the instrument headings this does not set the section: the focus event of the list does.
// With the list disabled, a click here changes nothing.
void frmMain::picPlayRateHdg_Click()
{
    if (lstPlayRateTimes->isEnabled())
        lstPlayRateTimes->setFocus(Qt::MouseFocusReason);
}

// The wording and the choice of rows come from instrumentsChosenTexts; this method only measures,
// places and shows. Each label must be sized before the one to its right is placed, because
// positions are taken from the widths.
void frmMain::showInstrumentsChosen(int16_t occasion)
{
    const InstrumentsChosenTexts t =
        instrumentsChosenTexts(trackInst, isKanoluTune, occasion, backingOn && recordBacking == 0);
    // Everything is hidden first, so the early return for an unknown tune leaves no row of an
    // earlier tune on show.
    for (size_t row = 1; row <= 4; ++row) {
        lblInstChosenSubHdg[row]->hide();
        lblInstChosen[row]->hide();
    }
    const auto autoSize = [](QLabel *l, const QString &text) {
        l->setText(text);
        l->adjustSize();
    };
    // Only the left edge moves; the row heights set in buildInstrumentsSection stay.
    const auto place = [](QLabel *l, int left) { l->move(left, l->y()); };

    autoSize(lblInstChosenHdg, t.heading);
    const int afterHeading = lblInstChosenHdg->x() + lblInstChosenHdg->width();
    if (t.unknownTune) {
        autoSize(lblInstChosen[1], t.chosen[1]);
        place(lblInstChosen[1], afterHeading);
        lblInstChosen[1]->show();
        return;
    }

    QLabel *rhythmRow = lblInstChosen[4];
    // Sized before the branches, since the single-track layout places the rhythm names by this
    // label's width.
    autoSize(lblInstChosenSubHdg[4], t.rhythmSubHeading);
    if (t.severalTracks) {
        for (size_t row = 1; row <= 4; ++row)
            place(lblInstChosenSubHdg[row], afterHeading);
        // Every name starts in one column, after the widest sub-heading.
        const int column = lblInstChosenSubHdg[2]->x() + lblInstChosenSubHdg[2]->width();
        for (size_t row = 1; row <= 3; ++row) {
            autoSize(lblInstChosen[row], t.chosen[row]);
            place(lblInstChosen[row], column);
        }
        place(rhythmRow, column);
    } else {
        // With one track the name follows the heading on its line, and the rhythm sub-heading goes
        // back to the heading's left edge on its own row.
        autoSize(lblInstChosen[1], t.chosen[1]);
        place(lblInstChosen[1], afterHeading);
        place(lblInstChosenSubHdg[4], lblInstChosenHdg->x());
        place(rhythmRow, lblInstChosenSubHdg[4]->x() + lblInstChosenSubHdg[4]->width());
    }
    // Wrapping within the frame it stands in, on the two lines it has room
    // for: six long sound names take a smaller font or are shortened.
    rhythmRow->resize(
        std::min(twipsToPixelsX(t.rhythmWidth), rhythmRow->parentWidget()->width() - rhythmRow->x()),
        twipsToPixelsY(510));
    // Comes after the resize, because the text is fitted to the label's box. It starts from the
    // frame's font, not the label's, which may still be small from an earlier, longer text.
    showWholeText(rhythmRow, t.chosen[4], fraInstrumentNoDetail->font());
    // Shown only now, when all texts and positions are settled.
    for (size_t row = 1; row <= 4; ++row) {
        lblInstChosenSubHdg[row]->setVisible(t.subHeadingShown[row]);
        lblInstChosen[row]->setVisible(t.chosenShown[row]);
    }
    // The value is optional: when it is empty, the "(not being recorded)" label stays as it is,
    // shown or hidden.
    if (t.notRecordedShown)
        lblRhythmNotRecorded->setVisible(*t.notRecordedShown);
}

} // namespace kanolu
