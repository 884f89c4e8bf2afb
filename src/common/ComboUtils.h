#pragma once

#include "db/Value.h"

#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;

namespace db {
class DataSet;
class Transaction;
}

namespace ui {
class LookupCombo;
}

namespace common {

// A combo box filled here keeps each item's whole-number key as the item's data under this role (the role the
// field binder and the lookup combo read).
inline constexpr int kComboKeyRole = Qt::UserRole;

// Replaces the items of box by one per record of the dataset, from the first to the last: the caption field's text
// with the key field as key. The item whose key equals selectedKey becomes current (the last one when keys repeat),
// none when no key does. The box sends no change signal while its items are replaced, only for the final choice.
// The dataset is left after its last record. A field the dataset lacks raises a db::Error.
void FillComboBoxEx(QComboBox& box, db::DataSet& dataSet, const QString& captionField, const QString& keyField,
                    qint64 selectedKey);
// The same from the rows of sql (no parameters), read through transaction; an empty captionField means the second
// column, an empty keyField the first.
void FillComboBoxExBySQL(QComboBox& box, db::Transaction& transaction, const QString& sql, const QString& captionField,
                         const QString& keyField, qint64 selectedKey);

// Refills a lookup combo from its own settings ("SQLText", "SQLCond", "CaptionFieldName", "KeyFieldName", the other
// named values as parameters) read through transaction; the item whose key reads as selectedKey becomes current.
void FillDBComboBoxEh(ui::LookupCombo& box, db::Transaction& transaction, const db::Value& selectedKey);

// Replaces the radio buttons of group, which stand in box, by one per record of the dataset: the item field's text,
// the value field as the button's id (the value a field binder writes). The values must be whole numbers (keys);
// another value raises a db::Error.
void FillDBRadioGroup(QGroupBox& box, QButtonGroup& group, db::DataSet& dataSet, const QString& itemField,
                      const QString& valueField);

// The chosen item's key, 0 when none is chosen.
qint64 GetComboBoxExKey(const QComboBox& box);
// The chosen item's key, or the empty parameter when none is chosen (a field or parameter given it stays unset).
db::Value GetComboBoxExKeyVariant(const QComboBox& box);
// What the box shows or the user typed.
QString GetComboBoxExText(const QComboBox& box);
// The chosen item's key, or the empty parameter when none is chosen.
db::Value GetDBComboBoxEhValue(const ui::LookupCombo& box);

} // namespace common
