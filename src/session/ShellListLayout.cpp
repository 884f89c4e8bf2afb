/*
 * Converts a folder list view's columns to and from the stored layout. LayoutOf walks the header
 * sections through ColumnOf, and ApplyLayout writes widths back by column index, not by caption.
 */
#include "session/ShellListLayout.h"

#include "ui/ShellListView.h"

#include <QHeaderView>

namespace session {

TListViewColumnLayout ColumnOf(const ui::ShellListView& list, int column)
{
    const QAbstractItemModel* model = list.model();
    // Without a model the caption is empty, while the width still comes from the view.
    const QString caption = model ? model->headerData(column, Qt::Horizontal).toString() : QString();
    return {caption, list.columnWidth(column)};
}

TListViewLayout LayoutOf(const ui::ShellListView& list)
{
    TListViewLayout layout{list.objectName(), vsReport, {}};
    for (int column = 0; column < list.header()->count(); ++column)
        layout.columns.append(ColumnOf(list, column));
    return layout;
}

void ApplyLayout(ui::ShellListView& list, const TListViewLayout& layout)
{
    QHeaderView* header = list.header();
    // Only columns present in both the header and the stored layout are touched, so a layout with
    // fewer or more columns is applied in part.
    for (int column = 0; column < header->count() && column < layout.columns.size(); ++column) {
        // The column that takes the width the others leave (the name) keeps doing so.
        if (header->sectionResizeMode(column) == QHeaderView::Stretch)
            continue;
        list.setColumnWidth(column, layout.columns.at(column).width);
    }
}

} // namespace session
