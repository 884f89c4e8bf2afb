#pragma once

#include <QTableView>

namespace ui {

// The table of a DbGrid: whole rows selected one at a time, a text drawn over the empty list, and Enter reported
// as its own signal (so that a window can bind its "open" action to it).
class DbGridView : public QTableView {
    Q_OBJECT
public:
    explicit DbGridView(QWidget* parent = nullptr);

    // Drawn in grey over the viewport while the list has no rows; empty draws nothing.
    void setEmptyText(const QString& text);
    // The width the column's texts need (measured on the rows in view).
    int contentWidth(int column) const { return sizeHintForColumn(column); }
    const QString& emptyText() const { return m_emptyText; }

signals:
    void enterPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_emptyText;
};

} // namespace ui
