#pragma once

#include <QString>

namespace vn {
class SettingsStore;
}

namespace ui {

class DbGrid;

// Keeps a grid's layout in the section "Grids" of the settings store and applies it again, under the grid name
// the caller passes (the grid's object name when empty). Names, values joined without separators:
//   <grid><FIELD>Width          width in pixels of each visible column that is wider than 0, but the last one
//                               shown, which takes the width the others leave
//   <grid>.SortedFieldsName     the sort fields, separated by ";"
//   <grid>.SortedFieldsDir      their directions, "True" ascending, "False" descending, separated by ";"
//   <grid>.ColumnOrder          every column's field in the order shown, separated by ";"
//   <grid>.HiddenColumns        the fields of the hidden columns, separated by ";"
// A hidden column keeps the width stored by an earlier run. A width that is not a number leaves the column as it is.
namespace GridLayoutSettings {

inline const QString section = QStringLiteral("Grids");

void keep(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName = {});
void apply(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName = {});

// The parts, for callers that keep only some of it.
void keepColumnWidths(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName = {});
void applyColumnWidths(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName = {});
void keepSort(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName = {});
// Re-sorts the grid's dataset by the kept fields; nothing kept, nothing done; a failing sort is ignored.
void applySort(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName = {});
void keepColumnOrder(const DbGrid& grid, vn::SettingsStore& store, const QString& gridName = {});
void applyColumnOrder(DbGrid& grid, const vn::SettingsStore& store, const QString& gridName = {});

} // namespace GridLayoutSettings

} // namespace ui
