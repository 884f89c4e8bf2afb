#pragma once

#include <QStyledItemDelegate>

namespace ui {
class DbGrid;
}

namespace bom {

// How the level grid draws its cells: rows whose mass could not be computed (no total while the type has a
// profile) in red, the selected row bold in the highlight colours, the total mass with three decimals.
class TSpecCellLook : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TSpecCellLook(const ui::DbGrid& grid, QObject* parent = nullptr);

    // Whether the row of the level is drawn red.
    bool MassMissing(int row) const;
    // The option a cell is drawn with.
    QStyleOptionViewItem cellOption(const QModelIndex& index, const QStyleOptionViewItem& base) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const ui::DbGrid& m_grid;
};

} // namespace bom
