#pragma once

#include "ui/RowLook.h"

namespace db {
class DataSet;
}

namespace workflow {

// How the error grid draws its cells: the rows of errors past their deadline and unsolved (N_OVERDEAD 1) in red,
// except in the selected cells, which are drawn bold in the highlight colours. A closed list is drawn plain.
class TErrorCellLook : public ui::RowLook {
    Q_OBJECT
public:
    TErrorCellLook(const db::DataSet& errors, QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool overdue(int row) const;

    const db::DataSet& m_errors;
};

} // namespace workflow
