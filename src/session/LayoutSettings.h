#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace session {

// Layouts as plain data: a window reads them from its widgets, hands them to the settings to keep, and applies what
// the settings give back. The settings never touch a widget.

// One column of a data grid, known by the field it shows.
struct TGridColumnLayout {
    QString fieldName;
    int width = 0;
    bool visible = true;
};

// One field of a grid's sort, in sort order. `ascending` is empty when the kept direction could not be read: the
// grid sorts that field ascending and shows no sort mark on it.
struct TGridSortField {
    QString fieldName;
    std::optional<bool> ascending;
};

struct TGridLayout {
    QString name; // the grid's object name, used when the caller gives no grid name
    QList<TGridColumnLayout> columns;
    // The sort of the grid's data; empty when it has none. `hasDataSource` false: the grid shows no data set, so
    // there is no sort to keep.
    QList<TGridSortField> sortFields;
    bool hasDataSource = true;
};

// Views of a folder list: 0 icons, 1 small icons, 2 list, 3 report (columns).
enum TViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

// One column of a folder list, known by its caption.
struct TListViewColumnLayout {
    QString caption;
    int width = 0;
};

struct TListViewLayout {
    QString name;
    int viewStyle = vsReport;
    // Applied only in report style; the list then stops sizing these columns by itself.
    QList<TListViewColumnLayout> columns;
};

// The bounds of a control; `windowState` only for a window (0 normal, 1 minimised, 2 maximised).
struct TControlBounds {
    QString name;
    QRect geometry;
    std::optional<int> windowState;
};

} // namespace session
