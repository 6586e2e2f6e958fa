/*
 * Asks how finely notes are to be lined up, offering four fractions of a beat or four lengths of
 * time, and leaves the answer in two globals. The constructor settles beats or times, fills in the
 * choices and preselects the recommended one. A click on an option, a click on its letter picture
 * or a letter key each end in the same stored index. Line Up turns that index into a beat division
 * or an interval, and every way of closing passes through done, which wipes both globals unless
 * Line Up was pressed.
 */
#include "editor/frm_line_up_notes.h"

#include "core/numbers.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/model/tune_length.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/wrapping_label.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kanolu
{

// Works in both directions. When the tune has no beat rate, the constructor passes the value found
// here to lineUpTimeChoices, so it must be set before the dialog is built. Afterwards it holds the
// chosen interval, or -1 when beats were chosen or nothing is to be lined up.
float lineUpSecs = -1;
// Parts per beat, set only by a beat choice. After Line Up one of the two globals holds the answer
// and the other is -1.
int16_t lineUpDivisions = -1;

namespace
{

constexpr int16_t lineUpHelpTopic = 792;

// Positions in twips.
constexpr double formWidth = 6840, formHeight = 5190;
constexpr double textLeft = 180, textWidth = 6480;
constexpr double frameLeft = 720, frameTop = 2400, frameWidth = 2760, frameHeight = 1650;
// Twips inside the frame, not the window. The last option starts at 300 + 3 * 315 = 1245 and ends
// at 1530, within the frame's height of 1650.
constexpr double optionLeft = 240, optionTop = 300, optionStep = 315, optionWidth = 2400, optionHeight = 285;
constexpr double buttonTop = 4620, buttonWidth = 1335, buttonHeight = 405;

// Six blanks leave room for the boxed letter.
const QString gap = QStringLiteral("      ");
// The captions, divisions and keys share one index, which is also the option's index, so their
// order must change together. Index 2, for instance, is "1/2 beat", 2 parts to the beat and the C
// key.
const std::array<const char *, 4> beatCaptions{"1/8 beat", "1/4 beat", "1/2 beat", "Whole beat"};
const std::array<int16_t, 4> beatDivisions{8, 4, 2, 1};
const std::array<Qt::Key, 4> optionKeys{Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D};

} // namespace

frmLineUpNotes::frmLineUpNotes(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmLineUpNotes"));
    // Read once, so the captions and the way cmdLineUp_Click interprets them cannot disagree while
    // the dialog is open.
    m_beatMode = tuneBeatRate != 0;
    prepareDialogWindow(this, QStringLiteral("Line up Notes with ") +
                                  (m_beatMode ? QStringLiteral("Beats") : QStringLiteral("Times")));
    const QFont bold = programFont(9.75, true);

    const std::array<QString, 4> headings{
        QStringLiteral("With this option, the program can tidy up the notes for you. If necessary, it will "
                       "automatically move the notes so that their start times and end times line up with "
                       "each other (except in the rhythm track, which is already lined up by the program). "
                       "This should make the tune sound better."),
        QStringLiteral("The program does this by moving each note to the nearest"),
        QStringLiteral("1/4 beat, 1/2 beat, etc."),
        QStringLiteral("How accurately would you like the notes to be lined up? To the nearest ...")};
    const std::array<double, 4> headingTops{120, 1320, 1560, 1920};
    const std::array<double, 4> headingHeights{1140, 240, 240, 420};
    for (size_t i = 0; i < 4; ++i) {
        lblHdg[i] = new WrappingLabel(this);
        lblHdg[i]->setObjectName(QStringLiteral("lblHdg%1").arg(i));
        lblHdg[i]->setFont(bold);
        lblHdg[i]->setText(headings[i]);
        setGeometryTwips(lblHdg[i], textLeft, headingTops[i], textWidth, headingHeights[i]);
        // As many lines as the screen's font needs.
        lblHdg[i]->resize(lblHdg[i]->width(),
                          std::max(lblHdg[i]->height(), lblHdg[i]->heightForWidth(lblHdg[i]->width())));
    }

    fraAccuracy = new QGroupBox(QStringLiteral("Accuracy?"), this);
    fraAccuracy->setObjectName(QStringLiteral("fraAccuracy"));
    fraAccuracy->setFont(bold);
    setGeometryTwips(fraAccuracy, frameLeft, frameTop, frameWidth, frameHeight);
    for (size_t i = 0; i < 4; ++i) {
        auto *option = new QRadioButton(gap + QLatin1String(beatCaptions[i]), fraAccuracy);
        option->setObjectName(QStringLiteral("optAccuracy%1").arg(i));
        setGeometryTwips(option, optionLeft, optionTop + static_cast<double>(i) * optionStep, optionWidth,
                         optionHeight);
        optAccuracy[i] = option;

        auto *picture = new QLabel(fraAccuracy);
        picture->setObjectName(QStringLiteral("picAccuracy%1").arg(i));
        const QPixmap face =
            accessCaptionPixmap(QString(QChar(static_cast<char16_t>(u'A' + i))), 0, programFont());
        picture->setPixmap(face);
        picture->setGeometry(accessPictureLeft(option, face.width()),
                             option->y() + (option->height() - face.height()) / 2, face.width(),
                             face.height());
        picture->raise();
        picAccuracy[i] = picture;
        const int index = static_cast<int>(i);
        // The picture lies over the blanks at the start of the caption and takes the clicks made
        // there, so it has to choose the option itself. The index is captured by value because the
        // loop variable is gone by then.
        onPictureClick(picture, [this, index] { chooseOption(index); });
        connect(option, &QRadioButton::clicked, this, [this, index] { optAccuracy_Click(index); });
    }

    lblRecommended = new QLabel(QStringLiteral("(Recommended for this tune)"), this);
    lblRecommended->setObjectName(QStringLiteral("lblRecommended"));
    lblRecommended->setFont(programFont(9.75, false));
    lblRecommended->adjustSize();

    Label1 = new WrappingLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(
        QStringLiteral("Please press 'Line Up' to continue with the lining-up process, or 'Return' "
                       "to return to the Edit Notes screen without tidying up."));
    // Runs from 2400 + 1650 + 90 = 4140 to 4620, exactly where the buttons begin, so a taller text
    // needs the buttons moved down.
    setGeometryTwips(Label1, textLeft, frameTop + frameHeight + 90, textWidth, 480);

    cmdLineUp = makeCaptionButton(QStringLiteral("Line Up"), 0, this);
    cmdLineUp->setObjectName(QStringLiteral("cmdLineUp"));
    setGeometryTwips(cmdLineUp, formWidth - 2 * buttonWidth - 420, buttonTop, buttonWidth, buttonHeight);
    cmdReturn = makeCaptionButton(QStringLiteral("Return"), 0, this);
    cmdReturn->setObjectName(QStringLiteral("cmdReturn"));
    setGeometryTwips(cmdReturn, formWidth - buttonWidth - 240, buttonTop, buttonWidth, buttonHeight);
    connect(cmdLineUp, &QPushButton::clicked, this, &frmLineUpNotes::cmdLineUp_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmLineUpNotes::cmdReturn_Click);

    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));
    m_okPressed = false;
    helpTopic = lineUpHelpTopic;
    setHelpTopicOnActivation(this, [] { helpTopic = lineUpHelpTopic; });

    // The choices are set once, as the dialog opens: a visit to help or a
    // message box leaves the user's choice as it was.
    int recommended = 1;
    // In beat mode the captions built above stand and index 1, "1/4 beat", is recommended. In time
    // mode the captions, their example and the recommendation are all replaced.
    if (!m_beatMode) {
        lblHdg[2]->setText(QStringLiteral("0.1 sec, 0.2 sec, etc."));
        const LineUpChoices choices = lineUpTimeChoices(lineUpSecs);
        for (size_t i = 0; i < 4; ++i)
            optAccuracy[i]->setText(gap + choices.spacings[i] + QStringLiteral(" sec"));
        recommended = choices.recommended;
    }
    const QRadioButton *chosen = optAccuracy[static_cast<size_t>(recommended)];
    // The option's position is relative to the frame and the label's to the window, hence the
    // frame's own offset is added.
    lblRecommended->move(fraAccuracy->x() + fraAccuracy->width() + twipsToPixelsX(120),
                         fraAccuracy->y() + chosen->y() + twipsToPixelsY(30));
    chooseOption(recommended);

    centreForm(this);
    readKeysFirst();
}

frmLineUpNotes::~frmLineUpNotes() = default;

// setChecked does not emit clicked, so the index has to be stored by a direct call.
void frmLineUpNotes::chooseOption(int index)
{
    optAccuracy[static_cast<size_t>(index)]->setChecked(true);
    optAccuracy_Click(index);
}

void frmLineUpNotes::optAccuracy_Click(int index)
{
    accuracyChosen = static_cast<int16_t>(index);
}

void frmLineUpNotes::cmdLineUp_Click()
{
    // Always a valid index, since the constructor chooses an option before the dialog can be used.
    const auto i = static_cast<size_t>(accuracyChosen);
    if (m_beatMode) {
        lineUpDivisions = beatDivisions[i];
        lineUpSecs = -1;
    } else {
        lineUpDivisions = -1;
        // The interval is read back from the option's caption, so the caption must keep its number
        // first after the leading blanks: "0.2 sec" is to give 0.2.
        lineUpSecs = static_cast<float>(leadingNumber(optAccuracy[i]->text().trimmed()));
    }
    // Must come before accept, which calls done, where this flag decides whether the answer
    // survives.
    m_okPressed = true;
    accept();
}

void frmLineUpNotes::cmdReturn_Click()
{
    reject();
}

void frmLineUpNotes::done(int result)
{
    // However the dialog goes, without Line Up nothing is to be lined up.
    if (!m_okPressed) {
        lineUpDivisions = -1;
        lineUpSecs = -1;
    }
    QDialog::done(result);
}

bool frmLineUpNotes::handleKey(QKeyEvent *event)
{
    // Leaves Ctrl and Alt combinations alone; Shift with a letter still counts as the letter.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    for (size_t i = 0; i < 4; ++i) {
        if (key == optionKeys[i]) {
            chooseOption(static_cast<int>(i));
            return true;
        }
    }
    switch (key) {
    case Qt::Key_L:
        // The key is reported as handled whether or not the button could be pressed.
        pressIfActionable(cmdLineUp);
        return true;
    case Qt::Key_R:
    case Qt::Key_Escape:
        pressIfActionable(cmdReturn);
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
