// The Keyboard section of the main window: the on-screen piano keys, built
// to fit the screen from the user's keyboard options, and playing them from
// the PC keyboard and the mouse.
#include "core/builtin_tables.h"
#include "core/live_notes.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "main_window/keyboard_keys.h"
#include "platform/display.h"
#include "ui/window_support.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <map>

namespace kanolu
{

namespace
{

// What a PC key does here: plays key 0..36, or moves the octave.
struct PcKeyMeaning {
    int16_t semitone = -1;
    int16_t octaveStep = 0;
    bool any() const { return semitone >= 0 || octaveStep != 0; }
};

PcKeyMeaning meaningOf(const QKeyEvent &event)
{
    PcKeyMeaning m;
    m.octaveStep = octaveStepForKeyEvent(event.text(), event.key());
    if (m.octaveStep == 0)
        m.semitone =
            semitoneForKeyEvent(event.text(), event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    return m;
}

// The physical key: its scan code, or, where the system gives none, what
// it plays.
uint32_t physicalKey(const QKeyEvent &event, const PcKeyMeaning &m)
{
    if (event.nativeScanCode() != 0)
        return event.nativeScanCode();
    return 0x80000000u | uint32_t(m.octaveStep != 0 ? 100 + m.octaveStep : m.semitone);
}

// When the key was pressed or let go, where the window system names its
// keys: X11's repeats come in pairs of one moment. Events without a scan
// code (made by code) may share a moment without being repeats.
uint64_t keyMoment(const QKeyEvent &event)
{
    return event.nativeScanCode() != 0 ? event.timestamp() : 0;
}

// How long a release of a key from the window system waits for the press
// that would make it half of a repeat (X11 sends both at once, but they
// may be read apart).
constexpr int repeatPairWaitMs = 25;

} // namespace

struct frmMain::KeyboardNotes {
    StartedNotes started;
    // Physical keys down on the keyboard, and what each press did.
    HeldKeys held;
    std::map<uint32_t, PcKeyMeaning> pressed;
    // Releases that wait to see whether a repeat's press follows.
    struct Waiting {
        PcKeyMeaning meaning;
        uint64_t serial = 0;
    };
    std::map<uint32_t, Waiting> waiting;
    uint64_t nextSerial = 1;
};

namespace
{

constexpr int16_t focusKeyIndex = 255;

const QString octaveLineText = QStringLiteral("Use          for octave down/up");
const QString pitchNowText = QStringLiteral("(pitch now:");

// Only a key the keyboard shows takes the focus. A recording that ends
// while the mouse holds a key puts a text in the keyboard's place; the
// key's late release must leave the focus where the stop put it, or the
// next letter would sound on keys no one sees instead of running its
// command.
void focusKeyIfShown(QWidget *key)
{
    if (shown(key))
        key->setFocus();
}

// Pixels of a span given in twips, so that neighbouring keys meet exactly
// whatever the screen's DPI.
QRect pixelRect(double left, double top, double width, double height)
{
    const int x = twipsToPixelsX(left);
    const int y = twipsToPixelsY(top);
    return {x, y, twipsToPixelsX(left + width) - x, twipsToPixelsY(top + height) - y};
}

void paintFrame(QWidget *w, const QColor &back, const QColor &fore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// ---- The keys ----

frmMain::PianoKey::PianoKey(frmMain *owner, int16_t index, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_index(index)
{
    setObjectName(QStringLiteral("key%1").arg(index));
    setFocusPolicy(index == focusKeyIndex ? Qt::StrongFocus : Qt::ClickFocus);
}

void frmMain::PianoKey::setValue(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    update();
}

void frmMain::PianoKey::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void frmMain::PianoKey::setColours(const QColor &back, const QColor &fore)
{
    m_back = back;
    m_fore = fore;
    update();
}

void frmMain::PianoKey::paintEvent(QPaintEvent *)
{
    if (m_index == focusKeyIndex)
        return;
    QPainter p(this);
    const bool dark = m_back.lightness() < 128;
    QColor face = m_back;
    if (m_value == 1)
        face = dark ? QColor(96, 96, 96) : QColor(192, 192, 192);
    p.fillRect(rect(), face);
    // A pressed key is sunk: its shadow moves to the top and left.
    const QColor light = dark ? QColor(128, 128, 128) : Qt::white;
    const QColor shadow = dark ? Qt::black : QColor(128, 128, 128);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(m_value == 1 ? shadow : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(m_value == 1 ? light : shadow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(Qt::black);
    p.drawRect(r);

    // Only the last line of the caption carries text: the line breaks
    // before it push the letter to the bottom of the key.
    const QString text = m_caption.section(u'\r', -1);
    if (!text.isEmpty()) {
        p.setPen(m_fore);
        p.setFont(font());
        const int margin = std::max(2, height() / 20);
        p.drawText(rect().adjusted(0, 0, 0, -margin), Qt::AlignHCenter | Qt::AlignBottom, text);
    }
}

void frmMain::PianoKey::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_owner && m_index != focusKeyIndex)
        m_owner->key_MouseDown(m_index);
}

void frmMain::PianoKey::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_owner && m_index != focusKeyIndex)
        m_owner->key_MouseUp(m_index);
}

void frmMain::PianoKey::keyPressEvent(QKeyEvent *event)
{
    QPointer<PianoKey> self(this);
    if (m_owner && m_owner->key_KeyDown(m_index, event)) {
        event->accept();
        return;
    }
    if (self)
        QWidget::keyPressEvent(event);
}

void frmMain::PianoKey::keyReleaseEvent(QKeyEvent *event)
{
    QPointer<PianoKey> self(this);
    if (m_owner && m_owner->key_KeyUp(m_index, event)) {
        event->accept();
        return;
    }
    if (self)
        QWidget::keyReleaseEvent(event);
}

void frmMain::PianoKey::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_owner)
        m_owner->key_GotFocus(m_index);
}

void frmMain::PianoKey::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Where the focus goes is settled only once the change is complete. The
    // window may be closing now: it is not touched until then, and not at
    // all once this key is gone.
    QTimer::singleShot(0, this, [owner = m_owner] { owner->releaseKeysLeftBehind(); });
}

frmMain::ClickPicture::ClickPicture(std::function<void()> onClick, QWidget *parent)
    : QWidget(parent), m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
}

void frmMain::ClickPicture::click()
{
    if (m_onClick)
        m_onClick();
}

void frmMain::ClickPicture::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_down = true;
        update();
    }
}

void frmMain::ClickPicture::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_down)
        return;
    m_down = false;
    update();
    if (rect().contains(event->position().toPoint()))
        click();
}

frmMain::ArrowPicture::ArrowPicture(Direction direction, std::function<void()> onClick, QWidget *parent)
    : ClickPicture(std::move(onClick), parent), m_direction(direction)
{
}

void frmMain::ArrowPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(isDown() ? QColor(192, 192, 192) : QColor(Qt::white));
    p.drawRect(box);
    // A shaft and a head, pointing the way the rate goes.
    const double cx = box.center().x();
    const double w = box.width() * 0.32;
    const double top = box.top() + box.height() * 0.2;
    const double bottom = box.bottom() - box.height() * 0.2;
    const double headLength = (bottom - top) * 0.5;
    QPainterPath arrow;
    if (m_direction == Direction::Up) {
        arrow.moveTo(cx, top);
        arrow.lineTo(cx + w, top + headLength);
        arrow.lineTo(cx - w, top + headLength);
    } else {
        arrow.moveTo(cx, bottom);
        arrow.lineTo(cx + w, bottom - headLength);
        arrow.lineTo(cx - w, bottom - headLength);
    }
    arrow.closeSubpath();
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawPath(arrow);
    const double shaft = std::max(1.5, w * 0.35);
    if (m_direction == Direction::Up)
        p.drawRect(QRectF(cx - shaft / 2, top + headLength - 0.5, shaft, bottom - top - headLength + 0.5));
    else
        p.drawRect(QRectF(cx - shaft / 2, top, shaft, bottom - top - headLength + 0.5));
}

frmMain::KeyPicture::KeyPicture(Sign sign, std::function<void()> onClick, QWidget *parent)
    : ClickPicture(std::move(onClick), parent), m_sign(sign)
{
}

void frmMain::KeyPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A key cap as the track volumes' arrow keys are drawn: grey, rounded,
    // darker while pressed.
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(isDown() ? QColor(192, 192, 192) : QColor(236, 236, 236));
    const double corner = std::min(3.0, std::min(cap.width(), cap.height()) / 4);
    p.drawRoundedRect(cap, corner, corner);
    // The sign, upright and even, whole pixels thick so it stays sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int side = std::min(width(), height());
    const int thick = std::max(1, side / 8);
    const int arm = std::max(2, (side * 3 / 10) - thick / 2);
    const int cx = width() / 2;
    const int cy = height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(cx - arm, cy - thick / 2, 2 * arm + thick % 2, thick);
    if (m_sign == Sign::Plus)
        p.drawRect(cx - thick / 2, cy - arm, thick, 2 * arm + thick % 2);
}

// ---- Building the section ----

void frmMain::buildKeyboardSection()
{
    keyboardNotes = std::make_shared<KeyboardNotes>();

    fraKeyboardDetail = new QFrame(fraKeyboard);
    fraKeyboardDetail->setObjectName(QStringLiteral("fraKeyboardDetail"));
    setGeometryTwips(fraKeyboardDetail, 90, 240, 11625, 3300);
    fraKeyboardNoDetail = new QFrame(fraKeyboard);
    fraKeyboardNoDetail->setObjectName(QStringLiteral("fraKeyboardNoDetail"));
    setGeometryTwips(fraKeyboardNoDetail, 90, 240, 11625, 3300);
    fraKeyboardNoDetail->hide();
    lblKeyboardHidden = new QLabel(fraKeyboardNoDetail);
    lblKeyboardHidden->setObjectName(QStringLiteral("lblKeyboardHidden"));
    lblKeyboardHidden->setFont(programFont());
    lblKeyboardHidden->setWordWrap(true);
    lblKeyboardHidden->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(lblKeyboardHidden, 0, 120, 11500, 600);

    // The F4 label stands at the start of the octave line, with the keys.
    lblFKey[3]->setParent(fraKeyboardDetail);
    setGeometryTwips(lblFKey[3], 0, 60, 330, 255);

    fraKeys = new QFrame(fraKeyboardDetail);
    fraKeys->setObjectName(QStringLiteral("fraKeys"));
    setGeometryTwips(fraKeys, 0, 360, 11550, 2100);

    fraNoteValues = new QFrame(fraKeyboardDetail);
    fraNoteValues->setObjectName(QStringLiteral("fraNoteValues"));
    paintFrame(fraNoteValues, Qt::white, Qt::black);
    setGeometryTwips(fraNoteValues, 0, 2505, 11550, 255);
    fraNoteValues->hide();

    // The octave line: "Use [-] [+] for octave down/up (pitch now: normal)".
    fraOctaveChange = new QFrame(fraKeyboardDetail);
    fraOctaveChange->setObjectName(QStringLiteral("fraOctaveChange"));
    setGeometryTwips(fraOctaveChange, 1020, 60, 5445, 285);
    fraOctaveChange->hide();
    const QFont font = programFont();
    const QFontMetrics fm(font);
    const int lineHeight = twipsToPixelsY(285);
    auto addLine = [&](int i, const QString &text, int x) {
        lblOctaveChange[i] = new QLabel(text, fraOctaveChange);
        lblOctaveChange[i]->setObjectName(QStringLiteral("lblOctaveChange%1").arg(i));
        lblOctaveChange[i]->setFont(font);
        lblOctaveChange[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lblOctaveChange[i]->setGeometry(x, 0, fm.horizontalAdvance(text) + 2, lineHeight);
    };
    addLine(2, octaveLineText, 0);
    const int pitchLeft = lblOctaveChange[2]->width() + fm.horizontalAdvance(u' ');
    addLine(0, pitchNowText, pitchLeft);
    addLine(1, octaveShiftCaption(0), pitchLeft + fm.horizontalAdvance(pitchNowText + u' '));
    // The two pictures share the gap of blanks in "Use          for".
    const int gapLeft = fm.horizontalAdvance(QStringLiteral("Use "));
    const int gapRight = fm.horizontalAdvance(QStringLiteral("Use         "));
    const int pictureWidth = std::max(8, (gapRight - gapLeft - 2) / 2);
    const int pictureHeight = std::min(lineHeight - 2, fm.height());
    const int pictureTop = (lineHeight - pictureHeight) / 2;
    picOctaveChangeDown = new KeyPicture(
        KeyPicture::Sign::Minus, [this] { picOctaveChangeDown_Click(); }, fraOctaveChange);
    picOctaveChangeDown->setObjectName(QStringLiteral("picOctaveChangeDown"));
    picOctaveChangeDown->setGeometry(gapLeft, pictureTop, pictureWidth, pictureHeight);
    picOctaveChangeUp = new KeyPicture(
        KeyPicture::Sign::Plus, [this] { picOctaveChangeUp_Click(); }, fraOctaveChange);
    picOctaveChangeUp->setObjectName(QStringLiteral("picOctaveChangeUp"));
    picOctaveChangeUp->setGeometry(gapLeft + pictureWidth + 2, pictureTop, pictureWidth, pictureHeight);

    for (int16_t n = 0; n < screenKeyCount; ++n) {
        key[n] = new PianoKey(this, n, fraKeys);
        key[n]->hide();
        lblNoteValue[n] = new QLabel(fraNoteValues);
        lblNoteValue[n]->setObjectName(QStringLiteral("lblNoteValue%1").arg(n));
        lblNoteValue[n]->setAlignment(Qt::AlignCenter);
        lblNoteValue[n]->setFont(programFont(9.75, true));
        lblNoteValue[n]->hide();
    }
    // The focus holder sits under the keys, out of sight.
    key[focusKeyIndex] = new PianoKey(this, focusKeyIndex, fraKeys);
    key[focusKeyIndex]->setGeometry(0, 0, 1, 1);
    key[focusKeyIndex]->lower();
}

void frmMain::applyKeyboardOption()
{
    if (showKeyboard) {
        buildKeyboard();
    } else {
        fraKeyboard->hide();
        lblFKey[3]->hide();
    }
}

void frmMain::buildKeyboard()
{
    KeyboardOptions options;
    options.numberOfOctaves = numberOfOctaves;
    options.keySize = keySize;
    options.showKeyboardShortcuts = showKeyboardShortcuts;
    options.showWhiteNoteValues = showWhiteNoteValues;
    options.showBlackNoteValues = showBlackNoteValues;
    options.showOctaveChange = showOctaveChange;
    // Start-up sets the limit from the screen; until it has, the screen decides here.
    options.maxKeyboardWidth =
        maxKeyboardWidth > 0 ? maxKeyboardWidth : maxKeyboardWidthFor(screenWidthTwips());
    options.startKeyWidths = startKeyWidths;
    options.minKeyWidths = minKeyWidths;

    KeyboardFrameMetrics frames;
    frames.detailLeft = pixelsToTwipsX(fraKeyboardDetail->x());
    frames.detailTop = pixelsToTwipsY(fraKeyboardDetail->y());
    frames.keysLeft = pixelsToTwipsX(fraKeys->x());
    frames.keysTop = pixelsToTwipsY(fraKeys->y());
    frames.octaveChangeLeft = pixelsToTwipsX(fraOctaveChange->x());
    frames.octaveChangeWidth = pixelsToTwipsX(fraOctaveChange->width());
    frames.keyboardLeft = pixelsToTwipsX(fraKeyboard->x());
    frames.keepingTimeRight = pixelsToTwipsX(fraMainWindow->x() + fraBasicLayout->x() + fraKeepingTime->x() +
                                             fraKeepingTime->width());
    frames.recordingBottom = pixelsToTwipsY(fraRecording->y() + fraRecording->height());
    frames.screenHeight = screenHeightTwips();
    frames.windowInnerHeight = pixelsToTwipsY(centralWidget()->height());

    const KeyboardLayout layout = layoutKeyboard(options, frames);

    for (int16_t n = 0; n < screenKeyCount; ++n) {
        key[n]->setCaption(QString());
        key[n]->hide();
        lblNoteValue[n]->setText(QString());
        lblNoteValue[n]->hide();
    }

    whiteKeyWidth = layout.whiteKeyWidth;
    whiteKeyHeight = layout.sizes.whiteKeyHeight;
    blackKeyHeight = layout.sizes.blackKeyHeight;
    blackKeyWidth = layout.sizes.blackKeyWidth;

    const QFont keyFont = programFont(layout.fontPoints);
    for (int16_t n = 0; n < screenKeyCount; ++n) {
        const KeyPlace &place = layout.keys[n];
        if (!place.visible)
            continue;
        PianoKey *k = key[n];
        k->setGeometry(pixelRect(place.left, 0, place.width, place.height));
        k->setColours(place.black ? Qt::black : Qt::white, place.black ? Qt::white : Qt::black);
        k->setFont(keyFont);
        k->setCaption(place.caption);
        k->show();
        if (place.black)
            k->raise();
    }
    key[focusKeyIndex]->lower();

    fraKeys->setGeometry(QRect(fraKeys->pos(), pixelRect(0, 0, layout.keysWidth, layout.keysHeight).size()));

    fraNoteValues->setVisible(layout.noteValuesVisible);
    if (layout.noteValuesVisible) {
        fraNoteValues->setGeometry(pixelRect(pixelsToTwipsX(fraNoteValues->x()), layout.noteValuesTop,
                                             layout.noteValuesWidth, layout.noteValuesHeight));
        for (int16_t n = 0; n < screenKeyCount; ++n) {
            const NoteNamePlace &place = layout.names[n];
            if (!place.visible)
                continue;
            QLabel *label = lblNoteValue[n];
            QString caption = place.caption;
            caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            label->setText(caption);
            label->setGeometry(pixelRect(place.left, place.top, place.width, place.height));
            paintFrame(label, place.black ? Qt::black : Qt::white, place.black ? Qt::white : Qt::black);
            label->show();
            if (place.inFront)
                label->raise();
        }
    }

    const QRect detail =
        pixelRect(frames.detailLeft, frames.detailTop, layout.detailWidth, layout.detailHeight);
    fraKeyboardDetail->resize(detail.size());
    fraKeyboardNoDetail->resize(detail.size());
    lblKeyboardHidden->resize(std::max(1, detail.width() - lblKeyboardHidden->x()),
                              lblKeyboardHidden->height());
    fraKeyboard->setGeometry(
        pixelRect(frames.keyboardLeft, layout.keyboardTop, layout.keyboardWidth, layout.keyboardHeight));

    fraOctaveChange->setVisible(layout.octaveChangeVisible);
    octaveShift = 0;
    showOctaveShift(0, lblOctaveChange[1]);

    fraKeyboard->show();
    lblFKey[3]->show();
}

void frmMain::showOctaveShift(int16_t shift, QLabel *label)
{
    if (!label)
        return;
    label->setText(octaveShiftCaption(shift));
    label->resize(label->fontMetrics().horizontalAdvance(label->text()) + 2, label->height());
}

// ---- Playing ----

void frmMain::resetOctave(bool goingUp)
{
    octaveShift = steppedOctaveShift(octaveShift, goingUp);
    showOctaveShift(octaveShift, lblOctaveChange[1]);
}

void frmMain::picOctaveChangeUp_Click()
{
    resetOctave(true);
}

void frmMain::picOctaveChangeDown_Click()
{
    resetOctave(false);
}

void frmMain::pressScreenKey(bool fromMouse, int16_t n)
{
    if (n < 0 || n >= screenKeyCount)
        return;
    key[n]->setValue(1);
    const StartedNote note{keyNoteOffset(n, octaveShift), curChannel};
    const auto source = fromMouse ? StartedNotes::Source::Mouse : StartedNotes::Source::PcKey;
    // Remembered before anything is sent: sending lets events run, and the
    // release may arrive inside.
    const std::optional<StartedNote> leftSounding = keyboardNotes->started.start(source, n, note);
    QPointer<frmMain> self(this);
    if (leftSounding)
        noteOff(leftSounding->offset, leftSounding->channel);
    if (!self)
        return;
    noteOn(note.offset, note.channel, keyVelocity[std::clamp<int16_t>(curTrack, 1, 4)]);
    if (self)
        focusKeyIfShown(key[focusKeyIndex]);
}

void frmMain::releaseScreenKey(bool fromMouse, int16_t n)
{
    if (n < 0 || n >= screenKeyCount)
        return;
    key[n]->setValue(0);
    const auto source = fromMouse ? StartedNotes::Source::Mouse : StartedNotes::Source::PcKey;
    QPointer<frmMain> self(this);
    if (const std::optional<StartedNote> note = keyboardNotes->started.finish(source, n))
        noteOff(note->offset, note->channel);
    if (self)
        focusKeyIfShown(key[focusKeyIndex]);
}

bool frmMain::key_KeyDown(int16_t, QKeyEvent *event)
{
    const PcKeyMeaning m = meaningOf(*event);
    if (!m.any())
        return false;
    KeyboardNotes &notes = *keyboardNotes;
    const uint32_t id = physicalKey(*event, m);
    // A held key repeats: its note is already sounding and the octave moves
    // one step a press.
    if (!notes.held.press(id, keyMoment(*event), event->isAutoRepeat())) {
        notes.waiting.erase(id);
        return true;
    }
    QPointer<frmMain> self(this);
    // Let go and pressed again before its release was settled.
    if (const auto it = notes.waiting.find(id); it != notes.waiting.end()) {
        const int16_t semitone = it->second.meaning.semitone;
        notes.waiting.erase(it);
        notes.pressed.erase(id);
        releaseScreenKey(false, semitone);
        if (!self)
            return true;
    }
    notes.pressed[id] = m;
    if (m.octaveStep != 0)
        resetOctave(m.octaveStep > 0);
    else
        pressScreenKey(false, m.semitone);
    return true;
}

bool frmMain::key_KeyUp(int16_t, QKeyEvent *event)
{
    const PcKeyMeaning releasedAs = meaningOf(*event);
    KeyboardNotes &notes = *keyboardNotes;
    const uint32_t id = physicalKey(*event, releasedAs);
    const auto pressed = notes.pressed.find(id);
    const bool ours = releasedAs.any() || pressed != notes.pressed.end();
    // The release ends what the press of this very key started, whatever
    // Shift or the octave did meanwhile.
    if (!notes.held.release(id, keyMoment(*event), event->isAutoRepeat()) || pressed == notes.pressed.end())
        return ours;
    const PcKeyMeaning m = pressed->second;
    if (m.octaveStep != 0) {
        notes.pressed.erase(pressed);
        return true;
    }
    if (keyMoment(*event) != 0) {
        // The key stays pressed until the wait is over.
        const uint64_t serial = notes.nextSerial++;
        notes.waiting[id] = {m, serial};
        QTimer::singleShot(repeatPairWaitMs, this, [this, id, serial] {
            KeyboardNotes &n = *keyboardNotes;
            const auto it = n.waiting.find(id);
            if (it == n.waiting.end() || it->second.serial != serial)
                return;
            const int16_t semitone = it->second.meaning.semitone;
            n.waiting.erase(it);
            n.pressed.erase(id);
            releaseScreenKey(false, semitone);
        });
        return true;
    }
    notes.pressed.erase(pressed);
    releaseScreenKey(false, m.semitone);
    return true;
}

void frmMain::key_MouseDown(int16_t index)
{
    pressScreenKey(true, index);
}

void frmMain::key_MouseUp(int16_t index)
{
    QPointer<frmMain> self(this);
    if (index >= 0 && index < screenKeyCount)
        focusKeyIfShown(key[index]);
    if (self)
        releaseScreenKey(true, index);
}

void frmMain::key_GotFocus(int16_t)
{
    activeSection = 3;
    resetFrameCaptions();
    resetFocus();
    FKeyOn();
}

void frmMain::releaseKeysLeftBehind()
{
    // The releases of keys held while the focus left the keyboard go
    // elsewhere (another control, another program): silence their notes now.
    if (auto *focused = dynamic_cast<PianoKey *>(QApplication::focusWidget());
        focused && focused->window() == this)
        return;
    keyboardNotes->held.forgetAll();
    keyboardNotes->pressed.clear();
    keyboardNotes->waiting.clear();
    const auto notes = keyboardNotes->started.takePcKeyNotes();
    QPointer<frmMain> self(this);
    for (int16_t n = 0; n < screenKeyCount && self; ++n) {
        if (!notes[n])
            continue;
        key[n]->setValue(0);
        noteOff(notes[n]->offset, notes[n]->channel);
    }
}

void frmMain::stopAllKeybNotes()
{
    QPointer<frmMain> self(this);
    for (int16_t n = 0; n < screenKeyCount; ++n)
        key[n]->setValue(0);
    // Notes the keys started on another channel (the track changed while
    // they were held) are not on the current channel's list below.
    StartedNotes &started = keyboardNotes->started;
    std::array<std::optional<StartedNote>, screenKeyCount> mouseNotes{};
    for (int16_t n = 0; n < screenKeyCount; ++n)
        mouseNotes[n] = started.finish(StartedNotes::Source::Mouse, n);
    const auto pcNotes = started.takePcKeyNotes();
    for (const auto *notes : std::array{&pcNotes, static_cast<const decltype(mouseNotes) *>(&mouseNotes)})
        for (const std::optional<StartedNote> &note : *notes)
            if (self && note && note->channel != curChannel && note->channel >= 0 && note->channel < 16 &&
                note->offset + lowestKeyNote >= 0 && note->offset + lowestKeyNote < 128 &&
                heldNotes[note->offset + lowestKeyNote][note->channel] != 0)
                noteOff(note->offset, note->channel);
    if (!self)
        return;
    const int16_t channel = curChannel;
    if (channel >= 0 && channel < 16)
        for (int16_t note = 0; note < 128 && self; ++note)
            if (heldNotes[note][channel] != 0)
                noteOff(static_cast<int16_t>(note - lowestKeyNote), channel);
    if (self)
        focusKeyIfShown(key[focusKeyIndex]);
}

} // namespace kanolu
