/*
 * Writes a grid's layout to the settings store as text entries and reads it back, each key made
 * from the grid name and a suffix, with lists joined by ";". keep and apply each run three steps
 * in turn: widths, then column order and hiding, then sort. Widths are looked up by field for each
 * column, so a field with no stored width keeps the width it has.
 */
#include "GridLayoutSettings.h"

#include "DbGrid.h"
#include "base/SettingsStore.h"
#include "db/DataSet.h"

#include <QStringList>

namespace ui::GridLayoutSettings {

namespace {

const QChar separator = QLatin1Char(';');

QString nameOf(const DbGrid& grid, const QString& gridName)
{
    return gridName.isEmpty() ? grid.objectName() : gridName;
}

QStringList splitList(const QString& text)
{
    // QString::split on empty text yields one empty element; this yields none, so an empty stored
    // entry means no fields at all.
    return text.isEmpty() ? QStringList() : text.split(separator);
}

} // namespace

void keep(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName)
{
    keepColumnWidths(grid, store, gridName);
    keepColumnOrder(grid, store, gridName);
    keepSort(grid, store, gridName);
}

void apply(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName)
{
    applyColumnWidths(grid, store, gridName);
    applyColumnOrder(grid, store, gridName);
    applySort(grid, store, gridName);
}

void keepColumnWidths(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName)
{
    const QString name = nameOf(grid, gridName);
    // The last shown column takes whatever width the others leave, so its width is not stored.
    const QString stretched = grid.lastShownField();
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString field = grid.fieldOfColumn(column);
        const int width = grid.columnWidth(field);
        // Hidden columns and zero widths write nothing, so a width stored earlier for that field
        // stays in the store.
        if (grid.isColumnVisible(field) && width > 0 && field != stretched)
            store.setValue(section, name + field + QStringLiteral("Width"), QString::number(width));
    }
}

void applyColumnWidths(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName)
{
    const QString name = nameOf(grid, gridName);
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString field = grid.fieldOfColumn(column);
        const std::optional<int> width = store.integer(section, name + field + QStringLiteral("Width"));
        // A missing or non-numeric entry gives no value, and zero or negative is skipped, so the
        // column keeps its width.
        if (width && *width > 0)
            grid.setColumnWidth(field, *width);
    }
}

void keepSort(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName)
{
    // With no dataset, no sort is kept and the stored sort entries stay as they were.
    if (!grid.dataSet())
        return;
    QStringList fields;
    QStringList directions;
    for (const db::SortField& field : grid.sort()) {
        fields << field.field;
        directions << vn::SettingsStore::booleanText(field.ascending, vn::BoolText::Word);
    }
    const QString name = nameOf(grid, gridName);
    store.setValue(section, name + QStringLiteral(".SortedFieldsName"), fields.join(separator));
    store.setValue(section, name + QStringLiteral(".SortedFieldsDir"), directions.join(separator));
}

void applySort(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName)
{
    db::DataSet* dataSet = grid.dataSet();
    if (!dataSet)
        return;
    const QString name = nameOf(grid, gridName);
    const QStringList fields = splitList(store.text(section, name + QStringLiteral(".SortedFieldsName")));
    const QStringList directions = splitList(store.text(section, name + QStringLiteral(".SortedFieldsDir")));
    std::vector<db::SortField> sort;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].isEmpty())
            continue;
        // A missing or unreadable direction counts as ascending: fields "A;B" with directions
        // "False" give A descending and B ascending.
        const std::optional<bool> ascending = vn::SettingsStore::parseBoolean(directions.value(i));
        sort.push_back({fields[i], ascending.value_or(true)});
    }
    // An empty kept sort leaves the dataset's current sort in place instead of clearing it.
    if (sort.empty())
        return;
    try {
        dataSet->setSort(std::move(sort));
    } catch (const std::exception&) {
        // A kept sort that no longer fits the data is not worth stopping the window for.
    }
}

void keepColumnOrder(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName)
{
    const QString name = nameOf(grid, gridName);
    QStringList hidden;
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString field = grid.fieldOfColumn(column);
        if (!grid.isColumnVisible(field))
            hidden << field;
    }
    store.setValue(section, name + QStringLiteral(".ColumnOrder"), grid.visualOrder().join(separator));
    store.setValue(section, name + QStringLiteral(".HiddenColumns"), hidden.join(separator));
}

void applyColumnOrder(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName)
{
    const QString name = nameOf(grid, gridName);
    // An entry that exists but is empty still reaches setVisualOrder, as an empty list.
    if (const std::optional<QString> order = store.value(section, name + QStringLiteral(".ColumnOrder")))
        grid.setVisualOrder(splitList(*order));
    const std::optional<QString> hidden = store.value(section, name + QStringLiteral(".HiddenColumns"));
    // With no hidden entry stored, visibility stays as it is; a stored but empty entry makes every
    // column visible.
    if (!hidden)
        return;
    const QStringList hiddenFields = splitList(*hidden);
    for (int column = 0; column < grid.columnCount(); ++column) {
        const QString field = grid.fieldOfColumn(column);
        // Fields compare without case, so a kept "ch_name" hides the column of "CH_NAME".
        grid.setColumnVisible(field, !hiddenFields.contains(field, Qt::CaseInsensitive));
    }
}

} // namespace ui::GridLayoutSettings
