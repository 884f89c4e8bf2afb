#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace ui {

// How a grid draws rows that call for attention (overdue, hours left): their text in red, and every selected cell
// bold. Which rows those are, the predicate says by row number of the grid's model.
class RowLook : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Marked = std::function<bool(int row)>;
    // What a selected cell of a marked row shows: the highlight's own text colour, or red as well.
    enum class SelectedText { Highlight, Marked };

    RowLook(Marked marked, SelectedText selectedText, QObject* parent = nullptr);

    // The option a cell is drawn with.
    QStyleOptionViewItem cellOption(const QModelIndex& index, const QStyleOptionViewItem& base) const;
    // The colour of the marks.
    static QColor markColor();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Marked m_marked;
    SelectedText m_selectedText;
};

} // namespace ui
