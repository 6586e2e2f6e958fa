/*
 * Sets up the on-screen piano keyboard in three pages, with a five-key preview beside them. Size
 * and octave clicks write straight into the shared keySize and numberOfOctaves, while the tick
 * boxes hold their state until Finish. Changes to size, octaves or ticks go through
 * showAssocControls, which first drops choices that no longer fit and then has showPreview lay out
 * the keys. cmdFinish_Click copies the rest into the shared settings and saves them; done() puts
 * the two live values back when Finish was not used. Key events inside the preview reach both the
 * dialog's shortcuts and previewKey through eventFilter.
 */
#include "setup/frm_keyboard_setup.h"

#include "core/keyboard_choices.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/user_settings.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "platform/settings_writers.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kanolu
{

namespace
{

// Indexed by m_page, which runs from 1 to 3; the first entry only fills slot 0.
constexpr std::array<int16_t, 4> pageTopics{0, 620, 621, 622};
constexpr double pageLeft = 180, pageTop = 690, pageWidth = 6000, pageHeight = 4500;
constexpr double previewLeft = 6360, previewWidth = 3780;
constexpr double formWidth = 10320, formHeight = 6120;
constexpr double keysLeft = 120, keysTop = 1020;
constexpr int16_t firstPreviewKey = 19;
// The PC keys that play keys 19 to 23 on the main keyboard.
const std::array<QChar, 5> previewLetters{u'Q', u'2', u'W', u'3', u'E'};

QLabel *makeText(QWidget *parent, const char *name, const QString &text, double left, double top,
                 double width, double height)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(l, left, top, width, height);
    return l;
}

QGroupBox *makePage(QWidget *parent, const char *name, const QString &caption)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    setGeometryTwips(f, pageLeft, pageTop, pageWidth, pageHeight);
    return f;
}

void placeTwips(QWidget *w, double left, double top, double width, double height)
{
    setGeometryTwips(w, left, top, width, height);
}

} // namespace

frmKeyboardSetup::PreviewKey::PreviewKey(frmKeyboardSetup *owner, QWidget *parent)
    : QWidget(parent), m_owner(owner)
{
    setFocusPolicy(Qt::ClickFocus);
}

void frmKeyboardSetup::PreviewKey::setValue(int v)
{
    m_value = v;
    update();
}

void frmKeyboardSetup::PreviewKey::setCaption(const QString &c)
{
    m_caption = c;
    update();
}

void frmKeyboardSetup::PreviewKey::setColours(const QColor &back, const QColor &fore)
{
    m_back = back;
    m_fore = fore;
    update();
}

// Pressed and released differ only in the face: a nonzero value gives light grey on a white key
// and dark grey on a black one, while zero gives the key's own colour. White is told by comparing
// m_back, so setColours must be given plain Qt::white for a white key.
void frmKeyboardSetup::PreviewKey::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool white = m_back == QColor(Qt::white);
    const QColor face = m_value ? (white ? QColor(200, 200, 200) : QColor(90, 90, 90)) : m_back;
    p.fillRect(rect(), face);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Trimming takes off the returns that showPreview puts before the letter: four returns and Q
    // are drawn as Q.
    const QString letter = m_caption.trimmed();
    if (!letter.isEmpty()) {
        p.setPen(m_fore);
        p.setFont(font());
        p.drawText(rect().adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom, letter);
    }
}

// Qt sends the release to the widget that got the press, even if the mouse has moved off it, so
// the value 1 set here is matched by the 0 set on release. The focus is handed on to focusKey,
// whose key events eventFilter also reads.
void frmKeyboardSetup::PreviewKey::mousePressEvent(QMouseEvent *)
{
    setValue(1);
    m_owner->focusKey->setFocus();
}

void frmKeyboardSetup::PreviewKey::mouseReleaseEvent(QMouseEvent *)
{
    setFocus();
    setValue(0);
    m_owner->focusKey->setFocus();
}

frmKeyboardSetup::frmKeyboardSetup(QWidget *parent)
    : SetupDialog(parent, "frmKeyboardSetup", QStringLiteral("Screen Keyboard Setup"))
{
    // Taken before the limits below change the shared values, so that cancelling brings back even
    // a stored value that was out of range.
    keySizeBefore = keySize;
    octavesBefore = numberOfOctaves;

    lblHdg = makeText(this, "lblHdg", QString(), pageLeft, 150, formWidth - 2 * pageLeft, 450);
    lblHdg->setFont(programFont(9.75, true));

    // Page 1.
    fraHideShow = makePage(this, "fraHideShow", QStringLiteral("Hide or Show Keyboard?"));
    optHideKeyboard =
        addBoxedOption(fraHideShow, "optHideKeyboard", QStringLiteral("     ide Screen Keyboard"),
                       QStringLiteral("H"), [this] { choose(optHideKeyboard); });
    placeTwips(optHideKeyboard, 360, 900, 4500, 330);
    optShowKeyboard =
        addBoxedOption(fraHideShow, "optShowKeyboard", QStringLiteral("     how Screen Keyboard"),
                       QStringLiteral("S"), [this] { choose(optShowKeyboard); });
    placeTwips(optShowKeyboard, 360, 1500, 4500, 330);

    // Page 2.
    fraKeyboardShortcuts = makePage(this, "fraKeyboardShortcuts", QStringLiteral("Keyboard Shortcuts"));
    makeText(
        fraKeyboardShortcuts, "lblShortcuts",
        QStringLiteral("You can use your computer keyboard to play notes. The keys you need to press can be "
                       "shown on the screen - click here if you would like this:"),
        180, 300, 5640, 720);
    chkShowKeyboardShortcuts =
        addBoxedTick(fraKeyboardShortcuts, "chkShowKeyboardShortcuts",
                     QStringLiteral("     eys shown on screen (Q, W, E, etc.)"), QStringLiteral("K"),
                     [this] { toggle(chkShowKeyboardShortcuts); });
    placeTwips(chkShowKeyboardShortcuts, 360, 1050, 5400, 330);
    // Takes turns with fraMoreKeyboardOpts: chkExtras sits inside this frame, so ticking it takes
    // the tick box itself off the page and puts the further options in its place.
    fraExpUser = new QFrame(fraKeyboardShortcuts);
    fraExpUser->setObjectName(QStringLiteral("fraExpUser"));
    placeTwips(fraExpUser, 120, 1560, 5760, 1260);
    lblExpUser = makeText(fraExpUser, "lblExpUser", QStringLiteral("If you are an experienced user of the"),
                          60, 0, 5640, 780);
    chkExtras = addBoxedTick(fraExpUser, "chkExtras", QStringLiteral("     ore Keyboard Options"),
                             QStringLiteral("M"), [this] { toggle(chkExtras); });
    placeTwips(chkExtras, 240, 840, 4000, 330);
    fraMoreKeyboardOpts = new QFrame(fraKeyboardShortcuts);
    fraMoreKeyboardOpts->setObjectName(QStringLiteral("fraMoreKeyboardOpts"));
    placeTwips(fraMoreKeyboardOpts, 120, 1560 + 1260 + 15, 5760, 1560);
    makeText(fraMoreKeyboardOpts, "lblMoreOpts",
             QStringLiteral("What else would you like to see on the screen keyboard?"), 60, 0, 5640, 300);
    chkShowWhiteNoteValues = addBoxedTick(fraMoreKeyboardOpts, "chkShowWhiteNoteValues",
                                          QStringLiteral("     hite Note Values (A, B, C, etc)"),
                                          QStringLiteral("W"), [this] { toggle(chkShowWhiteNoteValues); });
    placeTwips(chkShowWhiteNoteValues, 240, 360, 5400, 330);
    chkShowBlackNoteValues = addBoxedTick(fraMoreKeyboardOpts, "chkShowBlackNoteValues",
                                          QStringLiteral("     harp/Flat (Black) Note Values (A#, Bb etc)"),
                                          QStringLiteral("S"), [this] { toggle(chkShowBlackNoteValues); });
    placeTwips(chkShowBlackNoteValues, 600, 720, 5040, 330);
    chkOctaveChange =
        addBoxedTick(fraMoreKeyboardOpts, "chkOctaveChange", QStringLiteral("     ctave Change Captions"),
                     QStringLiteral("O"), [this] { toggle(chkOctaveChange); });
    placeTwips(chkOctaveChange, 240, 1080, 5400, 330);

    // Page 3.
    fraKeyDetails = makePage(this, "fraKeyDetails", QStringLiteral("Key Size and Number"));
    makeText(fraKeyDetails, "lblKeySize", QStringLiteral("What size keys would you like?"), 180, 300, 5640,
             300);
    const std::array<const char *, 3> sizeCaptions{"     mall", "     edium", "     arge"};
    const std::array<const char *, 3> sizeLetters{"S", "M", "L"};
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "optKeySize" + QByteArray::number(i);
        optKeySize[static_cast<size_t>(i)] = addBoxedOption(
            fraKeyDetails, name.constData(), QLatin1String(sizeCaptions[static_cast<size_t>(i)]),
            QLatin1String(sizeLetters[static_cast<size_t>(i)]),
            [this, i] { choose(optKeySize[static_cast<size_t>(i)]); });
        placeTwips(optKeySize[static_cast<size_t>(i)], 360 + 1800 * i, 660, 1620, 330);
    }
    // A frame of its own keeps the octave buttons apart from the size buttons: radio buttons under
    // one parent exclude each other, so choosing 49 keys would otherwise clear the size.
    fraNoOfKeys = new QFrame(fraKeyDetails);
    fraNoOfKeys->setObjectName(QStringLiteral("fraNoOfKeys"));
    placeTwips(fraNoOfKeys, 120, 1260, 5760, 2400);
    makeText(fraNoOfKeys, "lblNoOfKeys", QStringLiteral("How many keys would you like?"), 60, 0, 5640, 300);
    // 13, 25, 37, 49, 61 and 73 keys: the first digit is the boxed letter.
    for (int i = 1; i <= 6; ++i) {
        // Each octave adds twelve keys, and one more closes the row: i = 5 gives 61, shown as a
        // boxed 6 followed by 1. optOctave is indexed by the octave count, so slots 1 to 6 are the
        // ones in use.
        const int keys = 12 * i + 1;
        const QByteArray name = "optOctave" + QByteArray::number(i);
        auto *option = addBoxedOption(
            fraNoOfKeys, name.constData(), QStringLiteral("    ") + QString::number(keys % 10),
            QString::number(keys / 10), [this, i] { choose(optOctave[static_cast<size_t>(i)]); });
        optOctave[static_cast<size_t>(i)] = option;
        placeTwips(option, i <= 3 ? 240 : 2400, 420 + 480 * ((i - 1) % 3), 1500, 330);
    }

    // The preview.
    fraPreview = new QGroupBox(QStringLiteral("Preview:"), this);
    fraPreview->setObjectName(QStringLiteral("fraPreview"));
    placeTwips(fraPreview, previewLeft, pageTop, previewWidth, pageHeight);
    fraOctaveChange = new QFrame(fraPreview);
    fraOctaveChange->setObjectName(QStringLiteral("fraOctaveChange"));
    placeTwips(fraOctaveChange, 120, 300, previewWidth - 240, 600);
    makeText(fraOctaveChange, "lblOctaveChange2", QStringLiteral("Use -/+ keys for octave down/up"), 0, 0,
             previewWidth - 240, 285);
    makeText(fraOctaveChange, "lblOctaveChange0", QStringLiteral("(pitch now:"), 0, 300, 1000, 285);
    makeText(fraOctaveChange, "lblOctaveChange1", QStringLiteral("normal)"), 1020, 300, 2000, 285);
    fraKeys = new QFrame(fraPreview);
    fraKeys->setObjectName(QStringLiteral("fraKeys"));
    placeTwips(fraKeys, keysLeft, keysTop, 1575, 2100);
    // Takes the focus for the whole preview, so that no piano key has to keep it. Made before the
    // piano keys, it lies beneath them in the stacking order.
    auto *focusTaker = new QWidget(fraKeys);
    focusTaker->setObjectName(QStringLiteral("key255"));
    focusTaker->setFocusPolicy(Qt::ClickFocus);
    focusTaker->setAutoFillBackground(true);
    focusTaker->setPalette(QPalette(Qt::white));
    placeTwips(focusTaker, 0, 0, 200, 210);
    focusKey = focusTaker;
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = new PreviewKey(this, fraKeys);
        key[i]->setObjectName(QStringLiteral("key%1").arg(firstPreviewKey + static_cast<int>(i)));
    }
    fraNoteValues = new QFrame(fraPreview);
    fraNoteValues->setObjectName(QStringLiteral("fraNoteValues"));
    fraNoteValues->setAutoFillBackground(true);
    fraNoteValues->setPalette(QPalette(Qt::white));
    for (size_t i = 0; i < lblNoteValue.size(); ++i) {
        lblNoteValue[i] = new QLabel(fraNoteValues);
        lblNoteValue[i]->setObjectName(
            QStringLiteral("lblNoteValue%1").arg(firstPreviewKey + static_cast<int>(i)));
        lblNoteValue[i]->setAlignment(Qt::AlignCenter);
        lblNoteValue[i]->setFont(programFont(9.75, true));
    }

    pages = {fraHideShow, fraKeyboardShortcuts, fraKeyDetails};
    addPageButtons(pageTop + pageHeight + 210, formWidth - pageLeft);
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));

    // The handlers hang on clicked, which setChecked does not send, so the stored choices can be
    // set further down without running them half way through building.
    connect(optShowKeyboard, &QRadioButton::clicked, this, [this] {
        setPageControls();
        showPreview();
    });
    connect(optHideKeyboard, &QRadioButton::clicked, this, [this] { setPageControls(); });
    // Even a change of caption goes through showAssocControls, because labels on the keys can
    // change how many octaves fit and whether small keys are offered.
    for (QCheckBox *box :
         {chkShowKeyboardShortcuts, chkShowWhiteNoteValues, chkShowBlackNoteValues, chkOctaveChange})
        connect(box, &QCheckBox::clicked, this, [this] { showAssocControls(); });
    connect(chkExtras, &QCheckBox::clicked, this, [this] {
        setExpUserDets();
        showAssocControls();
    });
    for (int i = 0; i < 3; ++i)
        connect(optKeySize[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { optKeySize_Click(i); });
    for (int i = 1; i <= 6; ++i)
        connect(optOctave[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { optOctave_Click(i); });

    lblExpUser->setText(lblExpUser->text() + QStringLiteral(" '") + QStringLiteral("Kanolu") +
                        QStringLiteral("' program, please click here for some more advanced options:"));
    // Stored values outside what can be chosen come in at the
    // nearest choice; the limits below apply them.
    const int16_t size = static_cast<int16_t>(std::clamp<int>(keySize, 0, 2));
    if (showKeyboard) {
        optShowKeyboard->setChecked(true);
        chkShowKeyboardShortcuts->setChecked(showKeyboardShortcuts);
        chkShowWhiteNoteValues->setChecked(showWhiteNoteValues);
        // Black-note names count only together with white-note names; showPreview and
        // cmdFinish_Click apply the same rule.
        chkShowBlackNoteValues->setChecked(showWhiteNoteValues && showBlackNoteValues);
        chkOctaveChange->setChecked(showOctaveChange);
        // Opens the further options from the start when one of them is in force, so that a stored
        // setting is not hidden from the user. Black-note names need no test of their own, as they
        // depend on the white ones.
        chkExtras->setChecked(showWhiteNoteValues || showOctaveChange);
    } else {
        optHideKeyboard->setChecked(true);
    }
    optKeySize[static_cast<size_t>(size)]->setChecked(true);
    keySize = size;
    // A stored 9 becomes 6 and a stored 0 becomes 1, so the index below stays among the buttons
    // that were made. The limited value goes back into numberOfOctaves because showPreview reads
    // it from there.
    const int16_t octaves = static_cast<int16_t>(std::clamp<int>(numberOfOctaves, 1, 6));
    optOctave[static_cast<size_t>(octaves)]->setChecked(true);
    numberOfOctaves = octaves;
    setExpUserDets();

    m_page = 1;
    setPageControls();
    showAssocControls();
    finishBuilding();
}

// Maps the first digit of a key count to its button. 1 to 4 match the octave count, but 61 and 73
// keys are five and six octaves, so 6 gives optOctave[5] and 7 gives optOctave[6]. No count starts
// with 5, which yields null.
QRadioButton *frmKeyboardSetup::octaveOption(int digit) const
{
    switch (digit) {
    case 1:
        return optOctave[1];
    case 2:
        return optOctave[2];
    case 3:
        return optOctave[3];
    case 4:
        return optOctave[4];
    case 6:
        return optOctave[5];
    case 7:
        return optOctave[6];
    default:
        return nullptr;
    }
}

// Shows the current page and decides between Next and Finish. Hiding the keyboard leaves nothing
// further to set, so page 1 then offers Finish at once and hides the preview; page 3 is the last
// and offers Finish too. The preview's visibility is set on page 1 alone and carries over to the
// other pages.
void frmKeyboardSetup::setPageControls()
{
    if (m_page < 1 || m_page > 3)
        return;
    showPage(m_page);
    setTopic(pageTopics[static_cast<size_t>(m_page)]);
    lblHdg->setText(m_page == 1
                        ? QStringLiteral("A piano keyboard can be shown on the screen, which you can use to "
                                         "play music.")
                        : QStringLiteral("Keyboard Settings:"));
    bool next = true;
    if (m_page == 1) {
        next = optShowKeyboard->isChecked();
        fraPreview->setVisible(next);
    } else if (m_page == 2) {
        setExpUserDets();
    } else {
        next = false;
    }
    cmdNext->setVisible(next);
    cmdFinish->setVisible(!next);
    (next ? cmdNext : cmdFinish)->setFocus();
}

void frmKeyboardSetup::changeEvent(QEvent *event)
{
    SetupDialog::changeEvent(event);
    // Back from help or a message box, Enter goes on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && cmdNext) {
        if (cmdNext->isVisible())
            cmdNext->setFocus();
        else if (cmdFinish->isVisible())
            cmdFinish->setFocus();
    }
}

void frmKeyboardSetup::setExpUserDets()
{
    if (chkExtras->isChecked()) {
        fraExpUser->hide();
        fraMoreKeyboardOpts->move(fraMoreKeyboardOpts->x(), fraExpUser->y());
        fraMoreKeyboardOpts->show();
    } else {
        fraExpUser->show();
        fraMoreKeyboardOpts->move(fraMoreKeyboardOpts->x(),
                                  fraExpUser->y() + fraExpUser->height() + twipsToPixelsY(15));
        fraMoreKeyboardOpts->hide();
    }
}

// Works out how many octaves fit the choices as they stand on the buttons. The size is taken as 1
// when neither small nor large is checked. Black-note names are left out of labels because they
// show only with white-note names. showAssocControls works out labels in the same way, and the two
// must stay alike.
int16_t frmKeyboardSetup::MaxOctaves() const
{
    const int16_t size = optKeySize[0]->isChecked() ? 0 : (optKeySize[2]->isChecked() ? 2 : 1);
    const bool labels = chkShowKeyboardShortcuts->isChecked() || chkShowWhiteNoteValues->isChecked();
    return maxOctaves(size, labels, maxKeyboardWidth, minKeyWidths);
}

void frmKeyboardSetup::optKeySize_Click(int size)
{
    keySize = static_cast<int16_t>(size);
    showAssocControls();
}

void frmKeyboardSetup::optOctave_Click(int octaves)
{
    numberOfOctaves = static_cast<int16_t>(octaves);
    showAssocControls();
}

// The order matters: the size is settled first because MaxOctaves reads it, then the octaves are
// limited to what fits, and the preview is laid out last from the choices that remain.
void frmKeyboardSetup::showAssocControls()
{
    const bool labels = chkShowKeyboardShortcuts->isChecked() || chkShowWhiteNoteValues->isChecked();
    if (smallKeysOffered(labels, screenWidthTwips())) {
        optKeySize[0]->show();
    } else {
        // A small size that is no longer offered is swapped for medium before its button is
        // hidden, so that no hidden button stays chosen.
        if (optKeySize[0]->isChecked())
            choose(optKeySize[1]);
        optKeySize[0]->hide();
    }
    chkShowBlackNoteValues->setVisible(chkShowWhiteNoteValues->isChecked());
    const int16_t most = MaxOctaves();
    // Looks for a chosen count above the limit. With most at 4 and 73 keys chosen, i = 5 is not
    // checked, i = 6 is, and optOctave[4] with 49 keys is chosen instead. The index relies on most
    // being at least 1.
    for (int i = most + 1; i <= 6; ++i) {
        if (optOctave[static_cast<size_t>(i)]->isChecked()) {
            choose(optOctave[static_cast<size_t>(most)]);
            break;
        }
    }
    for (int i = 1; i <= 6; ++i)
        optOctave[static_cast<size_t>(i)]->setVisible(i <= most);
    showPreview();
}

void frmKeyboardSetup::showPreview()
{
    // The preview is laid out as the main keyboard lays out these keys.
    KeyboardOptions options;
    options.numberOfOctaves = numberOfOctaves;
    options.keySize = keySize;
    options.showKeyboardShortcuts = chkShowKeyboardShortcuts->isChecked();
    options.showWhiteNoteValues = chkShowWhiteNoteValues->isChecked();
    options.showBlackNoteValues = chkShowWhiteNoteValues->isChecked() && chkShowBlackNoteValues->isChecked();
    options.showOctaveChange = chkOctaveChange->isChecked();
    options.maxKeyboardWidth = maxKeyboardWidth;
    options.startKeyWidths = startKeyWidths;
    options.minKeyWidths = minKeyWidths;
    const KeyboardLayout layout = layoutKeyboard(options, KeyboardFrameMetrics{});

    // Layout positions are those of the full keyboard; taking off the left edge of key 19 makes
    // the preview start at 0. If that key stood at 2000 and key 20 at 2200, key 20 would be placed
    // at 200.
    const double origin = layout.keys[firstPreviewKey].left;
    QFont keyFont = programFont(layout.fontPoints);
    for (size_t i = 0; i < key.size(); ++i) {
        const KeyPlace &place = layout.keys[firstPreviewKey + i];
        PreviewKey *k = key[i];
        setGeometryTwips(k, place.left - origin, 0, place.width, place.height);
        k->setColours(place.black ? Qt::black : Qt::white, place.black ? Qt::white : Qt::black);
        k->setFont(keyFont);
        k->setCaption(options.showKeyboardShortcuts ? QStringLiteral("\r\r\r\r") + previewLetters[i]
                                                    : QString());
        k->show();
    }
    // White keys first, the black ones in front of them.
    for (size_t i : {size_t(1), size_t(3)})
        key[i]->raise();
    const double keysWidth = layout.keys[firstPreviewKey + 4].left - origin + layout.whiteKeyWidth;
    placeTwips(fraKeys, keysLeft, keysTop, keysWidth, layout.keysHeight);

    fraNoteValues->setVisible(layout.noteValuesVisible);
    if (layout.noteValuesVisible) {
        for (size_t i = 0; i < lblNoteValue.size(); ++i) {
            const NoteNamePlace &name = layout.names[firstPreviewKey + i];
            QLabel *label = lblNoteValue[i];
            label->setVisible(name.visible);
            if (!name.visible) {
                label->clear();
                continue;
            }
            label->setText(QString(name.caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            setGeometryTwips(label, name.left - origin, name.top, name.width, name.height);
            // White names need no background of their own, as fraNoteValues behind them is white
            // already; black ones fill theirs and are raised above the white ones.
            label->setAutoFillBackground(name.black);
            QPalette p = label->palette();
            p.setColor(QPalette::Window, name.black ? Qt::black : Qt::white);
            p.setColor(QPalette::WindowText, name.black ? Qt::white : Qt::black);
            label->setPalette(p);
            if (name.black)
                label->raise();
            else
                label->lower();
        }
        placeTwips(fraNoteValues, keysLeft, keysTop + layout.keysHeight + 45, keysWidth,
                   layout.noteValuesHeight);
    }
    fraOctaveChange->setVisible(layout.octaveChangeVisible);
}

// True tells the caller that the key belongs to the preview, false that it lies outside keys 19 to
// 23. W plays key 21, so it sets key[21 - 19], the third one.
bool frmKeyboardSetup::previewKey(QKeyEvent *event, bool down)
{
    const int16_t k = semitoneForKeyEvent(event->text(), event->key());
    if (k < firstPreviewKey || k > firstPreviewKey + 4)
        return false;
    // Holding a key down sends repeats, which are used up without touching the preview key, so it
    // stays down until the real release.
    if (event->isAutoRepeat())
        return true;
    key[static_cast<size_t>(k - firstPreviewKey)]->setValue(down ? 1 : 0);
    focusKey->setFocus();
    return true;
}

// Acts only on key events aimed at the preview; fraKeys is tested because events can come before
// it is made. An object that is not a widget casts to null, for which isAncestorOf gives false.
bool frmKeyboardSetup::eventFilter(QObject *watched, QEvent *event)
{
    const bool inPreview =
        watched == focusKey || (fraKeys && fraKeys->isAncestorOf(qobject_cast<QWidget *>(watched)));
    if (inPreview && isVisible() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const bool down = event->type() == QEvent::KeyPress;
        // The dialog's own keys are read first and not swallowed: W, 2 and
        // 3 also do what they do in the dialog.
        QPointer<frmKeyboardSetup> self(this);
        bool used = false;
        // Releases and repeats are kept from the shortcuts, so holding W on page 2 toggles the
        // white-note names once.
        if (down && !keyEvent->isAutoRepeat())
            used = handleKey(keyEvent);
        // A shortcut can close the dialog, and that may lead to its deletion; self is then null
        // and no member may be touched any more.
        if (!self)
            return true;
        // previewKey stands first so that it runs even when the dialog has used the key. Turned
        // round, the || would skip it, and W could toggle its tick box without pressing the
        // preview key.
        return previewKey(keyEvent, down) || used;
    }
    return SetupDialog::eventFilter(watched, event);
}

// The same letter serves different pages: S shows the keyboard on page 1, toggles the black-note
// names on page 2 and picks small keys on page 3. Letters without a page test leave it to
// actIfActionable whether their control can be used.
bool frmKeyboardSetup::handleKey(QKeyEvent *event)
{
    if (!isPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_H:
        return actIfActionable(optHideKeyboard, [this] { choose(optHideKeyboard); });
    case Qt::Key_S:
        if (m_page == 1)
            return actIfActionable(optShowKeyboard, [this] { choose(optShowKeyboard); });
        if (m_page == 2)
            return actIfActionable(chkShowBlackNoteValues, [this] { toggle(chkShowBlackNoteValues); });
        return actIfActionable(optKeySize[0], [this] { choose(optKeySize[0]); });
    case Qt::Key_K:
        return actIfActionable(chkShowKeyboardShortcuts, [this] { toggle(chkShowKeyboardShortcuts); });
    case Qt::Key_M:
        if (m_page == 2)
            return actIfActionable(chkExtras, [this] { toggle(chkExtras); });
        return actIfActionable(optKeySize[1], [this] { choose(optKeySize[1]); });
    case Qt::Key_W:
        return actIfActionable(chkShowWhiteNoteValues, [this] { toggle(chkShowWhiteNoteValues); });
    case Qt::Key_O:
    case Qt::Key_0:
        return actIfActionable(chkOctaveChange, [this] { toggle(chkOctaveChange); });
    case Qt::Key_L:
        return actIfActionable(optKeySize[2], [this] { choose(optKeySize[2]); });
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_7:
        // Key_6 less Key_0 is 6, which stands for 61 keys. There is no case for 5, so that key
        // goes to the base class.
        if (QRadioButton *option = octaveOption(event->key() - Qt::Key_0))
            return actIfActionable(option, [option] { choose(option); });
        return true;
    default:
        return SetupDialog::handleKey(event);
    }
}

// Size and octaves are in the shared values already, so the first branch copies only the tick
// boxes. The second turns the options off and sets medium keys and three octaves, whatever was
// clicked before the keyboard was hidden.
void frmKeyboardSetup::cmdFinish_Click()
{
    if (optShowKeyboard->isChecked()) {
        showKeyboard = true;
        showKeyboardShortcuts = chkShowKeyboardShortcuts->isChecked();
        showWhiteNoteValues = chkShowWhiteNoteValues->isChecked();
        showBlackNoteValues = showWhiteNoteValues && chkShowBlackNoteValues->isChecked();
        showOctaveChange = chkOctaveChange->isChecked();
    } else {
        showKeyboard = false;
        showKeyboardShortcuts = false;
        showWhiteNoteValues = false;
        showBlackNoteValues = false;
        showOctaveChange = false;
        keySize = 1;
        numberOfOctaves = 3;
    }
    // Must be set before accept(), which ends in done(); otherwise the chosen size and octaves
    // would be put back. It is set before the save as well, so a failed save does not undo the
    // choices.
    m_finished = true;
    if (!saveKeyboardSettings(userSettingsSection()))
        myMsgBox(
            QStringLiteral("Unable to save the Screen Keyboard settings. They are used until the program "
                           "ends."),
            msgOKOnly, QLatin1String(programTitle), settingsFilePath());
    accept();
}

void frmKeyboardSetup::done(int result)
{
    if (!m_finished) {
        // Tried out only: the keyboard keeps what was in force.
        keySize = keySizeBefore;
        numberOfOctaves = octavesBefore;
    }
    SetupDialog::done(result);
}

} // namespace kanolu
