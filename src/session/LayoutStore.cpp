/*
 * Keeps window, grid and folder-list layouts as text entries in a section/name table and restores
 * them. Each kind has a Keep method that turns a plain layout struct into integer or text entries,
 * and an Apply method that reads them back into the struct, by default keeping the value the
 * struct already holds. The overloads for real widgets first take a layout from the widget, work
 * on it as data and then put the result onto the widget. The grid overloads instead hand both the
 * grid and the table to the grid layout helper.
 */
#include "session/LayoutStore.h"

#include "base/SettingsStore.h"
#include "session/LocalSettings.h"
#include "session/ShellListLayout.h"
#include "session/WidgetBounds.h"
#include "ui/GridLayoutSettings.h"

#include <QStringList>
#include <QWidget>

namespace session {

namespace {

const QString kSortedFieldsName = QStringLiteral(".SortedFieldsName");
const QString kSortedFieldsDir = QStringLiteral(".SortedFieldsDir");
const QString kViewStyle = QStringLiteral(".ViewStyle");
const QChar kListSeparator = QLatin1Char(';');

// Grid column keys join the grid and field names with no separator: grid "Orders" and field "SUM"
// give "OrdersSUMWidth".
QString columnKey(const QString& gridName, const QString& fieldName)
{
    return gridName + fieldName + QStringLiteral("Width");
}

QString listColumnKey(const QString& listName, const QString& caption)
{
    // List column keys are dotted: list "Files" and caption "Size" give "Files.Size.Width".
    return listName + QLatin1Char('.') + caption + QStringLiteral(".Width");
}

QString directionText(const std::optional<bool>& ascending)
{
    // A direction that could not be read is written as ascending, which is how the grid sorts such
    // a field.
    return ascending.value_or(true) ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString TLayoutStore::Text(const QString& section, const QString& name) const
{
    return m_pairs.value(section, name).value_or(QString());
}

int TLayoutStore::Integer(const QString& section, const QString& name, int defValue) const
{
    // When the stored text does not parse as an integer, defValue is returned.
    return vn::SettingsStore::parseInteger(Text(section, name)).value_or(defValue);
}

void TLayoutStore::SetText(const QString& section, const QString& name, const QString& value)
{
    m_pairs.setValue(section, name, value);
}

void TLayoutStore::SetInteger(const QString& section, const QString& name, int value)
{
    SetText(section, name, QString::number(value));
}

// --- Grids -----------------------------------------------------------------------------------------------------------

void TLayoutStore::KeepColumn(const TGridColumnLayout& column, const QString& gridName)
{
    // A hidden or collapsed column keeps the width it had when it was last shown.
    if (column.visible && column.width > 0)
        SetInteger(TLocalSettings::kGridsSection, columnKey(gridName, column.fieldName), column.width);
}

void TLayoutStore::ApplyColumn(TGridColumnLayout& column, const QString& gridName) const
{
    // A column with no kept width keeps the width it came with.
    column.width = Integer(TLocalSettings::kGridsSection, columnKey(gridName, column.fieldName), column.width);
}

void TLayoutStore::KeepGridSort(const TGridLayout& grid, const QString& gridName)
{
    // Nothing is written, so the sort kept from an earlier save stays as it was.
    if (!grid.hasDataSource)
        return;
    QStringList names;
    QStringList directions;
    for (const TGridSortField& field : grid.sortFields) {
        names << field.fieldName;
        directions << directionText(field.ascending);
    }
    // Names and directions go into two parallel lists joined by ';': fields A ascending and B
    // descending give "A;B" and "True;False".
    SetText(TLocalSettings::kGridsSection, gridName + kSortedFieldsName, names.join(kListSeparator));
    SetText(TLocalSettings::kGridsSection, gridName + kSortedFieldsDir, directions.join(kListSeparator));
}

void TLayoutStore::ApplyGridSort(TGridLayout& grid, const QString& gridName) const
{
    // Splitting an empty entry gives one empty name, which the loop skips, so a grid with nothing
    // kept keeps its current sort.
    const QStringList names = Text(TLocalSettings::kGridsSection, gridName + kSortedFieldsName).split(kListSeparator);
    const QStringList directions =
        Text(TLocalSettings::kGridsSection, gridName + kSortedFieldsDir).split(kListSeparator);
    QList<TGridSortField> sortFields;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).isEmpty())
            continue;
        std::optional<bool> ascending;
        // When the directions list is shorter than the names, the later fields get no direction,
        // and the grid sorts them ascending without a mark.
        if (i < directions.size())
            ascending = vn::SettingsStore::parseBoolean(directions.at(i));
        sortFields.append({names.at(i), ascending});
    }
    // The sort is replaced only when at least one named field was read; an empty kept sort does
    // not clear the grid's current one.
    if (!sortFields.isEmpty())
        grid.sortFields = sortFields;
}

void TLayoutStore::Keep(const TGridLayout& grid, const QString& gridName)
{
    // An empty gridName falls back to the grid's object name; Keep and Apply must make the same
    // choice to reach the same keys.
    const QString name = gridName.isEmpty() ? grid.name : gridName;
    for (const TGridColumnLayout& column : grid.columns)
        KeepColumn(column, name);
    KeepGridSort(grid, name);
}

void TLayoutStore::Apply(TGridLayout& grid, const QString& gridName) const
{
    const QString name = gridName.isEmpty() ? grid.name : gridName;
    for (TGridColumnLayout& column : grid.columns)
        ApplyColumn(column, name);
    ApplyGridSort(grid, name);
}

void TLayoutStore::Keep(const ui::DbGrid& grid, const QString& gridName)
{
    ui::GridLayoutSettings::keep(grid, m_pairs, gridName);
}

void TLayoutStore::Apply(ui::DbGrid& grid, const QString& gridName) const
{
    ui::GridLayoutSettings::apply(grid, m_pairs, gridName);
}

// --- Folder lists ----------------------------------------------------------------------------------------------------

void TLayoutStore::Keep(const TListViewLayout& list)
{
    SetInteger(TLocalSettings::kListViewsSection, list.name + kViewStyle, list.viewStyle);
}

void TLayoutStore::Apply(TListViewLayout& list) const
{
    list.viewStyle = Integer(TLocalSettings::kListViewsSection, list.name + kViewStyle, list.viewStyle);
    // Column widths are applied only in report view, and this is checked after the kept style has
    // been read.
    if (list.viewStyle != vsReport)
        return;
    for (TListViewColumnLayout& column : list.columns)
        column.width = ListViewColumnWidth(list, column.caption, column.width);
}

void TLayoutStore::KeepListViewColumn(const TListViewLayout& list, const TListViewColumnLayout& column)
{
    // Unlike grid columns, the width is written whatever its value.
    SetInteger(TLocalSettings::kListViewsSection, listColumnKey(list.name, column.caption), column.width);
}

int TLayoutStore::ListViewColumnWidth(const TListViewLayout& list, const QString& columnCaption, int defValue) const
{
    return Integer(TLocalSettings::kListViewsSection, listColumnKey(list.name, columnCaption), defValue);
}

void TLayoutStore::Keep(const ui::ShellListView& list)
{
    Keep(LayoutOf(list));
}

void TLayoutStore::KeepListViewColumn(const ui::ShellListView& list, int column)
{
    KeepListViewColumn(LayoutOf(list), ColumnOf(list, column));
}

void TLayoutStore::Apply(ui::ShellListView& list) const
{
    // The widget's layout is read, overlaid with the kept entries, and then written back onto the
    // widget.
    TListViewLayout layout = LayoutOf(list);
    Apply(layout);
    ApplyLayout(list, layout);
}

// --- Controls --------------------------------------------------------------------------------------------------------

void TLayoutStore::Keep(const TControlBounds& control, const QString& controlName)
{
    const QString name = controlName.isEmpty() ? control.name : controlName;
    const QString& section = TLocalSettings::kControlsSection;
    SetInteger(section, name + QStringLiteral(".Top"), control.geometry.top());
    SetInteger(section, name + QStringLiteral(".Left"), control.geometry.left());
    SetInteger(section, name + QStringLiteral(".Height"), control.geometry.height());
    SetInteger(section, name + QStringLiteral(".Width"), control.geometry.width());
    // State is written only when windowState is set, as it is for windows; other controls store
    // geometry alone.
    if (control.windowState)
        SetInteger(section, name + QStringLiteral(".WindowState"), *control.windowState);
}

void TLayoutStore::Apply(TControlBounds& control, const QString& controlName) const
{
    const QString name = controlName.isEmpty() ? control.name : controlName;
    const QString& section = TLocalSettings::kControlsSection;
    QRect& r = control.geometry;
    // Each value falls back to the current geometry when it is not kept. moveTop and moveLeft keep
    // the size, and height and width are set afterwards.
    r.moveTop(Integer(section, name + QStringLiteral(".Top"), r.top()));
    r.moveLeft(Integer(section, name + QStringLiteral(".Left"), r.left()));
    r.setHeight(Integer(section, name + QStringLiteral(".Height"), r.height()));
    r.setWidth(Integer(section, name + QStringLiteral(".Width"), r.width()));
    if (control.windowState) {
        const int state = Integer(section, name + QStringLiteral(".WindowState"), *control.windowState);
        // A kept state outside 0..2 is ignored, and the struct keeps the state it came with.
        if (state >= 0 && state <= 2)
            control.windowState = state;
    }
}

void TLayoutStore::Keep(const QWidget& control, const QString& controlName)
{
    Keep(BoundsOf(control), controlName);
}

void TLayoutStore::Apply(QWidget& control, const QString& controlName) const
{
    TControlBounds bounds = BoundsOf(control);
    Apply(bounds, controlName);
    // A window not yet shown and with no place kept is left to be placed when shown: centred over its parent.
    const QString name = (controlName.isEmpty() ? control.objectName() : controlName) + u'.';
    const QString& section = TLocalSettings::kControlsSection;
    const bool placeKept = m_pairs.contains(section, name + QStringLiteral("Left")) ||
                           m_pairs.contains(section, name + QStringLiteral("Top"));
    // In every other case the kept position is applied along with the size.
    if (control.isWindow() && !control.isVisible() && !placeKept)
        ApplySize(control, bounds);
    else
        ApplyBounds(control, bounds);
}

} // namespace session
