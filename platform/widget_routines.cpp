/*
 * Copies entries between list and combo boxes, steps scroll bars and lists the stored users. The
 * copyListItems overloads share one path: entriesOf takes a snapshot and fill replaces the
 * target's contents, with a version of each per widget type. The scroll functions end in stepUp or
 * stepDown, whatever the bar's orientation. fillUserNames and userNameExists adapt a list widget
 * to overloads of the same name that work on plain data.
 */
#include "platform/widget_routines.h"

#include "core/user_settings.h"
#include "platform/settings_writers.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QListWidget>
#include <QVariant>
#include <utility>
#include <vector>

namespace kanolu {

namespace {

using Entries = std::vector<std::pair<QString, QVariant>>;

// The entries are read in full before the target is emptied, so a list
// copied onto itself keeps its entries.
Entries entriesOf(const QListWidget &list)
{
    // Text and user data are all that is carried over; icons, tooltips and the selection are not.
    Entries entries;
    for (int i = 0; i < list.count(); ++i)
        entries.emplace_back(list.item(i)->text(), list.item(i)->data(Qt::UserRole));
    return entries;
}

Entries entriesOf(const QComboBox &box)
{
    // itemData reads Qt::UserRole by default, the role the list version uses, so data passes
    // between both kinds.
    Entries entries;
    for (int i = 0; i < box.count(); ++i)
        entries.emplace_back(box.itemText(i), box.itemData(i));
    return entries;
}

void fill(QListWidget &list, const Entries &entries)
{
    // Deletes the old items, so pointers to them held elsewhere become invalid.
    list.clear();
    for (const auto &[text, data] : entries) {
        // The data goes on the item before it is added, wherever sorting puts it.
        auto *item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, data);
        list.addItem(item);
    }
}

void fill(QComboBox &box, const Entries &entries)
{
    box.clear();
    for (const auto &[text, data] : entries)
        box.addItem(text, data);
}

void stepUp(QAbstractSlider &bar)
{
    // Compared before adding, so the sum never leaves the bar's range.
    const int step = bar.singleStep();
    // With maximum 100 and step 10, 95 is above 90 and goes to 100. In 64 bits the subtraction
    // cannot overflow near the lowest int.
    if (static_cast<qint64>(bar.value()) > static_cast<qint64>(bar.maximum()) - step)
        bar.setValue(bar.maximum());
    else
        bar.setValue(bar.value() + step);
}

void stepDown(QAbstractSlider &bar)
{
    const int step = bar.singleStep();
    // With minimum 0 and step 10, 5 is below 10 and goes to 0.
    if (static_cast<qint64>(bar.value()) < static_cast<qint64>(bar.minimum()) + step)
        bar.setValue(bar.minimum());
    else
        bar.setValue(bar.value() - step);
}

} // namespace

void copyListItems(const QListWidget &source, QListWidget &target)
{
    fill(target, entriesOf(source));
}

void copyListItems(const QComboBox &source, QComboBox &target)
{
    fill(target, entriesOf(source));
}

void copyListItems(const QListWidget &source, QComboBox &target)
{
    fill(target, entriesOf(source));
}

void copyListItems(const QComboBox &source, QListWidget &target)
{
    fill(target, entriesOf(source));
}

void hScrollStepUp(QAbstractSlider &bar)
{
    stepUp(bar);
}

void hScrollStepDown(QAbstractSlider &bar)
{
    stepDown(bar);
}

void vScrollStepUp(QAbstractSlider &bar)
{
    stepUp(bar);
}

void vScrollStepDown(QAbstractSlider &bar)
{
    stepDown(bar);
}

int16_t fillUserNames(QListWidget &lstUserNames)
{
    // Without arguments this is the overload that returns the names, not a recursive call.
    const UserNames names = fillUserNames();
    lstUserNames.clear();
    for (const UserEntry &user : names.users) {
        auto *item = new QListWidgetItem(user.name);
        item->setData(Qt::UserRole, user.number);
        lstUserNames.addItem(item);
    }
    return names.firstFreeNumber;
}

bool userNameExists(const QString &name, const QListWidget &lstUserNames)
{
    // A QStringList as second argument selects the overload that does the comparing; the user
    // numbers play no part.
    QStringList listed;
    for (int i = 0; i < lstUserNames.count(); ++i)
        listed << lstUserNames.item(i)->text();
    return userNameExists(name, listed);
}

} // namespace kanolu
