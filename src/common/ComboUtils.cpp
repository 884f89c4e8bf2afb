/*
 * Fills combo boxes and radio groups from dataset records or query rows, and reads the chosen key
 * back. The two combo fillers resolve their field or column names first, so a bad name fails
 * before the box is touched. They then hand a row reader to fillKeyedItems, which clears, adds and
 * picks the item with signals blocked. The radio filler deletes the old buttons and adds one per
 * record, refusing values that are not whole numbers. Lookup combos fill themselves through their
 * own fill().
 */
#include "common/ComboUtils.h"

#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "ui/LookupCombo.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace common {

namespace {

// Fills box through addRow (called until it answers false with the caption and key of each row), then chooses the
// item of selectedKey; signals only for that final choice.
void fillKeyedItems(QComboBox& box, qint64 selectedKey, const std::function<bool(QString&, qint64&)>& nextRow)
{
    // Stays -1 when no key matches; on repeated keys the last match wins, e.g. keys 5, 7, 5 with
    // selectedKey 5 end at index 2.
    int selected = -1;
    {
        const QSignalBlocker quiet(&box);
        box.clear();
        QString caption;
        qint64 key = 0;
        while (nextRow(caption, key)) {
            box.addItem(caption, key);
            if (key == selectedKey)
                selected = box.count() - 1;
        }
        // Adding to an empty box makes the first item current; resetting to -1 while blocked means
        // the unblocked choice below is a real change and signals once, and nothing signals when
        // no key matched.
        box.setCurrentIndex(-1);
    }
    box.setCurrentIndex(selected);
}

int columnOrDefault(const db::Statement& statement, const QString& name, int defaultColumn)
{
    if (name.isEmpty())
        return defaultColumn;
    const int column = statement.columnIndex(name);
    // An unknown name raises rather than reading another column.
    if (column < 0)
        throw db::Error(QStringLiteral("The result has no column %1").arg(name), -206);
    return column;
}

int requiredField(const db::DataSet& dataSet, const QString& name)
{
    const int field = dataSet.fieldIndex(name);
    if (field < 0)
        throw db::Error(QStringLiteral("The dataset %1 has no field %2").arg(dataSet.objectName(), name), -206);
    return field;
}

qint64 wholeNumber(const db::Value& value, const QString& field)
{
    bool ok = false;
    const qint64 number = value.toInt64(&ok);
    // A Double value is refused even when it converts, so a fractional value never becomes a
    // button id.
    if (!ok || value.kind() == db::Value::Kind::Double)
        throw db::Error(QStringLiteral("The value of %1 is no whole number: %2").arg(field, value.toString()), -413);
    return number;
}

void clearButtons(QButtonGroup& group)
{
    const QList<QAbstractButton*> buttons = group.buttons();
    for (QAbstractButton* button : buttons) {
        group.removeButton(button);
        // Deleting the widget also takes it out of the box's layout.
        delete button;
    }
}

} // namespace

void FillComboBoxEx(QComboBox& box, db::DataSet& dataSet, const QString& captionField, const QString& keyField,
                    qint64 selectedKey)
{
    const int captionIndex = requiredField(dataSet, captionField);
    const int keyIndex = requiredField(dataSet, keyField);
    // The guard spans the rewind, the walk and the fill.
    const db::DataSet::ControlsDisabled quiet(dataSet);
    dataSet.first();
    fillKeyedItems(box, selectedKey, [&](QString& caption, qint64& key) {
        if (dataSet.isEof())
            return false;
        caption = dataSet.fieldValue(captionIndex).toString();
        key = dataSet.fieldValue(keyIndex).toInt64();
        dataSet.next();
        return true;
    });
}

void FillComboBoxExBySQL(QComboBox& box, db::Transaction& transaction, const QString& sql, const QString& captionField,
                         const QString& keyField, qint64 selectedKey)
{
    db::Statement query(transaction, QStringLiteral("FillComboBoxExBySQL"));
    query.prepare(sql);
    query.execute();
    // Empty names fall back by position: for SELECT ID, NAME the caption is NAME and the key ID.
    const int captionColumn = columnOrDefault(query, captionField, 1);
    const int keyColumn = columnOrDefault(query, keyField, 0);
    fillKeyedItems(box, selectedKey, [&](QString& caption, qint64& key) {
        if (!query.fetch())
            return false;
        caption = query.value(captionColumn).toString();
        key = query.value(keyColumn).toInt64();
        return true;
    });
}

void FillDBComboBoxEh(ui::LookupCombo& box, db::Transaction& transaction, const db::Value& selectedKey)
{
    box.fill(transaction, selectedKey);
}

void FillDBRadioGroup(QGroupBox& box, QButtonGroup& group, db::DataSet& dataSet, const QString& itemField,
                      const QString& valueField)
{
    const int itemIndex = requiredField(dataSet, itemField);
    const int valueIndex = requiredField(dataSet, valueField);
    clearButtons(group);
    // The layout is made on the first fill only; later fills add to the same one.
    if (!box.layout())
        box.setLayout(new QVBoxLayout);
    const db::DataSet::ControlsDisabled quiet(dataSet);
    for (dataSet.first(); !dataSet.isEof(); dataSet.next()) {
        const qint64 id = wholeNumber(dataSet.fieldValue(valueIndex), valueField);
        auto* button = new QRadioButton(dataSet.fieldValue(itemIndex).toString(), &box);
        box.layout()->addWidget(button);
        group.addButton(button, static_cast<int>(id));
    }
}

qint64 GetComboBoxExKey(const QComboBox& box)
{
    // No choice and a chosen key of 0 give the same answer; the variant form below tells them
    // apart.
    return box.currentIndex() < 0 ? 0 : box.currentData(kComboKeyRole).toLongLong();
}

db::Value GetComboBoxExKeyVariant(const QComboBox& box)
{
    if (box.currentIndex() < 0)
        return db::Value::emptyParameter();
    return box.currentData(kComboKeyRole).toLongLong();
}

QString GetComboBoxExText(const QComboBox& box)
{
    return box.currentText();
}

db::Value GetDBComboBoxEhValue(const ui::LookupCombo& box)
{
    return box.currentKey();
}

} // namespace common
