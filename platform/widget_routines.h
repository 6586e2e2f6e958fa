#pragma once
// Small routines on list boxes, combo boxes and scroll bars that windows
// of every kind share.
#include <QString>
#include <cstdint>

class QAbstractSlider;
class QComboBox;
class QListWidget;

namespace kanolu {

// Empties the target, then adds every entry of the source in order, each
// with the number kept beside it (its item data, Qt::UserRole), also where
// a sorted target places the entry elsewhere.
void copyListItems(const QListWidget &source, QListWidget &target);
void copyListItems(const QComboBox &source, QComboBox &target);
void copyListItems(const QListWidget &source, QComboBox &target);
void copyListItems(const QComboBox &source, QListWidget &target);

// One small step (singleStep) towards the maximum or the minimum, held
// inside the bar's range.
void hScrollStepUp(QAbstractSlider &bar);
void hScrollStepDown(QAbstractSlider &bar);
void vScrollStepUp(QAbstractSlider &bar);
void vScrollStepDown(QAbstractSlider &bar);

// Refills lstUserNames from the "Users" settings, each entry keeping the
// user's number as its item data; returns the lowest free user number.
int16_t fillUserNames(QListWidget &lstUserNames);
// True when the name is "General User" or already in lstUserNames, ignoring case.
bool userNameExists(const QString &name, const QListWidget &lstUserNames);

} // namespace kanolu
