#include "ShellListView.h"

#include "ActionBoundary.h"
#include "Desktop.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>

namespace ui {

namespace {

// A size in Russian: bytes with their plural (1 байт, 2 байта, 5 байт), larger sizes in КБ, МБ, ГБ, ТБ of 1024 with
// two decimals in the locale's writing (Qt's own texts say "66 байты" and "1,46 KiB").
QString fileSizeText(qint64 bytes)
{
    constexpr double kStep = 1024.0;
    if (bytes < 0)
        return {};
    if (bytes < 1024) {
        const qint64 lastTwo = bytes % 100;
        const qint64 last = bytes % 10;
        const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
        return QStringLiteral("%1 %2").arg(bytes).arg(few ? QStringLiteral("байта") : QStringLiteral("байт"));
    }
    static const QStringList units = {QStringLiteral("КБ"), QStringLiteral("МБ"), QStringLiteral("ГБ"),
                                      QStringLiteral("ТБ")};
    double size = static_cast<double>(bytes) / kStep;
    qsizetype unit = 0;
    while (size >= kStep && unit + 1 < units.size()) {
        size /= kStep;
        ++unit;
    }
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(size, 'f', 2) + u' ' + units.at(unit);
}

// Sizes and dates as the program's locale writes them (Qt's model writes them in the machine's).
class LocalisedFileModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid()) {
            if (index.column() == kSizeColumn && !isDir(index))
                return fileSizeText(size(index));
            if (index.column() == kDateColumn)
                return QLocale().toString(lastModified(index), QLocale::ShortFormat);
        }
        return QFileSystemModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

} // namespace

ShellListView::ShellListView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new LocalisedFileModel(this))
{
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    header()->viewport()->installEventFilter(this);
    setDefaultColumnWidths();
    connect(this, &QAbstractItemView::doubleClicked, this, &ShellListView::openItem);
    connect(header(), &QHeaderView::sectionResized, this, &ShellListView::onSectionResized);
}

// Until widths the user left are applied: size, type and date as wide as their usual texts, the name taking the
// rest of the list's width (Qt's 100 pixels each cut names and types).
void ShellListView::setDefaultColumnWidths()
{
    const QFontMetrics metrics = fontMetrics();
    const auto width = [&metrics](const QString& sample) { return metrics.horizontalAdvance(sample) + kColumnPadding; };
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header()->setMinimumSectionSize(width(QStringLiteral("Имя")));
    setColumnWidth(kSizeColumn, width(QStringLiteral("1 023,99 КБ")));
    setColumnWidth(kTypeColumn, width(QStringLiteral("Документ Microsoft Word")));
    setColumnWidth(kDateColumn, width(QStringLiteral("00.00.0000 00:00")));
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
    // A column that takes the width the others leave follows their drag; it is not dragged itself.
    if (!m_headerPressed || header()->sectionResizeMode(column) == QHeaderView::Stretch)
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
