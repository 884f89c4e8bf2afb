#pragma once

#include <QHeaderView>

namespace ui {

// The title row of a DbGrid: a click on a title asks to sort by that column (with Ctrl held: to add it to the
// sort), and each column the data is sorted by shows a mark, an arrow for its direction and, when the sort has
// several fields, its place in the sort.
class DbGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DbGridHeader(QWidget* parent = nullptr);

signals:
    void sortClicked(int logicalIndex, bool addToSort);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void paintSortMark(QPainter* painter, const QRect& rect, bool ascending, int position, int count) const;

    Qt::KeyboardModifiers m_pressModifiers;
};

} // namespace ui
