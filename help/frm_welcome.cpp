#include "help/frm_welcome.h"

#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/queued_playback.h"
#include "core/tune_file_reader.h"
#include "core/tune_store.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "ui/dialog_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace kanolu
{

namespace
{

const QColor litColour(0, 0, 0);
const QColor unlitColour(192, 192, 192);
const QColor headingBand(192, 255, 255);
const QColor subHeadingBand(255, 192, 255);

// Positions in twips.
constexpr double formWidth = 6300;
constexpr double headingHeight = 1530;
constexpr double subHeadingHeight = 1410;
constexpr std::array<double, 4> partLeft{390, 1320, 2250, 3540};
constexpr std::array<double, 4> partWidth{930, 930, 1290, 2400};
constexpr double okAreaHeight = 720;

// The clock is looked at this often while the welcome waits; its parts
// light and it closes on the clock's reading, not on the timer's count.
constexpr int clockPollMs = 25;

void paintBand(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

frmWelcome::frmWelcome(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWelcome"));
    m_about = currentScreen == 1;
    m_loadedAt = secondsSinceMidnight();
    setWindowTitle(QStringLiteral(" W e l c o m e    t o   . . ."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(programFont());
    setModal(true);

    fraHdg = new QFrame(this);
    fraHdg->setObjectName(QStringLiteral("fraHdg"));
    paintBand(fraHdg, headingBand);
    setGeometryTwips(fraHdg, 0, 0, formWidth, headingHeight);
    const std::array<QString, 4> parts{QStringLiteral("Ka"), QStringLiteral("No"), QStringLiteral("Lu"),
                                       QStringLiteral("Music")};
    for (size_t i = 0; i < parts.size(); ++i) {
        auto *l = new QLabel(parts[i], fraHdg);
        l->setObjectName(QStringLiteral("lblMainHdg%1").arg(i));
        l->setFont(programFont(36));
        setGeometryTwips(l, partLeft[i], 90, partWidth[i], 900);
        // A part the screen's font makes wider than its place keeps its
        // last letter.
        l->resize(std::max(l->width(), QFontMetrics(l->font()).horizontalAdvance(parts[i]) + 1), l->height());
        lblMainHdg[i] = l;
    }
    lblVersion = new QLabel(fraHdg);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setText(QStringLiteral("Version " KANOLU_VERSION));
    setGeometryTwips(lblVersion, 0, 1050, formWidth, 330);

    fraSubHdg = new QFrame(this);
    fraSubHdg->setObjectName(QStringLiteral("fraSubHdg"));
    paintBand(fraSubHdg, subHeadingBand);
    setGeometryTwips(fraSubHdg, 0, headingHeight, formWidth, subHeadingHeight);
    lblSubHdg = new QLabel(QStringLiteral("For creating and playing music on a computer"), fraSubHdg);
    lblSubHdg->setObjectName(QStringLiteral("lblSubHdg"));
    QFont italic = programFont(21.75);
    italic.setItalic(true);
    lblSubHdg->setFont(italic);
    lblSubHdg->setAlignment(Qt::AlignCenter);
    lblSubHdg->setWordWrap(true);
    setGeometryTwips(lblSubHdg, 150, 60, formWidth - 300, subHeadingHeight - 120);

    cmdOK = makeCaptionButton(QStringLiteral("OK"), 0, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    setGeometryTwips(cmdOK, (formWidth - 1215) / 2, headingHeight + subHeadingHeight + 150, 1215, 405);
    cmdOK->hide();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setInterval(clockPollMs);
    connect(Timer1, &QTimer::timeout, this, &frmWelcome::Timer1_Timer);

    const double height = headingHeight + subHeadingHeight + (m_about ? okAreaHeight : 0);
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(height));

    centreForm(this);
    for (int i = 0; i < 4; ++i)
        setPartLit(i, true);
    if (m_about) {
        cmdOK->show();
        cmdOK->setDefault(true);
        return;
    }
    startWelcomeTune();
}

frmWelcome::~frmWelcome() = default;

void frmWelcome::setPartLit(int part, bool lit)
{
    QLabel *l = lblMainHdg[static_cast<size_t>(part)];
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, lit ? litColour : unlitColour);
    l->setPalette(p);
}

void frmWelcome::startWelcomeTune()
{
    if (!midiOutputSet || outputPort < 1)
        return;
    const QString tune = joinPath(programFolder(), QStringLiteral("intro.mid"));
    if (!QFile::exists(tune))
        return;

    // The tune is read before the output is touched: a tune that cannot be
    // read or timed leaves the output as it was and the splash silent.
    MidiFile &file = Midifile1();
    file.clearFile();
    file.closeFile();
    file.setFileName(tune);
    if (!file.readFile()) {
        file.closeFile();
        return;
    }
    const std::optional<float> newMsPerTick = fileMsPerTick(file);
    if (!newMsPerTick || *newMsPerTick <= 0) {
        file.closeFile();
        return;
    }
    msPerTick = *newMsPerTick;

    // The heading's last three parts dim only when a tune will play; they
    // light one by one as it plays from an output opened afresh.
    for (int i = 1; i < 4; ++i)
        setPartLit(i, false);
    resetMidiOutput();
    processPendingEvents();
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    MidiOutput &out = MIDIOutput1();
    if (out.outputState() > 0 && queueMidiFile(0)) {
        // The start-up's own handling of the tune's end runs as well; this
        // only tells the splash that nothing of the tune is left.
        connect(&out, &MidiOutput::queueEmpty, this, [this] { m_tuneEnded = true; });
        out.startQueue();
        m_tuneStarted = true;
    }
    partsLit = 0;
    m_lighting = true;
}

void frmWelcome::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_about || m_waiting)
        return;
    // The splash wait: timed on the time-of-day clock, across midnight too.
    m_waiting = true;
    m_waitStart = secondsSinceMidnight();
    m_waitLimit = midiOutputSet ? waitWithOutput : waitWithoutOutput;
    Timer1->start();
}

void frmWelcome::Timer1_Timer()
{
    const double now = secondsSinceMidnight();
    if (m_lighting) {
        const auto due = static_cast<int>(secondsBetween(m_loadedAt, now) / partInterval);
        while (partsLit < due && m_lighting) {
            ++partsLit;
            if (partsLit > 3)
                m_lighting = false;
            else
                setPartLit(partsLit, true);
        }
    }
    if (m_waiting && secondsBetween(m_waitStart, now) > m_waitLimit) {
        m_waiting = false;
        Timer1->stop();
        hide();
        accept();
    }
}

void frmWelcome::done(int result)
{
    Timer1->stop();
    m_waiting = false;
    if (m_tuneStarted && !m_tuneEnded) {
        // Whatever is left of the welcome tune ends here. Its end, arriving
        // once the main window owns the output, would otherwise be taken for
        // the end of a recording or playback the user has started.
        m_tuneEnded = true;
        resetMidiOutput();
        openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    }
    // The tune's own volumes, pan and pedal must not go on to the notes the
    // user plays next.
    if (m_tuneStarted)
        resetChannelDefaults();
    QDialog::done(result);
}

void frmWelcome::keyPressEvent(QKeyEvent *event)
{
    // Enter, Esc and OK's own letter press it while it is shown; the splash
    // takes no keys.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_O) {
        if (cmdOK->isVisible())
            cmdOK->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kanolu
