#include "ui/instrument_lists.h"

#include "core/instrument_catalogue.h"
#include "core/program_title.h"
#include "platform/paths.h"
#include "ui/frm_my_msg_box.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>

namespace kanolu
{

namespace
{

void addEntries(QListWidget &list, const std::vector<CatalogueEntry> &entries)
{
    for (const CatalogueEntry &e : entries) {
        auto *item = new QListWidgetItem(e.text, &list);
        item->setData(Qt::UserRole, e.number);
    }
}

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

void focusNamesList(QWidget *window)
{
    if (!window)
        return;
    auto *names = window->findChild<QWidget *>(QStringLiteral("lstInstrumentNames"));
    if (names && names->isVisible())
        names->setFocus(Qt::OtherFocusReason);
}

} // namespace

void fillInstrumentNames(QListWidget &list, int16_t type)
{
    addEntries(list, instrumentEntries(type));
}

void fillRhythmSoundNames(QListWidget &list, int16_t type)
{
    addEntries(list, rhythmSoundEntries(type));
}

void setListIndex(QListWidget &list, int index)
{
    const QSignalBlocker block(list);
    if (index < 0 || index >= list.count()) {
        list.setCurrentRow(-1);
        list.clearSelection();
        return;
    }
    list.setCurrentRow(index);
    list.scrollToItem(list.item(index));
}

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

void auditionInstrument(QWidget *window, int16_t channel, int16_t instrument, int16_t mode)
{
    QPointer<QWidget> guard(window);
    if (!playAudition(auditionFor(channel, instrument, mode)))
        return;
    focusNamesList(guard.data());
}

QString pictureFolder()
{
    return joinPath(programFolder(), QStringLiteral("pictures"));
}

void setFittedPicture(QLabel &label, const QPixmap &picture)
{
    if (picture.isNull()) {
        label.clear();
        return;
    }
    label.setAlignment(Qt::AlignCenter);
    label.setPixmap(picture.scaled(label.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool showInstrumentPicture(QWidget *window, int16_t program, int16_t /*unused*/)
{
    QPointer<QWidget> guard(window);
    auto *pic = window ? window->findChild<QLabel *>(QStringLiteral("picInstrument")) : nullptr;
    if (!pic)
        return false;
    QPointer<QLabel> picGuard(pic);
    pic->hide();
    const PictureChoice choice = choosePicture(pictureFolder(), program);
    if (!choice.missingMessage.isEmpty()) {
        myMsgBox(choice.missingMessage, msgOKOnly, programTitle);
        // The box let events run: the window may have gone meanwhile.
        if (!guard || !picGuard)
            return false;
    }
    QPixmap picture;
    const bool ok = choice.path.isEmpty() || picture.load(choice.path);
    if (!ok) {
        myMsgBox(QStringLiteral("The picture file '%1' cannot be read.").arg(choice.path.section(u'/', -1)),
                 msgOKOnly, programTitle);
        if (!guard || !picGuard)
            return false;
    }
    setFittedPicture(*picGuard, picture);
    picGuard->show();
    focusNamesList(guard.data());
    return ok;
}

} // namespace kanolu
