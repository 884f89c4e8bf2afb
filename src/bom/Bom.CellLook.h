#pragma once

#include "ui/RowLook.h"

namespace ui {
class DbGrid;
}

namespace bom {

// How the level grid draws its cells: rows whose mass could not be computed (no total while the type has a
// profile) in red, the selected row bold in the highlight colours, the total mass with three decimals. A closed
// level is drawn plain.
class TSpecCellLook : public ui::RowLook {
    Q_OBJECT
public:
    explicit TSpecCellLook(const ui::DbGrid& grid, QObject* parent = nullptr);

    // Whether the row of the level is drawn red.
    bool MassMissing(int row) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const ui::DbGrid& m_grid;
};

} // namespace bom
