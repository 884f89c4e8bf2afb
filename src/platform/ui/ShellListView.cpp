#include "ShellListView.h"

#include "ActionBoundary.h"
#include "Desktop.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>

namespace ui {

ShellListView::ShellListView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    header()->viewport()->installEventFilter(this);
    connect(this, &QAbstractItemView::doubleClicked, this, &ShellListView::openItem);
    connect(header(), &QHeaderView::sectionResized, this, &ShellListView::onSectionResized);
}

void ShellListView::setRoot(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    setRootIndex(m_model->setRootPath(path));
    emit rootChanged(path);
}

QString ShellListView::root() const
{
    return m_model->rootPath();
}

bool ShellListView::goUp()
{
    QDir dir(root());
    if (!dir.cdUp())
        return false;
    setRoot(dir.path());
    return true;
}

QString ShellListView::pathAt(const QModelIndex& index) const
{
    return index.isValid() ? m_model->filePath(index) : QString();
}

void ShellListView::openItem(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (m_model->isDir(index)) {
        setRoot(m_model->filePath(index));
        return;
    }
    const QString path = m_model->filePath(index);
    runAction(this, [&path] { currentDesktop().openFile(path); });
}

// Column resizing counts as a drag only while the header is pressed; programmatic and layout resizes are not
// reported.
bool ShellListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_headerPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_headerPressed = false;
            finishColumnResize();
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void ShellListView::onSectionResized(int column, int oldWidth, int newWidth)
{
    if (!m_headerPressed)
        return;
    if (m_resizingColumn != column) {
        finishColumnResize();
        m_resizingColumn = column;
        emit beginColumnResize(column, oldWidth);
    }
    emit columnResize(column, newWidth);
}

void ShellListView::finishColumnResize()
{
    if (m_resizingColumn < 0)
        return;
    const int column = m_resizingColumn;
    m_resizingColumn = -1;
    emit endColumnResize(column, header()->sectionSize(column));
}

} // namespace ui
