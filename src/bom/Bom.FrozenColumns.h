#pragma once

#include <QObject>

class QTableView;

namespace bom {

// Keeps the first columns of a table in place while the rest scroll sideways: a second view over the same model
// and selection, laid over the table's left edge, showing only those columns at the table's widths.
class TFrozenColumns : public QObject {
    Q_OBJECT
public:
    TFrozenColumns(QTableView& table, int count);

    QTableView& View() const { return *m_frozen; }
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showColumns();
    void updateGeometry();

    QTableView& m_table;
    QTableView* m_frozen;
    int m_count;
};

} // namespace bom
