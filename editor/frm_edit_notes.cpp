// The note editor's window: its controls, the opening on a copy of the
// main window's tune, the first-use help, the File and Help menus, the
// hand-back to the main window and the close.
#include "editor/frm_edit_notes.h"

#include "core/builtin_tables.h"
#include "core/common_routines.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/note_editor_host.h"
#include "editor/note_pane.h"
#include "help/frm_help.h"
#include "help/guidance.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"
#include "ui/window_support.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace kanolu
{

namespace
{

// Turns null by itself when the window is deleted, so editNotesForm gives null once the editor is
// gone and openNoteEditor can then build a new one.
QPointer<frmEditNotes> theEditor;

const QString title = QLatin1String(programTitle);
constexpr int16_t editorHelpTopic = 700;
constexpr int16_t firstUseHelpTopic = 709;

// Without the auto-fill flag a plain child widget leaves its background unpainted, and the palette
// colour would not show.
void paint(QWidget *w, const QColor &colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

QLabel *label(const QString &text, QWidget *parent, double left, double top, double width, double height,
              bool bold = true)
{
    auto *l = new QLabel(text, parent);
    l->setFont(programFont(9.75, bold));
    setGeometryTwips(l, left, top, width, height);
    return l;
}

// A picture button keeps its design size unless its picture needs more.
void growToHint(QPushButton *b)
{
    b->resize(std::max(b->width(), b->sizeHint().width()), std::max(b->height(), b->sizeHint().height()));
}

// A boxed letter, as every heading of the program shows its key.
QLabel *boxedLetter(const QString &letter, QWidget *parent, double left, double top)
{
    QLabel *l = label(letter, parent, left, top, 240, 270);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("border: 1px solid black;"));
    return l;
}

// A picture button reading two lines, the second line's first letter boxed.
QPushButton *twoLineCaptionButton(const QString &first, const QString &second, QWidget *parent)
{
    const QPixmap top = accessCaptionPixmap(first, -1, programFont());
    const QPixmap bottom = accessCaptionPixmap(second, 0, programFont());
    QPixmap face(std::max(top.width(), bottom.width()), top.height() + bottom.height());
    face.setDevicePixelRatio(top.devicePixelRatio());
    face.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the icon.
        QPainter p(&face);
        p.drawPixmap(static_cast<int>((face.width() - top.width()) / 2 / top.devicePixelRatio()), 0, top);
        p.drawPixmap(static_cast<int>((face.width() - bottom.width()) / 2 / top.devicePixelRatio()),
                     static_cast<int>(top.height() / top.devicePixelRatio()), bottom);
    }
    auto *b = new QPushButton(parent);
    b->setIcon(QIcon(face));
    b->setIconSize(face.size() / face.devicePixelRatio());
    // The caption exists only as a picture, so the words are given separately for screen readers.
    b->setAccessibleName(first + QLatin1Char(' ') + second);
    b->setAutoDefault(false);
    return b;
}

// Indexed by track number 1 to 4, with entry 0 empty. Each letter is shown boxed and the matching
// entry of trackRests completes the word, as in "M" and "elody".
const std::array<QString, 5> trackLetters{QString(), QStringLiteral("M"), QStringLiteral("A"),
                                          QStringLiteral("B"), QStringLiteral("R")};
const std::array<QString, 5> trackRests{QString(), QStringLiteral("elody"), QStringLiteral("ccomp-\naniment"),
                                        QStringLiteral("ass"), QStringLiteral("hythm")};

} // namespace

frmEditNotes *editNotesForm()
{
    return theEditor.data();
}

namespace
{
// Not owned here, and null while no host is registered, so callers test it before each use.
NoteEditorHost *registeredHost = nullptr;
} // namespace

void setNoteEditorHost(NoteEditorHost *host)
{
    registeredHost = host;
}

// Clears only its own registration: a host that goes away after another has taken its place leaves
// the newer one registered.
void clearNoteEditorHost(const NoteEditorHost *host)
{
    if (registeredHost == host)
        registeredHost = nullptr;
}

NoteEditorHost *noteEditorHost()
{
    return registeredHost;
}

QColor frmEditNotes::hostBackColour() const
{
    const NoteEditorHost *host = noteEditorHost();
    return host ? host->editorBackColour() : palette().color(QPalette::Window);
}

// Builds the menus and controls and wires the session's signals; the tune, colours and sizes come
// later in Form_Load, which openNoteEditor calls straight after. The controls must exist before
// the signals are connected, as the slots work on them.
frmEditNotes::frmEditNotes() : QMainWindow(nullptr)
{
    // An accepted close also deletes the window, so code that may run across a close holds a
    // QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmEditNotes"));
    setFont(programFont(9.75, true));
    buildMenus();
    buildControls();
    connectEditControls();
    connect(&session, &EditSession::selectionChanged, this, &frmEditNotes::showSelection);
    connect(&session, &EditSession::notesChanged, this, &frmEditNotes::placeNotes);
    // The view is all that the window's own handler takes; the length that comes with the signal
    // is dropped.
    connect(&session, &EditSession::lengthChanged, this, [this](float, LengthView view) { lengthChanged(view); });
    connect(&session, &EditSession::instrumentChanged, this, &frmEditNotes::showInstName);
    connect(&session, &EditSession::playRateChanged, this, &frmEditNotes::showPlayRate);
    connect(&session, &EditSession::historyChanged, this, &frmEditNotes::showUndoState);
    // A message about the log waits until the edit is whole: a box opened in
    // the middle of one would let other handlers run on half-changed notes.
    connect(
        &session, &EditSession::undoLogError, this,
        [](const QString &message) { myMsgBox(message, msgOKOnly, QString::fromLatin1(programTitle)); },
        Qt::QueuedConnection);
    theEditor = this;
}

frmEditNotes::~frmEditNotes() = default;

void frmEditNotes::buildMenus()
{
    QMenuBar *bar = menuBar();
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFileReopen = mnuFile->addAction(QStringLiteral("Re-&Open Saved Version"));
    mnuFile->addSeparator();
    mnuFileSave = mnuFile->addAction(QStringLiteral("&Save Tune"));
    mnuFileSaveAs = mnuFile->addAction(QStringLiteral("Save Tune &As"));
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(QStringLiteral("E&xit (return to main screen)"));
    mnuFileExit->setShortcut(QKeySequence(Qt::Key_F12));

    // The editing menus fill as their commands are added; an empty one is
    // not offered.
    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuSelection = bar->addMenu(QStringLiteral("&Selection"));
    mnuPlayback = bar->addMenu(QStringLiteral("&Playback"));
    mnuTidyUp = bar->addMenu(QStringLiteral("&Tidy up"));
    buildUndoMenuItems();
    buildEditMenuItems();
    buildSelectionMenu();
    buildPlaybackMenu();
    // Runs after the build calls above, since it judges each menu by the items it holds now. A
    // menu with no items, or only hidden ones, disappears from the bar.
    for (QMenu *m : {mnuEdit, mnuSelection, mnuPlayback, mnuTidyUp}) {
        const QList<QAction *> items = m->actions();
        m->menuAction()->setVisible(
            std::any_of(items.begin(), items.end(), [](const QAction *a) { return a->isVisible(); }));
    }

    mnuOptions = bar->addMenu(QStringLiteral("&Options"));
    mnuShowDetailedInstrucs = mnuOptions->addAction(QStringLiteral("Hide &Detailed Instructions"));
    mnuOptionsSep2 = mnuOptions->addSeparator();
    mnuShowTimeLines = mnuOptions->addAction(QStringLiteral("&Time Lines"));
    mnuShowBeatLines = mnuOptions->addAction(QStringLiteral("&Beat Lines"));
    mnuShowTimeLines->setCheckable(true);
    mnuShowBeatLines->setCheckable(true);

    mnuHelp = bar->addMenu(QStringLiteral("&Help (F1)"));
    mnuShowHelp = mnuHelp->addAction(QStringLiteral("&Show Help Screen ..."));
    mnuShowHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpIndex = mnuHelp->addAction(QStringLiteral("Help &Index ..."));
    mnuHelp->addSeparator();
    mnuUsingHelp = mnuHelp->addAction(QStringLiteral("&How to use Help ..."));

    connect(mnuFileReopen, &QAction::triggered, this, &frmEditNotes::mnuFileReopen_Click);
    connect(mnuFileSave, &QAction::triggered, this, &frmEditNotes::mnuFileSave_Click);
    connect(mnuFileSaveAs, &QAction::triggered, this, &frmEditNotes::mnuFileSaveAs_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmEditNotes::mnuFileExit_Click);
    connect(mnuShowDetailedInstrucs, &QAction::triggered, this, &frmEditNotes::mnuShowDetailedInstrucs_Click);
    connect(mnuShowTimeLines, &QAction::triggered, this, &frmEditNotes::mnuShowTimeLines_Click);
    connect(mnuShowBeatLines, &QAction::triggered, this, &frmEditNotes::mnuShowBeatLines_Click);
    connect(mnuShowHelp, &QAction::triggered, this, &frmEditNotes::mnuShowHelp_Click);
    connect(mnuHelpIndex, &QAction::triggered, this, &frmEditNotes::mnuHelpIndex_Click);
    connect(mnuUsingHelp, &QAction::triggered, this, &frmEditNotes::mnuUsingHelp_Click);
    buildPopupMenu();
}

// Creates frames before the controls that live in them. Track panes are made in a loop from 1 to
// 4, leaving entry 0 of the per-track arrays unused.
void frmEditNotes::buildControls()
{
    client = new QWidget(this);
    setCentralWidget(client);

    fraTracksHdg = new QFrame(client);
    setGeometryTwips(fraTracksHdg, 840, 30, 2175, 465);
    lblTracksHdg[0] = label(QStringLiteral("Track"), fraTracksHdg, 60, 90, 600, 270);
    lblTracksHdg[1] = label(QStringLiteral("(& select notes)"), fraTracksHdg, 660, 90, 1500, 270);
    lblTracksHdg[1]->setTextFormat(Qt::PlainText);

    fraEdit = new QFrame(client);
    fraEdit->setFrameShape(QFrame::Box);
    setGeometryTwips(fraEdit, 15, 480, 2025, 4245);
    lblEditHdg[0] = label(QStringLiteral("Action"), fraEdit, 60, 60, 700, 270);
    lblEditHdg[1] = label(QStringLiteral("required for selected notes"), fraEdit, 60, 330, 1900, 480, false);
    lblEditHdg[1]->setWordWrap(true);
    fraApplyTracks = new QFrame(fraEdit);
    setGeometryTwips(fraApplyTracks, 30, 3390, 1935, 795);

    for (size_t i = 0; i < 2; ++i)
        fraKeybInstructions[i] = new QFrame(client);

    fraPlayback = new QFrame(client);
    fraPlayback->setFrameShape(QFrame::Box);
    fraPlaybackRate = new QFrame(fraPlayback);
    setGeometryTwips(fraPlaybackRate, 4200, 30, 3500, 615);
    lstPlayRateTimes = new QListWidget(fraPlaybackRate);
    setGeometryTwips(lstPlayRateTimes, 60, 30, 1900, 555);
    cmdRedrawNotes = new QPushButton(QStringLiteral("Redraw Times"), fraPlaybackRate);
    setGeometryTwips(cmdRedrawNotes, 2040, 150, 1400, 345);
    // Offered once applying a speed without playing is built.
    cmdRedrawNotes->setEnabled(false);

    cmdOtherTracks = makeCaptionButton(QStringLiteral("Other Tracks >>"), 0, client);
    cmdOtherTracks->hide();

    lblTimeBeatHdg = label(QStringLiteral("sec >>"), client, 3240, 60, 615, 240);
    lblTimeBeatHdg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    paint(lblTimeBeatHdg, QColor(192, 255, 192));
    fraRuler = new QFrame(client);
    picTime = new RulerStrip(this, fraRuler);

    hsbAcross = new QScrollBar(Qt::Horizontal, client);
    connect(hsbAcross, &QScrollBar::valueChanged, this, [this] { hsbAcross_Change(); });

    for (int t = 1; t <= 4; ++t)
        buildTrackPane(t);
    buildPlaybackControls();
    buildControlPanel();
}

// Tracks 1 to 3 get one instrument label, a keyboard strip and a vertical scroll bar; track 4 gets
// a wide button and six sound labels instead. Code that touches vsbDown or the keyboard arrays
// must therefore keep to tracks 1 to 3.
void frmEditNotes::buildTrackPane(int track)
{
    const auto t = static_cast<size_t>(track);
    auto *pane = new QFrame(client);
    pane->setFrameShape(QFrame::Box);
    fraTrack[t] = pane;
    picTrackHdg[t] = boxedLetter(trackLetters[t], pane, 90, 60);
    // Track 2 gets double height because its text is broken over two lines.
    lblTrackHdg[t] = label(trackRests[t], pane, 330, 75, 900, track == 2 ? 480 : 240);
    lblSilentPlay[t] = label(QStringLiteral("X"), pane, 1230, 75, 135, 240);
    lblSilentPlay[t]->setStyleSheet(QStringLiteral("color: red;"));
    lblSilentPlay[t]->setToolTip(QStringLiteral(" This track is silent (not selected for playback) "));
    lblSilentPlay[t]->hide();
    fraExternal[t] = new NotePane(this, track, pane);
    if (track <= 3) {
        lblInstChosen[t] = label(QString(), pane, 90, 600, 1290, 480, false);
        lblInstChosen[t]->setWordWrap(true);
        cmdChangeInst[t] = twoLineCaptionButton(QStringLiteral("Change"), QStringLiteral("Instrument"), pane);
        setGeometryTwips(cmdChangeInst[t], 60, 1080, 1275, 585);
        growToHint(cmdChangeInst[t]);
        fraKeybExternal[t] = new QFrame(pane);
        picKeybInternal[t] = new KeyboardStrip(fraKeybExternal[t]);
        vsbDown[t] = new QScrollBar(Qt::Vertical, pane);
        connect(vsbDown[t], &QScrollBar::valueChanged, this, [this, track] { vsbDown_Change(track); });
    } else {
        cmdChangeInst[t] = makeCaptionButton(QStringLiteral("Change Instrument(s)"), 7, pane);
        setGeometryTwips(cmdChangeInst[t], 1410, 30, 2235, 315);
        growToHint(cmdChangeInst[t]);
        // It stands above the notes: lower, it would hide the top of their
        // grid. A style that makes it taller than the room left there has
        // it take that whole room, from the pane's border down.
        QPushButton *change = cmdChangeInst[t];
        const int notesTop = twipsToPixelsY(360);
        // At 15 twips a pixel the notes start at 24 and the button's top is 2. A height of 21 ends
        // at 23 and is left alone. A height of 25 would need top -1, so with a border of 1 the
        // button goes to 1 and is cut to 23 pixels, ending exactly at 24.
        if (change->y() + change->height() >= notesTop) {
            const int top = std::max(pane->frameWidth(), notesTop - change->height());
            change->setGeometry(change->x(), top, change->width(), notesTop - top);
        }
        // One sound a line, each line as tall as the font needs.
        const int lineHeight = std::max(
            twipsToPixelsY(225), QFontMetrics(programFont()).boundingRect(QStringLiteral("Ag")).height());
        // Slots 4 to 9 share lblInstChosen with the melodic tracks' 1 to 3. The offset counts down
        // from slot 4, so slot 6 sits two line heights below it.
        for (size_t k = 4; k <= 9; ++k) {
            lblInstChosen[k] = label(QString(), pane, 345, 360, 1485, 210, false);
            lblInstChosen[k]->setGeometry(lblInstChosen[k]->x(),
                                          lblInstChosen[k]->y() + static_cast<int>(k - 4) * lineHeight,
                                          lblInstChosen[k]->width(), lineHeight);
        }
    }
    pane->hide();
}

// Called from Form_Load rather than the constructor. The client area and the keyboard instruction
// frames take the host's colour, and the other sections take the program's section colours.
void frmEditNotes::applyColours()
{
    const QColor back = hostBackColour();
    paint(client, back);
    for (QFrame *f : fraKeybInstructions)
        paint(f, back);
    paint(fraTracksHdg, colourOf(instrumentSecColour));
    for (size_t t = 1; t <= 4; ++t)
        paint(fraTrack[t], colourOf(instrumentSecColour));
    for (QWidget *w : {static_cast<QWidget *>(fraPlayback), static_cast<QWidget *>(fraPlaybackRate)})
        paint(w, colourOf(recordingSecColour));
    paint(fraEdit, colourOf(keyboardSecColour));
    paint(fraApplyTracks, colourOf(keyboardSecColour));
}

// A name made only of blanks counts as unsaved. Save As calls this again, because the tune may
// have a new name by then.
void frmEditNotes::showCaption()
{
    QString name = QStringLiteral("unsaved tune");
    if (!tuneFileName.trimmed().isEmpty()) {
        QString folder, file;
        splitPath(tuneFileName, folder, file);
        name = stripExtension(file);
    }
    setWindowTitle(title + QStringLiteral(": Edit Notes (") + name + QLatin1Char(')'));
}

// Opens the editor in a fixed order: settings and caption, the window at its real size, the copy
// of the tune, the layout, the drawing, and last the focus and the first activation. Events are
// processed midway, so the window may be gone before the load is done, which is why openNoteEditor
// checks it afterwards.
void frmEditNotes::Form_Load()
{
    QPointer<frmEditNotes> self(this);
    applyColours();
    const QString section = userSettingsSection();
    // Stored text that is not a number reads as 0.
    tipCount = static_cast<int16_t>(getSetting(section, QLatin1String(keys::moveStartEndUses.name),
                                               QLatin1String(keys::moveStartEndUses.defaultValue))
                                        .toInt());
    detailedInstrucs =
        getSetting(section, QLatin1String(keys::showDetailedEditInstrucs.name),
                   QLatin1String(keys::showDetailedEditInstrucs.defaultValue)) == QLatin1String(keys::flagOn);
    showCaption();
    if (const NoteEditorHost *host = noteEditorHost())
        setWindowIcon(host->editorIcon());
    // Remembers how the main window's tune stood. Form_Unload puts this back into tuneChanged,
    // unless a hand-back or a save has altered it in the meantime.
    mainTuneChanged = tuneChanged;

    // The layout is made for the window's size as the screen gives it when
    // maximised.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
    // Lets the maximised size arrive before anything is laid out. A close can be handled here too,
    // so no member may be touched until self has been checked.
    QCoreApplication::processEvents();
    if (!self)
        return;

    playRateStep = playRate;
    playFactor = setPlaybackFactor(playbackStep());
    isPlaying = false;

    // One second is drawn 100 pixels wide and one note row 9 pixels high. At 15 twips a pixel that
    // makes 1500 twips a second and rows of 135 twips.
    baseTwipsPerSec = static_cast<float>(twipsPerPixelX() * 100);
    twipsPerSec = baseTwipsPerSec;
    noteHeight = static_cast<float>(twipsPerPixelY() * 9);

    restartUndoList();
    // From here on the edits go to the copy in notes; the main window's lists change only when
    // startSave hands the result to the host.
    notes.copyTune(lstTrackTimes, trackInst);
    for (int slot = 1; slot <= 9; ++slot)
        showInstName(slot);

    // With a single track in use there is no other track to apply an action to, so that part of
    // the panel goes.
    if (notes.numUsedTracks == 1) {
        fraApplyTracks->hide();
        // Only the rhythm track has sounds to pick among; one melodic
        // track leaves nothing for "any track" to choose.
        if (!notes.trackUsed[4]) {
            mnuSelectAllOther->setVisible(false);
            mnuDeselectAllOther->setVisible(false);
        }
    }
    editLength = editLengthFor(tuneLen);
    // The larger of the two, so a tune longer than the recording limit still fits under the bound.
    session.latestUndoTime = std::max(editLengthFor(maxRecordSecs), static_cast<float>(tuneLen));
    initWidths();
    initCtrlSizes();
    paneScreenShown = 1;

    // drawNotes reports a first position for each melodic track, which places its vertical scroll
    // bar. Track 4 is drawn apart because it has no such bar.
    for (int t = 1; t <= 3; ++t) {
        const int16_t first = drawNotes(t, true);
        placeVerticalScroll(t, first);
    }
    drawNotes(4, true);
    deselectAllNotes();

    // A tune without a beat rate can only be shown against time, so both line choices and their
    // separator are taken out of the menu. With a beat rate the window starts on beat lines.
    if (tuneBeatRate != 0) {
        beatMode = false;
        mnuShowBeatLines_Click();
    } else {
        mnuShowTimeLines_Click();
        mnuOptionsSep2->setVisible(false);
        mnuShowTimeLines->setVisible(false);
        mnuShowBeatLines->setVisible(false);
    }

    if (enablePlaySpeedChange) {
        // Without a host the speed list stays empty but is still shown.
        if (const NoteEditorHost *host = noteEditorHost()) {
            const SpeedChoices speeds = host->editorSpeedChoices();
            lstPlayRateTimes->addItems(speeds.rows);
            lstPlayRateTimes->setCurrentRow(speeds.chosenRow);
        }
        fitListToWholeRows(lstPlayRateTimes);
        fraPlaybackRate->show();
    } else {
        fraPlaybackRate->hide();
    }

    if (notes.focusTrack > 0) {
        picTrackHdg_Click(notes.focusTrack);
        // A window that comes up with no control holding the focus gets its
        // first control focused when the window system activates it: the
        // speed list, whose focus makes the playback section the active
        // one. The active track's notes hold it, as they do after F7.
        focusNotes(notes.focusTrack);
    }
    session.editMode = EditMode::none;
    allArrowHdgsOff();
    mnuChangeSpeed_Click(0);
    positionShown = false;
    QApplication::restoreOverrideCursor();
    // Must precede the call below, because Form_Activate goes no further than the help topic while
    // another screen is current. Activations that arrive during the load therefore cannot open the
    // first-use help too early.
    currentScreen = screenEditor;
    Form_Activate();
}

void frmEditNotes::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain
    // counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Runs at every activation, so F1 leads to the editor's own topic again after another window has
// changed it. The rest happens at most once per window, and only while the stored flag still reads
// off.
void frmEditNotes::Form_Activate()
{
    helpTopic = editorHelpTopic;
    if (firstUseHelpShown || currentScreen != screenEditor)
        return;
    const QString section = userSettingsSection();
    if (getSetting(section, QLatin1String(keys::editNotesShown.name),
                   QLatin1String(keys::editNotesShown.defaultValue)) != QLatin1String(keys::flagOff))
        return;
    // Set before the timer is started, so a second activation in between cannot queue the help
    // twice. The stored flag keeps it from coming back in later sessions.
    firstUseHelpShown = true;
    saveSetting(section, QLatin1String(keys::editNotesShown.name), QLatin1String(keys::flagOn));
    // Opened once the activation is over: a modal window inside it would
    // hold the activation open.
    QTimer::singleShot(0, this, [this] {
        helpTopic = firstUseHelpTopic;
        openHelpScreen(this);
    });
}

// ---- Hand-back ----

void frmEditNotes::repopulateListBox(int track)
{
    notes.repopulateListBox(track);
}

// Passes the edited tune to the host, in memory only; writing it to a file is the host's work in
// saveTune or saveTuneAs. Nothing is passed when tuneChanged is false.
void frmEditNotes::startSave()
{
    // A speed chosen in the list and not yet played is the speed the user
    // sees: it is the one handed back and saved.
    const int16_t stepBefore = playRateStep;
    takeOverChosenSpeed();
    // The factor is left alone while a playback is running. Time lines are redrawn only in time
    // mode.
    if (playRateStep != stepBefore && !isPlaying) {
        playFactor = setPlaybackFactor(playbackStep());
        if (!beatMode)
            redrawTimeLines();
    }
    if (!tuneChanged)
        return;
    NoteEditorHost *host = noteEditorHost();
    if (!host)
        return;
    EditedTune edited;
    edited.instruments = notes.editTrackInst;
    for (int t = 1; t <= 4; ++t) {
        // Rebuilds the track's list from the edited notes first, so that the copy taken on the
        // next line holds the latest edits.
        repopulateListBox(t);
        edited.lists[t] = notes.lstTrackTimes[t];
    }
    edited.playRate = playRateStep;
    // This is -1 when the list has no current row, as when Form_Load did not fill it.
    edited.speedRow = lstPlayRateTimes->currentRow();
    host->takeEditedTune(edited);
    // From now on the main window holds the edited tune. Form_Unload must then measure its length
    // afresh, and the tune counts as unsaved until a save succeeds.
    handedBack = true;
    mainTuneChanged = true;
}

// The hand-over comes first, because the host saves the tune it holds itself. The host is asked to
// save even if startSave had nothing to pass on.
void frmEditNotes::mnuFileSave_Click()
{
    QPointer<frmEditNotes> self(this);
    startSave();
    NoteEditorHost *host = noteEditorHost();
    if (!host)
        return;
    const bool saved = host->saveTune();
    // The editor may have been closed and deleted while the host was saving, so the members are
    // off limits until this check.
    if (!self)
        return;
    // A failed or cancelled save leaves the flag as startSave set it, so the main window still
    // knows of unsaved changes.
    if (saved)
        mainTuneChanged = false;
}

void frmEditNotes::mnuFileSaveAs_Click()
{
    QPointer<frmEditNotes> self(this);
    startSave();
    NoteEditorHost *host = noteEditorHost();
    if (!host)
        return;
    const bool saved = host->saveTuneAs();
    if (!self)
        return;
    if (saved)
        mainTuneChanged = false;
    showCaption();
}

void frmEditNotes::mnuFileExit_Click()
{
    // Goes through closeEvent, so the menu and the window's close button ask the same question
    // about unsaved changes.
    close();
}

void frmEditNotes::mnuFileReopen_Click()
{
    QPointer<frmEditNotes> self(this);
    const int16_t answer = myMsgBox(
        QStringLiteral("Warning: This will lose all the changes since you last saved this tune."),
        msgYesNo + msgDefaultButton2, title, QStringLiteral("Are you sure you want to re-open this tune?"));
    if (!self || answer != msgYes)
        return;
    // Both flags are cleared before the close: the first keeps Form_Unload from offering to save,
    // and the second makes it report the main tune as unchanged.
    tuneChanged = false;
    mainTuneChanged = false;
    close();
    // Uses only the shared file name and a freshly fetched host, as the window is already closed
    // at this point.
    if (NoteEditorHost *host = noteEditorHost())
        host->reopenForEditing(tuneFileName);
}

// ---- Help ----

void frmEditNotes::mnuShowHelp_Click()
{
    openHelpScreen(this);
}

void frmEditNotes::mnuHelpIndex_Click()
{
    showHelpIndexThenHelp(this);
}

void frmEditNotes::mnuUsingHelp_Click()
{
    offerHelpIntro();
}

// ---- Closing ----

void frmEditNotes::closeEvent(QCloseEvent *event)
{
    // The question in Form_Unload runs its own event loop, in which another close can arrive. That
    // one is refused, so the unload runs only once.
    if (unloading) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

// Settles the unsaved changes, stores the settings, stops following a playback, drops the undo
// list and reports to the host. There is no way to cancel: the question offers only Yes and No,
// and the close goes ahead after either.
void frmEditNotes::Form_Unload()
{
    QPointer<frmEditNotes> self(this);
    unloading = true;
    if (tuneChanged) {
        const int16_t answer =
            myMsgBox(QStringLiteral("Do you want to save ") +
                         QStringLiteral(
                             "the changes to this tune before you return to the main screen? (If you do not "
                             "save the changes now, they will be lost)."),
                     msgYesNo, title, QStringLiteral("Save Changes?"));
        if (!self)
            return;
        if (answer == msgYes) {
            mnuFileSave_Click();
            if (!self)
                return;
        }
    }
    // Only a save that succeeded leaves the main window's tune unchanged;
    // after No it is the tune the main window holds, as it stood.
    tuneChanged = mainTuneChanged;

    const QString section = userSettingsSection();
    saveSetting(section, QLatin1String(keys::showDetailedEditInstrucs.name),
                QLatin1String(keys::flagText(detailedInstrucs)));
    saveSetting(section, QLatin1String(keys::moveStartEndUses.name), QString::number(tipCount));

    // A playback started here plays on to its end once the main window is
    // back; only the editor's own following of it ends.
    if (isPlaying) {
        isPlaying = false;
        tmrPlayTime->stop();
    }
    removeUndoList();

    // The length of the tune the main window now holds: unchanged unless
    // the editor handed its tune back.
    const double length =
        handedBack ? tuneLengthFromLists(lstTrackTimes, trackInst, notes.trackUsed, tuneLen) : tuneLen;
    // Set before the host is told, so that whatever it does in noteEditorClosed already sees the
    // main screen as current. The editor window still exists during that call.
    currentScreen = screenMain;
    if (NoteEditorHost *host = noteEditorHost())
        host->noteEditorClosed(length);
}

// Returns the editor already open if there is one, without loading it again. Callers must expect
// null, both when a track is too long and when the window was closed while loading.
frmEditNotes *openNoteEditor()
{
    if (frmEditNotes *open = editNotesForm())
        return open;
    // A result of 0 means every track fits; otherwise it is the number of the track that does not,
    // and it also picks the name for the message.
    if (const int track = trackBeyondCapacity(lstTrackTimes)) {
        myMsgBox(QStringLiteral("The ") + trackTypeNames[static_cast<size_t>(track)] +
                     QStringLiteral(" track has more notes than the note editor can hold (") +
                     QString::number(maxTrackNotes) + QStringLiteral("), so this tune cannot be edited."),
                 msgOKOnly, title);
        return nullptr;
    }
    auto *editor = new frmEditNotes();
    // Form_Load processes events and can lose the window, in which case the guard gives null
    // instead of a dangling pointer.
    QPointer<frmEditNotes> guard(editor);
    editor->Form_Load();
    return guard.data();
}

} // namespace kanolu
