/*
 * Builds the paired lists of types and names, fills them from the catalogue, moves their
 * selections and runs the demonstration and the picture that go with them. Each entry carries its
 * number as item data, so a selection is read back as a program or a note and not as a row.
 * Selecting from code is silent, and the window's handlers are then called directly, the types
 * handler first because it refills the names. Demonstrations and message boxes let events run, so
 * widgets needed afterwards are watched through a QPointer.
 */
#include "ui/instrument_lists.h"

#include "core/instrument_catalogue.h"
#include "core/program_title.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "ui/frm_my_msg_box.h"
#include "ui/window_support.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>

namespace kanolu
{

namespace
{

// Giving the list to the item's constructor appends the item and makes the list its owner. The
// number stored here is what selectedItemNumber() returns.
void addEntries(QListWidget &list, const std::vector<CatalogueEntry> &entries)
{
    for (const CatalogueEntry &e : entries) {
        auto *item = new QListWidgetItem(e.text, &list);
        item->setData(Qt::UserRole, e.number);
    }
}

// The order matters: the name index counts rows in the list that typesClick has just refilled, so
// setting it earlier would pick from the previous type's names. Without a type, both selections
// are cleared and no handler runs. Either handler may be empty.
void applySelection(const ListSelection &sel, QListWidget &types, QListWidget &names,
                    const ListClick &typesClick, const ListClick &namesClick)
{
    setListIndex(types, sel.typeIndex);
    if (sel.typeIndex < 0) {
        setListIndex(names, -1);
        return;
    }
    if (typesClick)
        typesClick();
    setListIndex(names, sel.nameIndex);
    if (sel.nameIndex >= 0 && namesClick)
        namesClick();
}

// A heading of two lines whose second line has a boxed access letter
// drawn as its own picture: "First choose the" / "Instrument [T]ype:".
void buildListHeading(QFrame *frame, std::array<QLabel *, 3> &lines, QLabel *&pic, const QString &base,
                      const QString &first, const QString &letter, const QString &rest)
{
    const QFont bold = programFont(9.75, true);
    lines[0] = addLabel(frame, base + u'0', first, bold, 0, 0);
    lines[1] = addLabel(frame, base + u'1', QStringLiteral("Instrument "), bold, 0, 255);
    auto *box = new CaptionLabel(letter, 0, frame);
    box->setFont(bold);
    box->setCursor(Qt::PointingHandCursor);
    // Sized before anything is placed by it, since the box's width decides where the rest of the
    // heading starts.
    box->resize(box->sizeHint());
    const int lineTop = lines[1]->y();
    const int lineHeight = lines[1]->height();
    // Centres the box on the text line: a box 24 high beside text 20 high starts 2 pixels above
    // it.
    box->move(lines[1]->x() + lines[1]->width(), lineTop + (lineHeight - box->height()) / 2);
    pic = box;
    lines[2] = addLabel(frame, base + u'2', rest, bold, 0, 255);
    lines[2]->move(box->x() + box->width(), lineTop);
}

// One list with its heading frame above it, left in twips.
void buildHeadedList(QFrame *detail, double left, double width, QFrame *&heading,
                     std::array<QLabel *, 3> &lines, QLabel *&letterPic, QListWidget *&list,
                     const QString &kind, const QString &first, const QString &letter, const QString &rest)
{
    heading = new QFrame(detail);
    // The kind becomes part of each object name: "Type" gives fraInstrumentTypeLbls,
    // lblInstrumentTypes0 to lblInstrumentTypes2, picInstTypeLbl and lstInstrumentTypes.
    heading->setObjectName(QStringLiteral("fraInstrument%1Lbls").arg(kind));
    setGeometryTwips(heading, left, 0, width, 525);
    buildListHeading(heading, lines, letterPic, QStringLiteral("lblInstrument%1s").arg(kind), first, letter,
                     rest);
    letterPic->setObjectName(QStringLiteral("picInst%1Lbl").arg(kind));
    list = new QListWidget(detail);
    list->setObjectName(QStringLiteral("lstInstrument%1s").arg(kind));
    setGeometryTwips(list, left, 555, width, 1650);
}

// Accepts null, which is what the callers' QPointer yields once the list has been destroyed.
void focusNamesList(QListWidget *names)
{
    if (names && names->isVisible())
        names->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The members of c are references, so the window's own pointers are set here. The types end at
// 2520 and the names run from 2640 to 5280, which leaves the same gap of 120 before the picture at
// 5400.
void buildInstrumentLists(QFrame *detail, const InstrumentListControls &c)
{
    buildHeadedList(detail, 0, 2520, c.typeHeading, c.typeHeadingLines, c.typeLetter, c.types,
                    QStringLiteral("Type"), QStringLiteral("First choose the"), QStringLiteral("T"),
                    QStringLiteral("ype:"));
    buildHeadedList(detail, 2640, 2640, c.nameHeading, c.nameHeadingLines, c.nameLetter, c.names,
                    QStringLiteral("Name"), QStringLiteral("Then choose the"), QStringLiteral("N"),
                    QStringLiteral("ame:"));
}

void fillInstrumentNames(QListWidget &list, int16_t type)
{
    addEntries(list, instrumentEntries(type));
}

void fillRhythmSoundNames(QListWidget &list, int16_t type)
{
    addEntries(list, rhythmSoundEntries(type));
}

// The blocker lasts until the function returns, so neither branch reaches a handler set by
// connectListClick(). An index past the end clears the selection just as -1 does.
void setListIndex(QListWidget &list, int index)
{
    const QSignalBlocker block(list);
    if (index < 0 || index >= list.count()) {
        list.setCurrentRow(-1);
        // Qt keeps the current row and the selection apart, so both are reset.
        list.clearSelection();
        return;
    }
    list.setCurrentRow(index);
    list.scrollToItem(list.item(index));
}

// The signal also comes when a selection is cleared; the test keeps click from running without an
// entry. The connection ends when context is destroyed.
void connectListClick(QListWidget *list, const QObject *context, std::function<void()> click)
{
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, [list, click = std::move(click)] {
        if (!list->selectedItems().isEmpty())
            click();
    });
}

// The click handler runs even when the row found is the one already selected. It must not be
// empty, as it is called without a test.
void searchList(QListWidget &list, QChar c, const std::function<void()> &click)
{
    QStringList texts;
    texts.reserve(list.count());
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    const int row = nextEntryStartingWith(texts, list.currentRow(), c);
    if (row < 0)
        return;
    setListIndex(list, row);
    click();
}

// A current item can be unselected, so being current is not enough to count as the choice.
int16_t selectedItemNumber(const QListWidget &list)
{
    const QListWidgetItem *item = list.currentItem();
    if (!item || !item->isSelected())
        return 0;
    return static_cast<int16_t>(item->data(Qt::UserRole).toInt());
}

void selectInstrument(int16_t program, QListWidget &types, QListWidget &names, const ListClick &typesClick,
                      const ListClick &namesClick)
{
    applySelection(instrumentSelection(program), types, names, typesClick, namesClick);
}

void selectRhythmSound(int16_t note, QListWidget &types, QListWidget &names, const ListClick &typesClick,
                       const ListClick &namesClick)
{
    applySelection(rhythmSoundSelection(note), types, names, typesClick, namesClick);
}

// The guard is made before playing, because the list may be destroyed while the demonstration lets
// events run. When playAudition() returns false, the focus stays where it is.
void auditionInstrument(QListWidget *names, int16_t channel, int16_t instrument, int16_t mode)
{
    QPointer<QListWidget> guard(names);
    if (!playAudition(auditionFor(channel, instrument, mode)))
        return;
    focusNamesList(guard.data());
}

QLabel *addInstrumentPicture(QFrame *detail)
{
    auto *picture = new QLabel(detail);
    picture->setObjectName(QStringLiteral("picInstrument"));
    picture->setAlignment(Qt::AlignCenter);
    setGeometryTwips(picture, 5400, 600, 2100, 1590);
    picture->hide();
    return picture;
}

QString pictureFolder()
{
    return joinPath(programFolder(), QStringLiteral("pictures"));
}

// The label must have its final size by now, since the scaling goes by it. A picture of 200 by 100
// in a label of 100 by 100 becomes 100 by 50, and a smaller one is enlarged.
void setFittedPicture(QLabel &label, const QPixmap &picture)
{
    if (picture.isNull()) {
        label.clear();
        return;
    }
    label.setAlignment(Qt::AlignCenter);
    label.setPixmap(picture.scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The old picture is hidden first, so it does not stand beside a message about the new one. Each
// message box may outlive the window, so both widgets are tested after it; if either is gone,
// nothing more is touched and the result is false.
bool showInstrumentPicture(QLabel *picture, QListWidget *names, int16_t program)
{
    if (!picture)
        return false;
    QPointer<QListWidget> guard(names);
    QPointer<QLabel> picGuard(picture);
    picture->hide();
    const PictureChoice choice = choosePicture(pictureFolder(), program);
    if (!choice.missingMessage.isEmpty()) {
        myMsgBox(choice.missingMessage, msgOKOnly, programTitle);
        // The box let events run: the window may have gone meanwhile.
        if (!guard || !picGuard)
            return false;
    }
    QPixmap image;
    // An empty path counts as success with a null image, so the label is shown empty without a
    // message.
    const bool ok = choice.path.isEmpty() || image.load(choice.path);
    if (!ok) {
        myMsgBox(QStringLiteral("The picture file '%1' cannot be read.").arg(choice.path.section(u'/', -1)),
                 msgOKOnly, programTitle);
        if (!guard || !picGuard)
            return false;
    }
    setFittedPicture(*picGuard, image);
    picGuard->show();
    focusNamesList(guard.data());
    return ok;
}

} // namespace kanolu
