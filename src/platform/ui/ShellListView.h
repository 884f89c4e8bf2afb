#pragma once

#include <QTreeView>

class QFileSystemModel;

namespace ui {

// A folder's contents in columns (name, size, type, date), as the document-folder lists show them.
// Double-clicking a folder moves into it, double-clicking a file hands it to the desktop. Dragging a column border
// reports its start, each step and its end with the column and its new width, so that a window can keep widths.
class ShellListView : public QTreeView {
    Q_OBJECT

public:
    explicit ShellListView(QWidget* parent = nullptr);

    void setRoot(const QString& folder);
    QString root() const;
    // Moves to the parent of the current root; false at the top of the file system.
    bool goUp();

    QFileSystemModel* fileModel() const { return m_model; }
    QString pathAt(const QModelIndex& index) const;

signals:
    void rootChanged(const QString& folder);
    void beginColumnResize(int column, int width);
    void columnResize(int column, int width);
    void endColumnResize(int column, int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The columns of QFileSystemModel.
    static constexpr int kNameColumn = 0;
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;
    static constexpr int kColumnPadding = 16;

    void setDefaultColumnWidths();
    void openItem(const QModelIndex& index);
    void onSectionResized(int column, int oldWidth, int newWidth);
    void finishColumnResize();

    QFileSystemModel* m_model;
    bool m_headerPressed = false;
    int m_resizingColumn = -1;
};

} // namespace ui
