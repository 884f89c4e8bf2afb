#pragma once

#include "db/Value.h"

#include <QString>

class QComboBox;

namespace db {
class DataSet;
}

namespace projdoc {

// Puts one item per row of the list into box: the caption field's text, the key field as the item's key (its
// Qt::UserRole data, as the field binder reads it). The list is read where it stands, without moving its current
// row, so the lists that follow it as details stay where they are. A closed list leaves the box empty.
void FillLookupCombo(QComboBox& box, const db::DataSet& list, const QString& keyField, const QString& captionField);

// Moves the list to the row whose key field holds key; false (and no move) when there is none or the key is null.
bool LocateLookup(db::DataSet& list, const QString& keyField, const db::Value& key);

} // namespace projdoc
