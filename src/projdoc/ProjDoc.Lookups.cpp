#include "projdoc/ProjDoc.Lookups.h"

#include "db/DataSet.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace projdoc {

void FillLookupCombo(QComboBox& box, const db::DataSet& list, const QString& keyField, const QString& captionField)
{
    // The field binder chooses the field's item again when the items change; the box itself stays quiet meanwhile.
    const QSignalBlocker quiet(&box);
    box.clear();
    if (!list.isOpen())
        return;
    const int key = list.fieldIndex(keyField);
    const int caption = list.fieldIndex(captionField);
    for (int row = 0; row < list.recordCount(); ++row) {
        const db::Value& id = list.value(row, key);
        box.addItem(list.value(row, caption).toString(), id.isNullOrUnassigned() ? QVariant() : QVariant(id.toInt64()));
    }
    box.setCurrentIndex(-1);
}

bool LocateLookup(db::DataSet& list, const QString& keyField, const db::Value& key)
{
    if (!list.isOpen() || key.isNullOrUnassigned())
        return false;
    return list.locate(keyField, key);
}

} // namespace projdoc
