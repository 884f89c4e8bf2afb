#pragma once

#include "session/LayoutSettings.h"

#include <QString>

class QWidget;

namespace vn {
class SettingsStore;
}

namespace ui {
class DbGrid;
class ShellListView;
} // namespace ui

namespace session {

// The kept layouts of grids, folder lists and controls: what a window reads from its widgets when it closes and
// applies when it opens again. Works on the settings' pairs in memory (sections Grids, ListViews and Controls), so
// what is kept reaches the file with the settings' Save().
//
// Keys: a grid column's width under grid name + field name + "Width", its sort under grid name +
// ".SortedFieldsName" / ".SortedFieldsDir"; a folder list's view under list name + ".ViewStyle" and a column's width
// under list name + "." + caption + ".Width"; control bounds under name + ".Top", ".Left", ".Height", ".Width", and
// ".WindowState" for a window. An empty grid or control name stands for the object's own name.
class TLayoutStore {
public:
    explicit TLayoutStore(vn::SettingsStore& pairs) : m_pairs(pairs) {}

    void Keep(const TControlBounds& control, const QString& controlName);
    void Keep(const QWidget& control, const QString& controlName = {});
    void Keep(const TListViewLayout& list);
    void Keep(const TGridLayout& grid, const QString& gridName = {});
    void Keep(const ui::DbGrid& grid, const QString& gridName = {});
    void Keep(const ui::ShellListView& list);
    // When the user has resized a column of a folder list.
    void KeepListViewColumn(const TListViewLayout& list, const TListViewColumnLayout& column);
    void KeepListViewColumn(const ui::ShellListView& list, int column);

    void Apply(TControlBounds& control, const QString& controlName) const;
    // A window not yet shown and with no place kept only takes its size: it is placed when shown.
    void Apply(QWidget& control, const QString& controlName = {}) const;
    // The view style; the column widths only in report style.
    void Apply(TListViewLayout& list) const;
    // The widths; the sort replaces grid.sortFields only when one was kept.
    void Apply(TGridLayout& grid, const QString& gridName = {}) const;
    void Apply(ui::DbGrid& grid, const QString& gridName = {}) const;
    void Apply(ui::ShellListView& list) const;

    int ListViewColumnWidth(const TListViewLayout& list, const QString& columnCaption, int defValue) const;

private:
    void KeepColumn(const TGridColumnLayout& column, const QString& gridName);
    void ApplyColumn(TGridColumnLayout& column, const QString& gridName) const;
    void KeepGridSort(const TGridLayout& grid, const QString& gridName);
    void ApplyGridSort(TGridLayout& grid, const QString& gridName) const;

    QString Text(const QString& section, const QString& name) const;
    // The default also when the kept text is not a decimal number.
    int Integer(const QString& section, const QString& name, int defValue) const;
    void SetText(const QString& section, const QString& name, const QString& value);
    void SetInteger(const QString& section, const QString& name, int value);

    vn::SettingsStore& m_pairs;
};

} // namespace session
