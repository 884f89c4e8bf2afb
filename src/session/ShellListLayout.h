#pragma once

#include "session/LayoutSettings.h"

namespace ui {
class ShellListView;
}

namespace session {

// A folder list as the settings keep it: always in report style, one column per header section by its caption.
TListViewLayout LayoutOf(const ui::ShellListView& list);
// Sets the widths of the columns the user sizes; the one that takes the free width (the name) keeps taking it.
void ApplyLayout(ui::ShellListView& list, const TListViewLayout& layout);
// The column of a list by index, for keeping one the user has just resized.
TListViewColumnLayout ColumnOf(const ui::ShellListView& list, int column);

} // namespace session
