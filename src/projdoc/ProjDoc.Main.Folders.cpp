// The register module's document folders: opening them from the grids, the two folder lists inside the frame
// (back button, view styles, kept layout, renaming only with W), and the issue tabs (folder, PDF files, summary,
// album permissions).

#include "common/Admin.Permition.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/DataSet.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.PdfView.h"
#include "session/ClientManager.h"
#include "session/ShellListLayout.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionList.h"
#include "ui/Desktop.h"
#include "ui/ShellListView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace projdoc {

namespace {

constexpr int kFolderBarHeight = 30;
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
const char* const kHomeFolder = "HomeFolder";
const char* const kViewStyle = "ViewStyle";

int viewStyleOf(const ui::ShellListView& list)
{
    const QVariant style = list.property(kViewStyle);
    return style.isValid() ? style.toInt() : session::vsReport;
}

// The folder list shows its styles with one view: report shows every column under a header; list, icons and small
// icons show the names only, in icons of their size.
void applyViewStyle(ui::ShellListView& list, int style)
{
    list.setProperty(kViewStyle, style);
    const bool report = style == session::vsReport;
    list.setHeaderHidden(!report);
    for (int column = 1; column < list.header()->count(); ++column)
        list.setColumnHidden(column, !report);
    const int icon = style == session::vsIcon ? kLargeIcon : kSmallIcon;
    list.setIconSize(QSize(icon, icon));
}

// The file name of a relative folder column of the current row, made absolute; empty without a current row.
QString folderOfRow(const TProjDoc2_DM& dm, const db::DataSet& dataSet, QStringView column)
{
    if (!dataSet.hasCurrentRow())
        return QString();
    const QString relative = dataSet.fieldValue(column).toString();
    if (relative.isEmpty())
        return QString();
    const vn::Result<QString> folder = dm.WorkFolderPath(relative);
    if (!folder)
        throw std::runtime_error(folder.error().toStdString());
    return *folder;
}

QString letterOf(const db::DataSet& dataSet)
{
    return common::GetFieldValueDef(dataSet, QStringLiteral("FK_ACCESSTYPE"), QString());
}

} // namespace

// --- Widgets ---------------------------------------------------------------------------------------------------------

void TProjDoc::createFolderBars()
{
    for (ui::ShellListView* list : {m_issueFolder, m_assignmentFolder}) {
        QWidget* holder = list->parentWidget();
        auto* layout = qobject_cast<QVBoxLayout*>(holder->layout());
        const QString actionName =
            list == m_issueFolder ? QStringLiteral("acBackIssueDirectory") : QStringLiteral("acBackAssDirectory");
        layout->insertWidget(0, folderBar(actionName, list));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
            list->setFocus();
            findChild<QMenu*>(QStringLiteral("ppmShellList"))->popup(list->viewport()->mapToGlobal(pos));
        });
        connect(list, &ui::ShellListView::endColumnResize, this,
                [this, list](int column, int) { DoOnEndColumnResize(list, column); });
        list->fileModel()->setReadOnly(true);
        list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    }
    m_assignmentFolder->fileModel()->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    applyViewStyle(*m_assignmentFolder, session::vsList);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ppmShellList"));
    const std::pair<const char*, std::pair<const char*, int>> styles[] = {
        {"N2", {"Список", session::vsList}},
        {"N3", {"Подробно", session::vsReport}},
        {"N4", {"Иконки", session::vsIcon}},
        {"N5", {"Значки", session::vsSmallIcon}},
    };
    for (const auto& [name, item] : styles) {
        QAction* style = menu->addAction(QString::fromUtf8(item.first));
        style->setObjectName(QString::fromLatin1(name));
        const int value = item.second;
        connect(style, &QAction::triggered, this, [this, value] { setListViewStyle(value); });
    }
    connect(m_pdfView, &TPdfView::openRequested, this,
            [this](const QString& path) { ui::runAction(this, [&path] { ui::currentDesktop().openFile(path); }); });
    connect(m_pdfView, &TPdfView::zoomChanged, this, [this](int zoom) {
        if (session::TClientManager* session = dm().Context().session)
            session->Settings().Set(session::settings::PDFViewerZoom, zoom);
    });
}

QWidget* TProjDoc::folderBar(const QString& actionName, ui::ShellListView* list)
{
    auto* bar = new QWidget;
    bar->setFixedHeight(kFolderBarHeight);
    auto* back = new QAction(QStringLiteral("↑"), this);
    back->setObjectName(actionName);
    back->setToolTip(QStringLiteral("Вернуться в родительскую папку"));
    connect(back, &QAction::triggered, this, [this, list] { ui::runAction(this, [this, list] { goBack(list); }); });
    auto* button = new QToolButton(bar);
    button->setDefaultAction(back);
    button->setAutoRaise(true);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(button);
    layout->addStretch();
    return bar;
}

// --- Opening folders -------------------------------------------------------------------------------------------------

// Changing what lies on disk (making a missing folder, renaming in a list) needs at least W on the row the
// folder belongs to: the issue's or the assignment's own letter, else the object's.
bool TProjDoc::canChangeFolderOf(TProjdocGridTag tag) const
{
    const db::DataSet& row = tag == gIsuies       ? dm().dsetIssued
                             : tag == gAssignment ? dm().dsetAssignment
                                                  : dm().dsetObject;
    return common::AccessAtLeast(letterOf(row), QStringLiteral("W"));
}

QString TProjDoc::currentFolder(const db::DataSet& dataSet, QStringView column) const
{
    return folderOfRow(dm(), dataSet, column);
}

// The active grid decides which folder opens: the issue's, the assignment's, or else the object's. A folder that
// does not exist yet is made first, for a user who may change the row.
void TProjDoc::actOpenDirectoryExecute()
{
    const TProjdocGridTag tag =
        m_activeGridTag == gIsuies || m_activeGridTag == gAssignment ? m_activeGridTag : gObject;
    QString folder;
    if (tag == gIsuies)
        folder = currentFolder(dm().dsetIssued, u"ISSUED_FOLDER");
    else if (tag == gAssignment)
        folder = currentFolder(dm().dsetAssignment, u"ORDER_FOLDER");
    else
        folder = currentFolder(dm().dsetObject, u"OBJECT_FOLDER");
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir()) {
        if (!canChangeFolderOf(tag)) {
            common::InfoBox(QStringLiteral("Папки \"%1\" ещё нет. Создать её может пользователь с правом изменения.")
                                .arg(QDir::toNativeSeparators(folder)));
            return;
        }
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("Папку \"%1\" не удалось создать.").arg(folder).toStdString());
    }
    if (tag == gIsuies)
        ShowIssuedFolder();
    else if (tag == gAssignment)
        ShowAssignmentFolder();
    ui::currentDesktop().openFolder(folder);
}

// --- Folder lists ----------------------------------------------------------------------------------------------------

void TProjDoc::showFolderList(ui::ShellListView* list, const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        list->hide();
        list->setProperty(kHomeFolder, QString());
        return;
    }
    const QString home = QDir::cleanPath(folder);
    list->setProperty(kHomeFolder, home);
    list->setRoot(home);
    list->show();
    if (session::TClientManager* session = dm().Context().session) {
        session::TListViewLayout layout = session::LayoutOf(*list);
        layout.viewStyle = viewStyleOf(*list);
        session->Layouts().Apply(layout);
        applyViewStyle(*list, layout.viewStyle);
        if (layout.viewStyle == session::vsReport)
            session::ApplyLayout(*list, layout);
    }
    followFolderRights();
}

void TProjDoc::ShowAssignmentFolder()
{
    showFolderList(m_assignmentFolder, currentFolder(dm().dsetAssignment, u"ORDER_FOLDER"));
}

void TProjDoc::followFolderRights()
{
    m_issueFolder->fileModel()->setReadOnly(!canChangeFolderOf(gIsuies));
    m_assignmentFolder->fileModel()->setReadOnly(!canChangeFolderOf(gAssignment));
}

// At the list's own folder there is nowhere to go back to.
void TProjDoc::goBack(ui::ShellListView* list)
{
    const QString home = list->property(kHomeFolder).toString();
    if (home.isEmpty() || QDir::cleanPath(list->root()) == home)
        return;
    list->goUp();
}

void TProjDoc::acBackIssueDirectoryExecute()
{
    goBack(m_issueFolder);
}

void TProjDoc::acBackAssDirectoryExecute()
{
    goBack(m_assignmentFolder);
}

ui::ShellListView* TProjDoc::GetFocusedShellList() const
{
    if (m_assignmentFolder->hasFocus())
        return m_assignmentFolder;
    if (m_issueFolder->hasFocus())
        return m_issueFolder;
    return nullptr;
}

void TProjDoc::setListViewStyle(int style)
{
    if (ui::ShellListView* list = GetFocusedShellList())
        applyViewStyle(*list, style);
}

void TProjDoc::DoOnEndColumnResize(ui::ShellListView* list, int column)
{
    if (session::TClientManager* session = dm().Context().session)
        session->Layouts().KeepListViewColumn(*list, column);
}

// --- Issue tabs ------------------------------------------------------------------------------------------------------

void TProjDoc::ShowIssuedFolder()
{
    QWidget* page = m_issueTabs->currentWidget();
    if (page == m_issueFolderPage)
        showFolderList(m_issueFolder, currentFolder(dm().dsetIssued, u"ISSUED_FOLDER"));
    if (m_permition && page == m_permitionPage)
        m_permition->SetTarget(dm().dsetIssued.hasCurrentRow() ? dm().dsetIssued.fieldValue(u"FK_ALBUM_ID").toInt64()
                                                               : 0);
    if (page == m_pdfPage)
        showPdfFiles();
    else
        m_pdfView->ResetPdfViewer();
    if (page == m_issueTotalPage)
        showIssueTotal();
    else if (dm().dsetIssueTotal.isOpen())
        dm().dsetIssueTotal.close();
}

// A folder that cannot be listed or a file that cannot be read leaves the viewer empty, with its label.
void TProjDoc::showPdfFiles()
{
    try {
        m_pdfView->ShowFolder(currentFolder(dm().dsetIssued, u"ISSUED_FOLDER"));
    } catch (const std::exception&) {
        m_pdfView->ResetPdfViewer();
    }
}

// The summary lines of the issue, each in its colour (the server gives it as blue-green-red).
void TProjDoc::showIssueTotal()
{
    m_issueTotal->clear();
    db::DataSet& total = dm().dsetIssueTotal;
    if (!dm().dsetIssued.hasCurrentRow())
        return;
    total.close();
    common::OpenDataSetStdCompare(total);
    if (!total.isOpen())
        return;
    for (total.first(); !total.isEof(); total.next()) {
        const qint64 bgr = total.fieldValue(u"N_COLOR").toInt64();
        m_issueTotal->setTextColor(QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                                          static_cast<int>((bgr >> 16) & 0xFF)));
        m_issueTotal->append(total.fieldValue(u"CH_TOTAL_STR").toString());
    }
}

} // namespace projdoc
