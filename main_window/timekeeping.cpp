// The Timekeeping section of the main window: no timekeeping, a metronome
// of three or four beats to the bar, or a backing rhythm chosen by category
// and style, at 20 to 240 beats a minute; Start and Stop in one place; the
// choice of recording the backing with the tune; and the three rows of beat
// lights. The ticks and bars are queued by core/timekeeping_scheduler.h and
// the styles read by core/backing_files.h; this file only wires the
// controls to them.
#include "core/backing_files.h"
#include "core/builtin_tables.h"
#include "core/instrument_catalogue.h"
#include "core/midi_restart.h"
#include "core/program_title.h"
#include "core/rhythm_slots.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "main_window/keyboard_keys.h"
#include "main_window/section_widgets.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/frm_my_msg_box.h"
#include "ui/instrument_lists.h"
#include "ui/window_support.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kanolu
{

namespace
{

// The limits are written out in words here and in the rate heading; they do not follow
// minTimeKeepRate and maxTimeKeepRate, so a change of range touches all of them.
const QString rateOutOfRangeText = QStringLiteral("Please enter a number between 20 and 240.");
const QString chooseStyleText = QStringLiteral("Please select a backing style.");
const QString hiddenUntilNewTuneText =
    QStringLiteral("The details for this section are hidden until you start a new tune.");
// The four state lines beside Start and Stop, shown through showTimeKeepButton.
const QString metronomeStartedText = QStringLiteral("Metronome started.");
const QString metronomeStoppedText = QStringLiteral("Metronome stopped.");
const QString backingStartedText = QStringLiteral("Backing started.");
const QString backingStoppedText = QStringLiteral("Backing stopped.");

// Places inside fraTimeKeepDetail, in twips. The metronome's beats and the
// backing lists share one place; the frames below them follow whichever
// is shown, so the record-backing choice fits under the backing lists.
constexpr double detailWidth = 3675;
// The fixed height that arrangeTimeKeepDetail shares out: what the options and the shown frames do
// not use goes to the backing lists.
constexpr double detailHeight = 3915;
constexpr double optionHeight = 240;
// Three option rows of 240 and a gap of 15. It places the frames when they are built;
// arrangeTimeKeepDetail then moves them to fit the real font.
constexpr double choiceTop = 735;
// The Three option starts at 945 and is 240 high, which makes 1185.
constexpr double metroBeatsHeight = 1185;
constexpr double rhythmInstsHeight = 1005;
constexpr double frameGap = 15;
constexpr double beatRateHeight = 585;
constexpr double timeKeepStartHeight = 390;
// The options frame starts at 255, its two choices at 225 inside it, and they are 675 high: 1155
// together.
constexpr double recordBackingHeight = 1155;

// Beat lights: size and step along a row, in twips.
constexpr double lightSize = 195;
// Measured from the left edge of one light to the next, so lights of 195 stand 105 apart.
constexpr double lightStep = 300;
constexpr double bigLightSize = 330;
constexpr double bigLightStep = 480;

// The parent owns the frame. Position and size are in twips, relative to that parent.
QFrame *plainFrame(QWidget *parent, const QString &name, double left, double top, double width, double height)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    setGeometryTwips(f, left, top, width, height);
    return f;
}

// The boxed letter that marks an access key. The font is set before the size is taken, because
// sizeHint depends on it.
CaptionLabel *accessPicture(QWidget *parent, const QString &name, const QString &letter)
{
    auto *pic = new CaptionLabel(letter, 0, parent);
    pic->setObjectName(name);
    pic->setFont(programFont(9.75, true));
    pic->setCursor(Qt::PointingHandCursor);
    pic->resize(pic->sizeHint());
    return pic;
}

// Makes an option and, if it has a letter, the boxed picture for it. The caption leaves out the
// letter and starts with blanks where the box goes: "    etronome (Ticks)" with M.
CaptionOption *addOption(QWidget *parent, const QString &name, const QString &caption, const QString &letter,
                         QLabel *&picture, double left, double top, double width, double height)
{
    auto *option = new CaptionOption(caption, parent);
    option->setObjectName(name);
    setGeometryTwips(option, left, top, width, height);
    // The picture's name swaps the first three letters, so optMetronome gets picMetronome; a name
    // passed here needs a prefix of three. Without a letter the caller's picture pointer is not
    // written.
    if (!letter.isEmpty()) {
        picture = accessPicture(parent, QStringLiteral("pic") + name.mid(3), letter);
        option->setAccessPicture(picture);
    }
    return option;
}

// Lights stand in places 1 to 4, so the index is the number of the beat, and place 0 stays null.
// From 2460 with a step of 300 they begin at 2460, 2760, 3060 and 3360. drawBeatLights casts the
// entries back to BeatLight, so nothing else may go in.
std::array<QWidget *, 5> buildLightRow(QWidget *parent, const QString &name, double left, double top,
                                       double size, double step)
{
    std::array<QWidget *, 5> row{};
    for (int i = 1; i <= 4; ++i) {
        auto *light = new BeatLight(parent);
        light->setObjectName(name + QString::number(i));
        setGeometryTwips(light, left + (i - 1) * step, top, size, size);
        row[static_cast<size_t>(i)] = light;
    }
    return row;
}

} // namespace

// Key, mouse and resize events of the section's controls, passed on to
// the window's handlers.
class frmMain::TimekeepingEvents : public QObject
{
public:
    // Owned by the window as its child; one object watches all the section's controls.
    explicit TimekeepingEvents(frmMain *w) : QObject(w), m_w(w) {}

protected:
    // True stops the event before the control gets it. The filter looks at which widget it came
    // from, so the order of installing does not matter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_w)
            return false;
        frmMain &w = *m_w;
        switch (event->type()) {
        // The second press of a quick pair arrives as a double click instead of a press, so it is
        // taken here too.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The picture takes the click itself, so the control under it
            // is not pressed as well.
            return isPicture(w, watched) && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !isPicture(w, watched))
                return false;
            auto *picture = static_cast<QWidget *>(watched);
            // The click counts if the button is let go over the picture; a drag away cancels it.
            // The release is used up in both cases, as the press was.
            if (picture->rect().contains(mouse->position().toPoint()))
                w.timeKeepPicture_Click(picture);
            return true;
        }
        case QEvent::KeyPress:
            return keyPress(w, watched, static_cast<QKeyEvent *>(event));
        // The keyboard's beat lights hang from its right edge and must follow each new width. The
        // event is passed on, since the frame still has to handle it.
        case QEvent::Resize:
            if (watched == w.fraKeyboard)
                w.placeKeyboardBeatLights();
            return false;
        default:
            return false;
        }
    }

private:
    // The arrows for the rate are not here, because they call the window through their own
    // callback. A new picture has to be added both to this list and to the loop that installs the
    // filter.
    static bool isPicture(const frmMain &w, QObject *o)
    {
        for (const QWidget *pic :
             {static_cast<QWidget *>(w.picNoTimeKeep), static_cast<QWidget *>(w.picMetronome),
              static_cast<QWidget *>(w.picRhythm), static_cast<QWidget *>(w.pic4BeatMetro),
              static_cast<QWidget *>(w.pic3BeatMetro), static_cast<QWidget *>(w.picCategoriesHdg),
              static_cast<QWidget *>(w.picRhythmTypeHdg), static_cast<QWidget *>(w.picBeatRateHdg),
              static_cast<QWidget *>(w.picRecordBacking), static_cast<QWidget *>(w.picImmedRecordBacking),
              static_cast<QWidget *>(w.picDelayRecordBacking)})
            if (o == pic)
                return true;
        return false;
    }

    // True when the key is used up here.
    static bool keyPress(frmMain &w, QObject *watched, QKeyEvent *e)
    {
        // Digits and the keys that bring no character, such as Left or Backspace, go on to the
        // box.
        if (watched == w.txtBeatRate) {
            if (isEnter(e)) {
                // Enter starts the timekeeping when Start is the button in front. While it runs,
                // Enter does nothing but is still used up, so it cannot reach anything else.
                if (w.timeKeepButtonState == 1) {
                    // Moving the focus runs the handlers tied to it, so the button is checked
                    // again before its Click handler is called.
                    QPointer<QPushButton> start(w.cmdTimeKeepStart);
                    start->setFocus(Qt::OtherFocusReason);
                    if (start)
                        w.cmdTimeKeepStart_Click();
                }
                return true;
            }
            if (!bringsCharacter(e))
                return false;
            // Compared with plain 0 to 9, so digits of other scripts are refused. Pasted text does
            // not come this way; readTimeKeepRate checks the text again at the start.
            const QChar c = e->text().at(0);
            return !(c >= u'0' && c <= u'9');
        }
        if (watched == w.lstRhythmCategories) {
            // Enter leads on through the section: from the categories to the rhythms, from there
            // to the rate, and from the rate to Start.
            if (isEnter(e)) {
                if (shown(w.lstRhythms))
                    w.lstRhythms->setFocus(Qt::OtherFocusReason);
                else if (shown(w.txtBeatRate))
                    w.txtBeatRate->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (!bringsCharacter(e))
                return false;
            // A character that is a hexadecimal digit searches the list; other characters are used
            // up, so the list's own search by typing does not run. The test for 128 comes first
            // because a character beyond it has no place in isxdigit's table.
            const QChar c = e->text().at(0);
            const bool hexDigit =
                c.unicode() < 128 && std::isxdigit(static_cast<unsigned char>(c.toLatin1()));
            if (hexDigit)
                searchList(*w.lstRhythmCategories, c, [&w] { w.lstRhythmCategories_Click(); });
            return true;
        }
        // Enter goes on to the rate. Typed characters are used up here, and arrows and the like
        // still move the selection.
        if (watched == w.lstRhythms) {
            if (isEnter(e)) {
                if (shown(w.txtBeatRate))
                    w.txtBeatRate->setFocus(Qt::OtherFocusReason);
                return true;
            }
            return bringsCharacter(e);
        }
        return false;
    }

    QPointer<frmMain> m_w;
};

// Builds the section once, hidden parts included. fraKeepingTime and fraKeyboard must exist
// already, as the frames and the third row of lights are put into them. The first positions are
// rough; arrangeTimeKeepDetail sets the final ones.
void frmMain::buildTimekeepingSection()
{
    const QFont plain = programFont();
    const QFont bold = programFont(9.75, true);

    fraTimeKeepDetail =
        plainFrame(fraKeepingTime, QStringLiteral("fraTimeKeepDetail"), 60, 240, detailWidth, detailHeight);
    fraTimeKeepDetail->setFont(plain);

    optNoTimeKeep =
        addOption(fraTimeKeepDetail, QStringLiteral("optNoTimeKeep"), QStringLiteral("    one Required"),
                  QStringLiteral("N"), picNoTimeKeep, 60, 0, 3555, optionHeight);
    optMetronome =
        addOption(fraTimeKeepDetail, QStringLiteral("optMetronome"), QStringLiteral("    etronome (Ticks)"),
                  QStringLiteral("M"), picMetronome, 60, optionHeight, 3555, optionHeight);
    optRhythm = addOption(fraTimeKeepDetail, QStringLiteral("optRhythm"),
                          QStringLiteral("    acking Rhythm (Drums etc)"), QStringLiteral("B"), picRhythm, 60,
                          2 * optionHeight, 3555, optionHeight);
    // No handler runs from this: the options are wired to clicked, which setChecked does not emit,
    // and the wiring comes further down anyway.
    optNoTimeKeep->setChecked(true);
    // Each row as tall as its boxed letter, so the boxes stand clear of the
    // rows beside them and of the caption above.
    const int rowHeight = std::max(optNoTimeKeep->height(), picNoTimeKeep->height());
    // Half the difference in height, rounded up. A letter 21 pixels high beside an option of 16
    // gives rows of 21 with the first option at 3, so its letter, centred on it, begins near the
    // top.
    const int firstTop = (picNoTimeKeep->height() - optNoTimeKeep->height() + 1) / 2;
    int rowTop = firstTop;
    for (QRadioButton *option :
         {static_cast<QRadioButton *>(optNoTimeKeep), static_cast<QRadioButton *>(optMetronome),
          static_cast<QRadioButton *>(optRhythm)}) {
        option->move(option->x(), rowTop);
        rowTop += rowHeight;
    }

    // The metronome's beats to the bar.
    fraMetroBeats = plainFrame(fraTimeKeepDetail, QStringLiteral("fraMetroBeats"), 0, choiceTop, detailWidth,
                               metroBeatsHeight);
    lblMetroBeatHdg = addLabel(fraMetroBeats, QStringLiteral("lblMetroBeatHdg"),
                               QStringLiteral("How do you want the metronome to repeat?"), bold, 60, 0);
    lblMetroBeatHdg->setWordWrap(true);
    setGeometryTwips(lblMetroBeatHdg, 60, 0, 3555, 465);
    opt4BeatMetro = addOption(fraMetroBeats, QStringLiteral("opt4BeatMetro"),
                              QStringLiteral("     our:  1-2-3-4  1-2-3-4  etc. (most tunes)"),
                              QStringLiteral("F"), pic4BeatMetro, 60, 480, 3555, 465);
    opt3BeatMetro = addOption(fraMetroBeats, QStringLiteral("opt3BeatMetro"),
                              QStringLiteral("     hree:  1-2-3  1-2-3  etc. (waltzes)"), QStringLiteral("T"),
                              pic3BeatMetro, 60, 945, 3555, optionHeight);
    // Four beats are the default. These two options need no Click handler, because
    // startTimeKeeping looks at them when the metronome starts.
    opt4BeatMetro->setChecked(true);
    fraMetroBeats->hide();

    // The backing's categories and styles, in the same place.
    fraRhythmInsts = plainFrame(fraTimeKeepDetail, QStringLiteral("fraRhythmInsts"), 0, choiceTop,
                                detailWidth, rhythmInstsHeight);
    picCategoriesHdg = accessPicture(fraRhythmInsts, QStringLiteral("picCategoriesHdg"), QStringLiteral("C"));
    picCategoriesHdg->move(twipsToPixelsX(60), 0);
    lblCategoriesHdg = addLabel(fraRhythmInsts, QStringLiteral("lblCategoriesHdg"),
                                QStringLiteral("ategories:"), bold, 0, 0);
    // QRect's right() is the last pixel inside, so one more is the first free one, and the rest of
    // the word follows its boxed letter without a gap.
    lblCategoriesHdg->move(picCategoriesHdg->geometry().right() + 1,
                           (picCategoriesHdg->height() - lblCategoriesHdg->height()) / 2);
    lstRhythmCategories = new QListWidget(fraRhythmInsts);
    lstRhythmCategories->setObjectName(QStringLiteral("lstRhythmCategories"));
    setGeometryTwips(lstRhythmCategories, 60, 270, 1665, rhythmInstsHeight - 270);
    picRhythmTypeHdg = accessPicture(fraRhythmInsts, QStringLiteral("picRhythmTypeHdg"), QStringLiteral("R"));
    picRhythmTypeHdg->move(twipsToPixelsX(1800), 0);
    lblRhythmTypeHdg =
        addLabel(fraRhythmInsts, QStringLiteral("lblRhythmTypeHdg"), QStringLiteral("hythms:"), bold, 0, 0);
    lblRhythmTypeHdg->move(picRhythmTypeHdg->geometry().right() + 1,
                           (picRhythmTypeHdg->height() - lblRhythmTypeHdg->height()) / 2);
    lstRhythms = new QListWidget(fraRhythmInsts);
    lstRhythms->setObjectName(QStringLiteral("lstRhythms"));
    // The lists have no bar along the bottom, which would cost a row; shareRhythmListsWidth
    // divides the width to suit the entries instead.
    for (QListWidget *list : {lstRhythmCategories, lstRhythms})
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setGeometryTwips(lstRhythms, 1800, 270, 1815, rhythmInstsHeight - 270);
    fraRhythmInsts->hide();

    // The rate: "Type the ticks per minute (20 to 240):" over the box and
    // its step pictures.
    fraBeatRate =
        plainFrame(fraTimeKeepDetail, QStringLiteral("fraBeatRate"), 0, 0, detailWidth, beatRateHeight);
    // The second word changes between "ticks" and "beats" with the option chosen, and the fourth
    // stands beside the box. There must be a caption for each place in lblBeatRateHdg, as the loop
    // runs over that array.
    const std::array<const char *, 4> rateCaptions{"Type the", "ticks",
                                                   "    er minute (20 to 240):", "or use"};
    for (size_t i = 0; i < lblBeatRateHdg.size(); ++i)
        lblBeatRateHdg[i] = addLabel(fraBeatRate, QStringLiteral("lblBeatRateHdg%1").arg(i),
                                     QString::fromLatin1(rateCaptions[i]), plain, 60, 0);
    picBeatRateHdg = accessPicture(fraBeatRate, QStringLiteral("picBeatRateHdg"), QStringLiteral("P"));
    txtBeatRate = new QLineEdit(fraBeatRate);
    txtBeatRate->setObjectName(QStringLiteral("txtBeatRate"));
    // Three digits are enough for 240 but also admit 999, so the range is tested when the rate is
    // read.
    txtBeatRate->setMaxLength(3);
    setGeometryTwips(txtBeatRate, 60, 270, 600, 300);
    lblBeatRateHdg[3]->move(txtBeatRate->geometry().right() + twipsToPixelsX(90),
                            txtBeatRate->y() + (txtBeatRate->height() - lblBeatRateHdg[3]->height()) / 2);
    // Captured by the arrows and by the beat lights handler, so each can tell whether the window
    // is still there when it is called.
    QPointer<frmMain> self(this);
    auto *up = new ArrowPicture(
        ArrowPicture::Direction::Up,
        [self] {
            if (self)
                self->timeKeepPicture_Click(self->picBeatRateUp);
        },
        fraBeatRate);
    auto *down = new ArrowPicture(
        ArrowPicture::Direction::Down,
        [self] {
            if (self)
                self->timeKeepPicture_Click(self->picBeatRateDown);
        },
        fraBeatRate);
    up->setObjectName(QStringLiteral("picBeatRateUp"));
    down->setObjectName(QStringLiteral("picBeatRateDown"));
    // The arrows are squares as high as the box, so they grow with it.
    const int arrowSize = txtBeatRate->height();
    up->setGeometry(lblBeatRateHdg[3]->geometry().right() + twipsToPixelsX(90), txtBeatRate->y(), arrowSize,
                    arrowSize);
    down->setGeometry(up->geometry().right() + twipsToPixelsX(45), txtBeatRate->y(), arrowSize, arrowSize);
    picBeatRateUp = up;
    picBeatRateDown = down;
    // Centred on the box, which starts at 270 and is 300 high: a light of 195 begins at 322.5
    // twips.
    shpMetroLight1 = buildLightRow(fraBeatRate, QStringLiteral("shpMetroLight1_"), 2460,
                                   270 + (300 - lightSize) / 2, lightSize, lightStep);
    arrangeBeatRateHeading();
    fraBeatRate->hide();

    // Start and Stop on one spot, and the state line.
    fraTimeKeepStart = plainFrame(fraTimeKeepDetail, QStringLiteral("fraTimeKeepStart"), 0, 0, detailWidth,
                                  timeKeepStartHeight);
    // Start and Stop have the same place and size, and one of them is shown at a time.
    // showTimeKeepButton swaps them later and keeps timeKeepButtonState in step.
    cmdTimeKeepStart = signButton(fraTimeKeepStart, QStringLiteral("cmdTimeKeepStart"),
                                  QStringLiteral("Start"), ButtonSign::GreenTriangle);
    setGeometryTwips(cmdTimeKeepStart, 60, 0, 1095, timeKeepStartHeight);
    cmdTimeKeepStop = signButton(fraTimeKeepStart, QStringLiteral("cmdTimeKeepStop"), QStringLiteral("Stop"),
                                 ButtonSign::RedSquare);
    setGeometryTwips(cmdTimeKeepStop, 60, 0, 1095, timeKeepStartHeight);
    cmdTimeKeepStop->hide();
    lblTimeKeepStartStop = addLabel(fraTimeKeepStart, QStringLiteral("lblTimeKeepStartStop"),
                                    metronomeStoppedText, bold, 1245, 0);
    setGeometryTwips(lblTimeKeepStartStop, 1245, 0, 2370, timeKeepStartHeight);
    fraTimeKeepStart->hide();

    // Recording the backing with the tune.
    fraRecordBacking = plainFrame(fraTimeKeepDetail, QStringLiteral("fraRecordBacking"), 0, 0, detailWidth,
                                  recordBackingHeight);
    auto *tick =
        new CaptionTickBox(QStringLiteral("    o you want to record the backing?"), fraRecordBacking);
    tick->setObjectName(QStringLiteral("chkRecordBacking"));
    setGeometryTwips(tick, 60, 0, 3555, optionHeight);
    picRecordBacking =
        accessPicture(fraRecordBacking, QStringLiteral("picRecordBacking"), QStringLiteral("D"));
    tick->setAccessPicture(picRecordBacking);
    chkRecordBacking = tick;
    // A frame of its own, so the two ways of recording can be shown and hidden together with the
    // tick.
    fraRecordBackingOpts = plainFrame(fraRecordBacking, QStringLiteral("fraRecordBackingOpts"), 0, 255,
                                      detailWidth, recordBackingHeight - 255);
    lblRecordBackingHdg = addLabel(fraRecordBackingOpts, QStringLiteral("lblRecordBackingHdg"),
                                   QStringLiteral("After pressing the 'Record' button,"), bold, 60, 0);
    // The two ways side by side, each over three lines.
    optImmedRecordBacking = addOption(fraRecordBackingOpts, QStringLiteral("optImmedRecordBacking"),
                                      QStringLiteral("Start recording       hen backing starts, or"),
                                      QStringLiteral("W"), picImmedRecordBacking, 60, 225, 1770, 675);
    optDelayRecordBacking = addOption(fraRecordBackingOpts, QStringLiteral("optDelayRecordBacking"),
                                      QStringLiteral("Delay recording      ntil main music starts"),
                                      QStringLiteral("U"), picDelayRecordBacking, 1860, 225, 1755, 675);
    optDelayRecordBacking->setChecked(true);
    fraRecordBackingOpts->hide();
    fraRecordBacking->hide();
    // After all the frames are made, because the arranging reads and moves every one of them,
    // hidden or not.
    arrangeTimeKeepDetail();

    // Options nested in frames inside one another would all count as one
    // group of their common frame: each set is a group of its own.
    for (std::initializer_list<QRadioButton *> set :
         {std::initializer_list<QRadioButton *>{optNoTimeKeep, optMetronome, optRhythm},
          std::initializer_list<QRadioButton *>{opt4BeatMetro, opt3BeatMetro},
          std::initializer_list<QRadioButton *>{optImmedRecordBacking, optDelayRecordBacking}}) {
        auto *group = new QButtonGroup(this);
        for (QRadioButton *option : set)
            group->addButton(option);
    }

    // No details: what keeps time, while a tune is recorded or once one
    // exists.
    fraTimeKeepNoDetail =
        plainFrame(fraKeepingTime, QStringLiteral("fraTimeKeepNoDetail"), 60, 240, detailWidth, detailHeight);
    // Lies exactly over fraTimeKeepDetail, and one of the two is meant to be shown at a time.
    fraTimeKeepNoDetail->setFont(plain);
    lblTimeKeepChosenHdg = addLabel(fraTimeKeepNoDetail, QStringLiteral("lblTimeKeepChosenHdg"),
                                    QStringLiteral("Timekeeping option chosen: "), bold, 60, 60);
    lblTimeKeepChosen =
        addLabel(fraTimeKeepNoDetail, QStringLiteral("lblTimeKeepChosen"), QString(), plain, 60, 330);
    lblTimeKeepChosen->setWordWrap(true);
    lblTimeKeepChosen->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(lblTimeKeepChosen, 60, 330, 3555, 720);
    lblTimeKeepHidden =
        addLabel(fraTimeKeepNoDetail, QStringLiteral("lblTimeKeepHidden"), QString(), plain, 60, 1140);
    lblTimeKeepHidden->setWordWrap(true);
    lblTimeKeepHidden->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(lblTimeKeepHidden, 60, 1140, 3555, 960);
    // The row is 3 steps of 480 and one light of 330 wide, 1770 in all. In a frame of 3675 it
    // starts at 952.5 twips, so it stands in the middle.
    shpMetroLight2 =
        buildLightRow(fraTimeKeepNoDetail, QStringLiteral("shpMetroLight2_"),
                      (detailWidth - 3 * bigLightStep - bigLightSize) / 2, 2340, bigLightSize, bigLightStep);
    fraTimeKeepNoDetail->hide();

    // The third row stands at the top right of the Keyboard section,
    // wherever the keyboard's rebuilding puts that corner.
    shpMetroLight3 =
        buildLightRow(fraKeyboard, QStringLiteral("shpMetroLight3_"), 0, 30, lightSize, lightStep);
    // Sets the first positions, since the filter that reacts to the keyboard's resizing is not
    // installed yet.
    placeKeyboardBeatLights();

    auto *events = new TimekeepingEvents(this);
    for (QWidget *w :
         {static_cast<QWidget *>(txtBeatRate), static_cast<QWidget *>(lstRhythmCategories),
          static_cast<QWidget *>(lstRhythms), static_cast<QWidget *>(fraKeyboard),
          static_cast<QWidget *>(picNoTimeKeep), static_cast<QWidget *>(picMetronome),
          static_cast<QWidget *>(picRhythm), static_cast<QWidget *>(pic4BeatMetro),
          static_cast<QWidget *>(pic3BeatMetro), static_cast<QWidget *>(picCategoriesHdg),
          static_cast<QWidget *>(picRhythmTypeHdg), static_cast<QWidget *>(picBeatRateHdg),
          static_cast<QWidget *>(picRecordBacking), static_cast<QWidget *>(picImmedRecordBacking),
          static_cast<QWidget *>(picDelayRecordBacking)})
        w->installEventFilter(events);

    // The signal is clicked and not toggled, so a change made in code through setChecked runs no
    // handler. Code that wants the handler calls it or uses click().
    connect(cmdTimeKeepStart, &QPushButton::clicked, this, &frmMain::cmdTimeKeepStart_Click);
    connect(cmdTimeKeepStop, &QPushButton::clicked, this, &frmMain::cmdTimeKeepStop_Click);
    connect(optNoTimeKeep, &QRadioButton::clicked, this, &frmMain::optNoTimeKeep_Click);
    connect(optMetronome, &QRadioButton::clicked, this, &frmMain::optMetronome_Click);
    connect(optRhythm, &QRadioButton::clicked, this, &frmMain::optRhythm_Click);
    connect(chkRecordBacking, &QCheckBox::clicked, this, &frmMain::chkRecordBacking_Click);
    connect(optImmedRecordBacking, &QRadioButton::clicked, this, &frmMain::optImmedRecordBacking_Click);
    connect(optDelayRecordBacking, &QRadioButton::clicked, this, &frmMain::optDelayRecordBacking_Click);
    // textChanged also comes when the program sets the text, unlike textEdited. Stepping the rate
    // with the arrows relies on that to stop what is running.
    connect(txtBeatRate, &QLineEdit::textChanged, this, &frmMain::txtBeatRate_Change);
    connectListClick(lstRhythmCategories, this, [this] { lstRhythmCategories_Click(); });

    // The handler is kept outside the window and may be called after it has gone, so the guarded
    // pointer is tested first.
    setBeatLightsHandler([self](int16_t litLight) {
        if (self)
            self->drawBeatLights(litLight);
    });
}

namespace
{

// The first free row under a widget. QRect's bottom() is the last row inside: at y 10 and 20 high
// it gives 29, and this gives 30.
int bottomOf(const QWidget *w)
{
    return w->geometry().bottom() + 1;
}

// Keeps the width and takes the height the caption needs.
template <typename Base> void fitCaptionHeight(CaptionButton<Base> *button)
{
    button->resize(button->width(), button->neededHeight());
}

// The width a list needs to show its widest entry whole, with a scroll bar
// when rowCount rows do not all show.
int listWidthNeeded(const QListWidget *list, const QStringList &texts, int rowCount)
{
    // The list cuts an entry short by its exact width, not the whole
    // pixels it rounds to.
    const QFontMetricsF fm(list->font());
    // Each width is rounded up before comparing, so an entry of 80.2 pixels gets 81 and is not cut
    // short.
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, static_cast<int>(std::ceil(fm.horizontalAdvance(text))));
    // The room the item view keeps each side of an entry's text.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // An empty list has no row to measure, so the font's height is used in its place.
    const int row = list->count() > 0 ? list->sizeHintForRow(0) : static_cast<int>(std::ceil(fm.height()));
    // Uses the height the list has now, so placeRhythmLists must come first. A disabled list has
    // its bar turned off there, and no room is kept for it. Ten rows of 16 in 134 pixels inside
    // the frame need 160 and so a bar.
    const bool scrolls = list->isEnabled() && rowCount * row > list->height() - 2 * list->frameWidth();
    return widest + margins + 2 * list->frameWidth() +
           (scrolls ? list->verticalScrollBar()->sizeHint().width() : 0);
}

// From a heading's boxed letter to the end of its words.
int headingWidth(const QLabel *picture, const QLabel *label)
{
    // The two must share a parent, since their x positions are subtracted. The label's sizeHint is
    // used so that its present width does not matter.
    return label->x() + label->sizeHint().width() - picture->x();
}

QStringList entriesOf(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// The parts of the section stand one under another, each as tall as the
// screen's font makes its lines and boxed letters; the backing's lists take
// the height left over, in whole rows, so nothing runs past the section's
// bottom.
void frmMain::arrangeTimeKeepDetail()
{
    // The parts whose height comes from the font go first, because their heights are taken off the
    // space for the lists. Hidden frames are arranged as well and are ready when shown.
    arrangeMetroBeats();
    arrangeBeatRate();
    arrangeRecordBacking();
    // The choices start under the three options (the boxed letter's
    // picture keeps a clear row at its foot); the frames shown below them
    // leave the lists the rest.
    const int choicesTop = bottomOf(picRhythm);
    // At least one pixel, also where 15 twips round down to nothing. stackTimeKeepFrames must use
    // the same gap, or the frames would not end at the bottom.
    const int gap = std::max(1, twipsToPixelsY(frameGap));
    int below = 0;
    // isHidden tells whether a frame was itself hidden; isVisible would also say no while the
    // window has not been shown yet, as when the section is being built.
    for (QFrame *frame : {fraBeatRate, fraTimeKeepStart, fraRecordBacking})
        if (!frame->isHidden())
            below += gap + frame->height();
    // With 261 pixels in all, choices from 60, and two frames of 39 and 26 with gaps of 1, the
    // lists get 261 - 60 - 67 = 134.
    const int listsHeight = fraTimeKeepDetail->height() - choicesTop - below;
    // Heights before widths: shareRhythmListsWidth has to know how many rows show before it can
    // tell whether a list needs a scroll bar.
    placeRhythmLists(choicesTop, listsHeight);
    shareRhythmListsWidth();
    stackTimeKeepFrames(choicesTop, listsHeight);
}

void frmMain::arrangeMetroBeats()
{
    // The heading, then Four and Three, each under the one before.
    lblMetroBeatHdg->resize(lblMetroBeatHdg->width(),
                            lblMetroBeatHdg->heightForWidth(lblMetroBeatHdg->width()));
    // One clear row below the heading, which may have wrapped onto several lines.
    int y = bottomOf(lblMetroBeatHdg) + 1;
    for (CaptionOption *o : {opt4BeatMetro, opt3BeatMetro}) {
        fitCaptionHeight(o);
        o->move(o->x(), y);
        y = bottomOf(o);
    }
    // After the loop y is the foot of the last option, and so the height the frame needs.
    fraMetroBeats->resize(fraMetroBeats->width(), y);
}

void frmMain::arrangeBeatRate()
{
    // The heading row, then the box with its arrows and lights under it.
    arrangeBeatRateHeading();
    // The taller of the words and the boxed P decides where the box begins.
    const int boxTop = std::max(bottomOf(lblBeatRateHdg[0]), bottomOf(picBeatRateHdg));
    // A shift relative to where the box stands now, so the lights and arrows keep their places
    // beside it. With the box at 18 and the heading ending at 21 all move 3 down; arranging again
    // moves them by 0.
    const int boxDown = boxTop - txtBeatRate->y();
    for (QWidget *w : std::initializer_list<QWidget *>{txtBeatRate, lblBeatRateHdg[3], picBeatRateUp,
                                                       picBeatRateDown, shpMetroLight1[1], shpMetroLight1[2],
                                                       shpMetroLight1[3], shpMetroLight1[4]})
        w->move(w->x(), w->y() + boxDown);
    fraBeatRate->resize(fraBeatRate->width(), std::max(bottomOf(txtBeatRate), bottomOf(picBeatRateUp)));
}

void frmMain::arrangeRecordBacking()
{
    // The tick box, then the heading and the two ways side by side under it.
    fitCaptionHeight(chkRecordBacking);
    // Lowers the tick box by as much as its letter stands above it: with the box at 0 and the
    // letter at -3 it goes to 3. It does not go above the frame's top.
    chkRecordBacking->move(chkRecordBacking->x(), std::max(0, chkRecordBacking->y() - picRecordBacking->y()));
    fraRecordBackingOpts->move(fraRecordBackingOpts->x(),
                               std::max(bottomOf(chkRecordBacking), bottomOf(picRecordBacking)));
    lblRecordBackingHdg->move(lblRecordBackingHdg->x(), 0);
    int optsBottom = 0;
    for (CaptionOption *o : {optImmedRecordBacking, optDelayRecordBacking}) {
        // Both begin at the same height, and their frame is as high as the taller one.
        fitCaptionHeight(o);
        o->move(o->x(), bottomOf(lblRecordBackingHdg));
        optsBottom = std::max(optsBottom, bottomOf(o));
    }
    fraRecordBackingOpts->resize(fraRecordBackingOpts->width(), optsBottom);
    // Without the two ways the frame shrinks to the tick box, which gives its height back to the
    // lists. The visibility therefore has to be set before the arranging.
    fraRecordBacking->resize(fraRecordBacking->width(), fraRecordBackingOpts->isHidden()
                                                            ? bottomOf(chkRecordBacking)
                                                            : bottomOf(fraRecordBackingOpts));
}

void frmMain::placeRhythmLists(int top, int height)
{
    fraRhythmInsts->setGeometry(fraRhythmInsts->x(), top, fraRhythmInsts->width(), height);
    // Both lists begin under the taller of the two headings' letters, so their tops agree.
    const int listTop = std::max(bottomOf(picCategoriesHdg), bottomOf(picRhythmTypeHdg));
    for (QListWidget *list : {lstRhythmCategories, lstRhythms}) {
        // While the timekeeping runs the lists cannot be used, and may be
        // down to a row each to show what plays: no scroll bar.
        list->setVerticalScrollBarPolicy(list->isEnabled() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // The frames below can leave less room than the headings need; the height is then 0 and
        // not negative.
        list->setGeometry(list->x(), listTop, list->width(), std::max(0, height - listTop));
        fitListToWholeRows(list);
    }
}

// The two lists share the width by what their entries need, each with a
// scroll bar only when its rows do not all show. The styles are measured
// over every category, so the split stays put as the category changes.
void frmMain::shareRhythmListsWidth()
{
    // The titles in the list now are added to those gathered by fillRhythmCategories, so nothing
    // shown goes unmeasured.
    QStringList styles = rhythmTitlesOfAllCategories + entriesOf(lstRhythms);
    // Each heading stands over its list: no list narrower than it.
    const int categoriesNeed = std::max(
        listWidthNeeded(lstRhythmCategories, entriesOf(lstRhythmCategories), lstRhythmCategories->count()),
        headingWidth(picCategoriesHdg, lblCategoriesHdg));
    // The row count is that of the longest category, so room for the scroll bar does not come and
    // go between categories.
    const int stylesNeed =
        std::max(listWidthNeeded(lstRhythms, styles, std::max(mostRhythmTitles, lstRhythms->count())),
                 headingWidth(picRhythmTypeHdg, lblRhythmTypeHdg));
    const int listsLeft = lstRhythmCategories->x();
    const int between = twipsToPixelsX(75);
    // What the two lists have between them: the frame less a margin on each side and the space in
    // the middle. A frame of 245 with margins of 4 and a space of 5 leaves 232.
    const int across = fraRhythmInsts->width() - 2 * listsLeft - between;
    // What is over goes to the styles; what is short is shared in
    // proportion to the needs.
    const int categoriesWidth = categoriesNeed + stylesNeed <= across
                                    ? categoriesNeed
                                    : static_cast<int>(static_cast<qint64>(across) * categoriesNeed /
                                                       std::max(1, categoriesNeed + stylesNeed));
    // With 200 across and needs of 80 and 100, the categories get 80 and the styles 120. With
    // needs of 100 and 150 the categories get 200 * 100 / 250 = 80, and the styles again have the
    // rest. The product is worked out in 64 bits so that it cannot overflow.
    lstRhythmCategories->resize(categoriesWidth, lstRhythmCategories->height());
    lstRhythms->setGeometry(listsLeft + categoriesWidth + between, lstRhythmCategories->y(),
                            across - categoriesWidth, lstRhythms->height());
    // The second heading goes with its list, whose left edge has just changed.
    picRhythmTypeHdg->move(lstRhythms->x(), picRhythmTypeHdg->y());
    lblRhythmTypeHdg->move(picRhythmTypeHdg->geometry().right() + 1, lblRhythmTypeHdg->y());
    // A list that has become shorter may have lost sight of its selection. While the timekeeping
    // runs it may show one row, and that should be the one playing.
    for (QListWidget *list : {lstRhythmCategories, lstRhythms})
        if (QListWidgetItem *current = list->currentItem())
            list->scrollToItem(current);
}

void frmMain::stackTimeKeepFrames(int choicesTop, int listsHeight)
{
    // The metronome's beats and the backing's lists share one place; the
    // rate, Start/Stop and the record-backing choice follow whichever is
    // shown, each that is shown under the one before.
    const int gap = std::max(1, twipsToPixelsY(frameGap));
    // The metronome's frame is placed even while hidden, so showing it needs no other step.
    fraMetroBeats->move(fraMetroBeats->x(), choicesTop);
    // When the metronome's frame is hidden the lists' height is used, whether the lists show or
    // not; with no timekeeping all the frames that would follow are hidden.
    int y = choicesTop + (fraMetroBeats->isHidden() ? listsHeight : fraMetroBeats->height());
    for (QFrame *frame : {fraBeatRate, fraTimeKeepStart, fraRecordBacking}) {
        // A hidden frame takes neither height nor gap, just as it was left out of the sum in
        // arrangeTimeKeepDetail.
        if (frame->isHidden())
            continue;
        frame->move(frame->x(), y + gap);
        y = bottomOf(frame);
    }
}

// To be called again when the second word changes, as "ticks" and "beats" differ in width and the
// words after it and the boxed P must move.
void frmMain::arrangeBeatRateHeading()
{
    // "Type the", the kind, and the boxed P over the blanks before "er".
    int x = lblBeatRateHdg[0]->x();
    // Low enough for the boxed letter, which is taller than the words.
    const int y = std::max(0, (picBeatRateHdg->height() - lblBeatRateHdg[0]->sizeHint().height() + 1) / 2);
    // The width of one blank, put between the labels so that the three read as a single line.
    const int space = lblBeatRateHdg[0]->fontMetrics().horizontalAdvance(u' ');
    for (size_t i = 0; i < 3; ++i) {
        lblBeatRateHdg[i]->adjustSize();
        lblBeatRateHdg[i]->move(x, y);
        x += lblBeatRateHdg[i]->width() + space;
    }
    // The blanks leave room for the picture; where they fall short, the
    // words after them move along.
    QLabel *rest = lblBeatRateHdg[2];
    const int blanks = rest->fontMetrics().horizontalAdvance(QStringLiteral("    "));
    // A letter 14 pixels wide over blanks of 12 gives an indent of 2, and the picture begins at
    // the label's left edge. With blanks of 20 the indent is 0 and the picture begins 6 further
    // in. Its right edge meets the "er" in both cases.
    const int indent = std::max(0, picBeatRateHdg->width() - blanks);
    rest->setIndent(indent);
    rest->adjustSize();
    picBeatRateHdg->move(rest->x() + indent + blanks - picBeatRateHdg->width(),
                         rest->y() + (rest->height() - picBeatRateHdg->height()) / 2);
    // The picture lies over the blanks of the label and would otherwise be at the mercy of the
    // order in which the two were made.
    picBeatRateHdg->raise();
}

void frmMain::placeKeyboardBeatLights()
{
    // Without the keyboard's frame or the row of lights there is nothing to place yet.
    if (!fraKeyboard || !shpMetroLight3[1])
        return;
    const int step = twipsToPixelsX(lightStep);
    const int right = fraKeyboard->width() - twipsToPixelsX(150);
    // Counted back from the right edge. In a frame of 800 with a margin of 10 and steps of 20,
    // light 1 stands at 710 and light 4 at 770. The height stays as built.
    for (int i = 1; i <= 4; ++i) {
        QWidget *light = shpMetroLight3[static_cast<size_t>(i)];
        light->move(right - (5 - i) * step, light->y());
    }
}

// Shows the same beat in all three rows, whichever of them is in view. A number outside 1 to 4
// matches no light and puts them all out.
void frmMain::drawBeatLights(int16_t litLight)
{
    const QColor lit = colourOf(highlightColour);
    for (std::array<QWidget *, 5> *row : {&shpMetroLight1, &shpMetroLight2, &shpMetroLight3}) {
        for (int i = 1; i <= 4; ++i) {
            auto *light = static_cast<BeatLight *>((*row)[static_cast<size_t>(i)]);
            // A row not built yet holds null pointers.
            if (!light)
                continue;
            // A light that is out is hidden as well as coloured, so just the beat that sounds is
            // seen.
            if (i == litLight) {
                light->setColour(lit);
                light->show();
            } else {
                // Put out, a light takes the colour of the section it
                // stands in.
                const QWidget *frame = row == &shpMetroLight3 ? fraKeyboard : fraKeepingTime;
                light->setColour(frame->palette().color(QPalette::Window));
                light->hide();
            }
        }
    }
}

void frmMain::fillRhythmCategories()
{
    {
        // The list is emptied and filled without telling anyone; the selection is reported once,
        // at the end. The blocker ends with the inner braces, before that selection is made.
        const QSignalBlocker block(lstRhythmCategories);
        lstRhythmCategories->clear();
        rhythmTitlesOfAllCategories.clear();
        mostRhythmTitles = 0;
        for (const BackingListItem &category : readRhythmCategories(backingFolder)) {
            auto *item = new QListWidgetItem(category.text, lstRhythmCategories);
            // The category's number travels with its entry, since lstRhythmCategories_Click needs
            // the number and not the text.
            item->setData(Qt::UserRole, category.itemData);
            // The namespace is needed because the member function of the same name would be found
            // first. Each category's titles are read once here for the widths; one that cannot be
            // read adds none but stays in the list.
            if (const auto titles = kanolu::getRhythmTitles(category.itemData, backingFolder)) {
                for (const BackingListItem &title : *titles)
                    rhythmTitlesOfAllCategories << title.text;
                mostRhythmTitles = std::max(mostRhythmTitles, static_cast<int>(titles->size()));
            }
        }
    }
    // Without categories there is no first one to select, and so nothing
    // to list.
    if (lstRhythmCategories->count() == 0)
        return;
    // Selecting a row in code is not a click, so the handler that lists the rhythms is called by
    // hand.
    setListIndex(*lstRhythmCategories, 0);
    lstRhythmCategories_Click();
}

// Fills the rhythms list for one category and selects its first entry, so that Start has a style
// to play without a further choice.
void frmMain::getRhythmTitles(int16_t reqdRhythmCategory)
{
    if (const auto titles = kanolu::getRhythmTitles(reqdRhythmCategory, backingFolder)) {
        const QSignalBlocker block(lstRhythms);
        lstRhythms->clear();
        for (const BackingListItem &title : *titles) {
            auto *item = new QListWidgetItem(title.text, lstRhythms);
            // The number by which the style's details are read later, in getRhythmDetails.
            item->setData(Qt::UserRole, title.itemData);
        }
    }
    if (lstRhythms->count() > 0)
        setListIndex(*lstRhythms, 0);
}

// Reads the selected style when the backing starts, not when the user moves through the list. A
// failure is shown but not reported back, so the caller goes on; the message lets events run, and
// the caller must check that the window is still there.
void frmMain::getRhythmDetails()
{
    const BackingReadResult result = kanolu::getRhythmDetails(selectedItemNumber(*lstRhythms), backingFolder);
    if (!result.ok)
        myMsgBox(result.message, msgOKOnly, programTitle, result.detail);
}

void frmMain::lstRhythmCategories_Click()
{
    // Done before anything else, so the slots of the old style are emptied even if no category is
    // selected now.
    emptyRhythmSlots();
    const QListWidgetItem *item = lstRhythmCategories->currentItem();
    // A list can have a current item that is not selected; that does not count as a choice.
    if (!item || !item->isSelected())
        return;
    const int category = item->data(Qt::UserRole).toInt();
    if (category >= 0)
        getRhythmTitles(static_cast<int16_t>(category));
}

// Returns the rate in the box, or nothing after telling the user that it will not do. storedRate
// is what the box goes back to, and is not changed when the rate is good.
std::optional<int16_t> frmMain::readTimeKeepRate(int16_t &storedRate)
{
    // An empty box means 90. Setting the text runs txtBeatRate_Change, which has nothing to stop
    // when nothing is running.
    if (txtBeatRate->text().trimmed().isEmpty())
        txtBeatRate->setText(QStringLiteral("90"));
    if (const auto rate = timeKeepRateOf(txtBeatRate->text()))
        return rate;

    QPointer<frmMain> self(this);
    myMsgBox(rateOutOfRangeText, msgOKOnly, programTitle);
    if (!self)
        return std::nullopt;
    // The stored rate may itself be out of range, so it is put right before it is shown. If the
    // user typed 300 and 120 was stored, the box returns to 120; with 0 stored it gets the
    // default.
    if (storedRate < minTimeKeepRate || storedRate > maxTimeKeepRate)
        storedRate = defaultTimeKeepRate;
    txtBeatRate->setText(QString::number(storedRate));
    // The user is taken back to the box with the caret behind the number, ready to correct it.
    txtBeatRate->setFocus(Qt::OtherFocusReason);
    txtBeatRate->end(false);
    return std::nullopt;
}

// The single place where the buttons, the state line and timekeeping's button number change, so
// that they agree.
void frmMain::showTimeKeepButton(bool startInFront, const QString &state)
{
    QPushButton *front = startInFront ? cmdTimeKeepStart : cmdTimeKeepStop;
    QPushButton *behind = startInFront ? cmdTimeKeepStop : cmdTimeKeepStart;
    // The user who pressed one finds the other under his finger; the
    // focus moves before the button goes, so it never wanders off to
    // another section.
    const bool hadFocus = behind->hasFocus();
    // Shown before it is given the focus, as a hidden button cannot take it.
    front->show();
    front->raise();
    if (hadFocus)
        front->setFocus(Qt::OtherFocusReason);
    behind->hide();
    lblTimeKeepStartStop->setText(state);
    // 1 for Start in front and 2 for Stop; the S key and Enter in the rate box go by it.
    timeKeepButtonState = startInFront ? 1 : 2;
}

// The beats and the style are read when the timekeeping starts, so they are locked until it stops.
// placeRhythmLists also takes a disabled list as the sign to leave out its scroll bar.
void frmMain::setTimeKeepListsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(lstRhythmCategories), static_cast<QWidget *>(lstRhythms),
                       static_cast<QWidget *>(opt4BeatMetro), static_cast<QWidget *>(opt3BeatMetro),
                       static_cast<QWidget *>(pic4BeatMetro), static_cast<QWidget *>(pic3BeatMetro)})
        w->setEnabled(enabled);
}

void frmMain::startMetro()
{
    startTimeKeeping(false);
}

void frmMain::startBacking()
{
    startTimeKeeping(true);
}

void frmMain::stopMetro()
{
    stopTimeKeeping(false, true);
}

void frmMain::stopBacking()
{
    stopTimeKeeping(true, true);
}

// Everything that can still fail, the rate, the style and the window's being there, is dealt with
// before the running flag is set, so a refused start leaves buttons and lists as they were.
void frmMain::startTimeKeeping(bool backing)
{
    // A reference to the one stored rate or the other is passed, so a wrong entry falls back to
    // the rate of the same kind.
    const std::optional<int16_t> rate = readTimeKeepRate(backing ? backingRate : metroRate);
    if (!rate)
        return;
    QPointer<frmMain> self(this);
    if (backing) {
        const QListWidgetItem *style = lstRhythms->currentItem();
        if (!style || !style->isSelected()) {
            myMsgBox(chooseStyleText, msgOKOnly, programTitle);
            if (self)
                lstRhythms->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A style that cannot be read leaves the default pattern to play.
        getRhythmDetails();
        // Reading the style may have shown a message, during which the window can have been
        // closed.
        if (!self)
            return;
    }
    (backing ? backingOn : metroOn) = true;
    // Before the tick box below rearranges the section, which looks at whether the lists are
    // enabled.
    setTimeKeepListsEnabled(false);
    // The choice of recording the backing makes sense just where recording is offered.
    if (backing && showRecordingButtons)
        fraRecordBacking->show();
    showTimeKeepButton(false, backing ? backingStartedText : metronomeStartedText);
    if (backing) {
        // The backing is recorded unless the user takes the tick away. The handler has to be
        // called by hand; it shows the two ways and shortens the lists to make room.
        chkRecordBacking->setChecked(true);
        chkRecordBacking_Click();
    }
    if (tmrTimeKeep) {
        // One tick a second while the timekeeping runs. Starting a timer that is already active
        // begins its second anew.
        tmrTimeKeep->setInterval(1000);
        tmrTimeKeep->start();
    }
    // The scheduler's state, six seconds queued and the queue's start
    // (with the metronome's program first).
    if (backing)
        startBackingQueue(*rate);
    else
        startMetronomeQueue(*rate, opt3BeatMetro->isChecked() ? 3 : 4);
}

// Works whether or not anything is running, and the option handlers count on that: they stop the
// other kind without asking first.
void frmMain::stopTimeKeeping(bool backing, bool restartMidi)
{
    // Before the devices are restarted, so that no tick of the timer falls in between.
    if (tmrTimeKeep)
        tmrTimeKeep->stop();
    QPointer<frmMain> self(this);
    // Closing and reopening the devices ends the queued ticks at once and
    // silences every note; a caller that has just restarted them says so.
    if (restartMidi)
        kanolu::MIDIRestart();
    // The restart may let events run, so the controls are touched after this check.
    if (!self)
        return;
    clearBeatLights();
    (backing ? backingOn : metroOn) = false;
    showTimeKeepButton(true, backing ? backingStoppedText : metronomeStoppedText);
    setTimeKeepListsEnabled(true);
    // The record choice goes with the backing, and unticking it gives the lists their height back.
    if (backing) {
        fraRecordBacking->hide();
        chkRecordBacking->setChecked(false);
        chkRecordBacking_Click();
    }
}

// The step is worked out from the text as it stands, before the box is touched.
void frmMain::resetTimeKeepRate(bool goingUp)
{
    const bool empty = txtBeatRate->text().trimmed().isEmpty();
    const int16_t rate = steppedTimeKeepRate(txtBeatRate->text(), goingUp);
    QPointer<frmMain> self(this);
    if (empty)
        txtBeatRate->setText(QStringLiteral("90")); // a change: what runs stops
    if (!self)
        return;
    // Stored before the text is set: the change of text stops what runs and clears metroOn, after
    // which the wrong rate would be written.
    if (metroOn)
        metroRate = rate;
    else
        backingRate = rate;
    // If the number differs from the one in the box, this stops the timekeeping through
    // txtBeatRate_Change. The same number emits no signal and lets it run on.
    txtBeatRate->setText(QString::number(rate));
}

// For a tune read from elsewhere the choices give way to a line of text. A rate of 120 reads "120
// beats per minute."; 0 stands for no timekeeping, and the heading is hidden too. With the details
// hidden, F5 no longer enters the section.
void frmMain::showOpenedTuneTimeKeep(int16_t beatRate)
{
    fraTimeKeepDetail->hide();
    if (beatRate != 0) {
        lblTimeKeepChosenHdg->show();
        lblTimeKeepChosen->setText(QString::number(beatRate) + QStringLiteral(" beats per minute."));
    } else {
        lblTimeKeepChosenHdg->hide();
        lblTimeKeepChosen->clear();
    }
    lblTimeKeepHidden->setText(hiddenUntilNewTuneText);
    fraTimeKeepNoDetail->show();
}

void frmMain::cmdTimeKeepStart_Click()
{
    activateSection(4, false);
    lastFlashTag = -1;
    // The option handlers leave at most one of the two set, and with neither set the button does
    // no more than activate the section.
    if (metroChosen)
        startMetro();
    else if (backingChosen)
        startBacking();
}

// Goes by the option chosen, as Start does, so the two act on the same kind.
void frmMain::cmdTimeKeepStop_Click()
{
    activateSection(4, false);
    if (metroChosen)
        stopMetro();
    else if (backingChosen)
        stopBacking();
}

// The order matters: the backing is given up and stopped first, then the frames are swapped, and
// metroChosen is set when the section is ready for it.
void frmMain::optMetronome_Click()
{
    QPointer<frmMain> self(this);
    activateSection(4, false);
    backingChosen = false;
    stopBacking();
    if (!self)
        return;
    fraRhythmInsts->hide();
    fraMetroBeats->show();
    fraBeatRate->show();
    // stopBacking has just written "Backing stopped."; this replaces it with the metronome's line
    // and puts Start in front.
    showTimeKeepButton(true, metronomeStoppedText);
    fraTimeKeepStart->show();
    lblBeatRateHdg[1]->setText(QStringLiteral("ticks"));
    arrangeBeatRateHeading();
    // After the frames are shown or hidden, because the arranging counts just those that are not
    // hidden.
    arrangeTimeKeepDetail();
    metroChosen = true;
    // The option is chosen, so the rate is the next thing to enter.
    txtBeatRate->setFocus(Qt::OtherFocusReason);
}

// The same steps as for the metronome with the parts exchanged; here the focus goes to the
// categories, the first of the choices to make.
void frmMain::optRhythm_Click()
{
    QPointer<frmMain> self(this);
    activateSection(4, false);
    metroChosen = false;
    stopMetro();
    if (!self)
        return;
    fraRhythmInsts->show();
    fraMetroBeats->hide();
    fraBeatRate->show();
    showTimeKeepButton(true, backingStoppedText);
    fraTimeKeepStart->show();
    lblBeatRateHdg[1]->setText(QStringLiteral("beats"));
    arrangeBeatRateHeading();
    arrangeTimeKeepDetail();
    backingChosen = true;
    lstRhythmCategories->setFocus(Qt::OtherFocusReason);
}

// Stops both kinds, because either may have been chosen before. The frames are hidden first, and
// the arranging that stopBacking brings about through the tick box then finds them gone.
void frmMain::optNoTimeKeep_Click()
{
    QPointer<frmMain> self(this);
    activateSection(4, false);
    for (QFrame *f : {fraRhythmInsts, fraMetroBeats, fraBeatRate, fraTimeKeepStart})
        f->hide();
    metroChosen = false;
    stopMetro();
    // Stopping restarts the MIDI devices, so the window is checked between the two calls.
    if (!self)
        return;
    backingChosen = false;
    stopBacking();
}

void frmMain::chkRecordBacking_Click()
{
    // Visibility first: the height of the frame, and with it that of the lists, is worked out from
    // whether the options are hidden.
    fraRecordBackingOpts->setVisible(chkRecordBacking->isChecked());
    arrangeTimeKeepDetail();
    activateSection(4, false);
}

// The option itself holds the choice, so there is nothing to store here; the click just makes the
// section the active one.
void frmMain::optImmedRecordBacking_Click()
{
    activateSection(4, false);
}

void frmMain::optDelayRecordBacking_Click()
{
    activateSection(4, false);
}

// The ticks already queued keep the old rate, so a change of the number stops the timekeeping, and
// the user starts it again at the new one. This also runs for texts set by the program.
void frmMain::txtBeatRate_Change()
{
    if (metroOn)
        stopMetro();
    else if (backingOn)
        stopBacking();
}

// The common way in for clicks on boxed letters, for many of the section's keys and for the two
// arrows. A picture not known here does nothing.
void frmMain::timeKeepPicture_Click(QWidget *picture)
{
    if (!picture)
        return;
    // Selecting an option runs its Click handler, as the user's choice
    // would; one already selected stays as it is.
    const auto select = [](QRadioButton *option) {
        // click() emits clicked, which runs the connected handler, so none is called here.
        if (!option->isChecked())
            option->click();
    };

    if (picture == picNoTimeKeep) {
        select(optNoTimeKeep);
    } else if (picture == picMetronome) {
        select(optMetronome);
    } else if (picture == picRhythm) {
        select(optRhythm);
    } else if (picture == pic4BeatMetro || picture == pic3BeatMetro) {
        QRadioButton *option = picture == pic4BeatMetro ? opt4BeatMetro : opt3BeatMetro;
        // Setting the tick is enough, as these two have no handler. While the metronome runs the
        // options are disabled and stay as they are.
        if (isActionable(option))
            option->setChecked(true);
    } else if (picture == picCategoriesHdg) {
        if (lstRhythmCategories->isEnabled())
            lstRhythmCategories->setFocus(Qt::OtherFocusReason);
    } else if (picture == picRhythmTypeHdg) {
        if (isActionable(lstRhythms))
            lstRhythms->setFocus(Qt::OtherFocusReason);
    } else if (picture == picBeatRateHdg) {
        if (shown(txtBeatRate))
            txtBeatRate->setFocus(Qt::OtherFocusReason);
    } else if (picture == picRecordBacking) {
        // setChecked emits no clicked signal, so the handler is called to show or hide the two
        // ways and arrange the section again.
        chkRecordBacking->setChecked(!chkRecordBacking->isChecked());
        chkRecordBacking_Click();
    } else if (picture == picImmedRecordBacking) {
        select(optImmedRecordBacking);
    } else if (picture == picDelayRecordBacking) {
        select(optDelayRecordBacking);
    } else if (picture == picBeatRateUp) {
        // The arrows step the rate as Up and Down in the box do, but leave the focus and the caret
        // to themselves.
        resetTimeKeepRate(true);
    } else if (picture == picBeatRateDown) {
        resetTimeKeepRate(false);
    }
}

} // namespace kanolu
