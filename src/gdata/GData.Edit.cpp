/*
 * Builds the modal general-data editor: a read-only notice, four tab pages over the module's data
 * module, and a close button. Each page reaches its dialogs through a callback; the grid pages
 * share one opener that chooses a record form by grid kind. pageChanged leaves only the shown
 * page's actions active and keeps the fragments tab until its order is stored. done runs the same
 * storing before any close. ShowGDataEdit opens the datasets, applies the saved layout, runs the
 * editor modally and keeps its layout afterwards.
 */
#include "gdata/GData.Edit.h"

#include "db/DataSet.h"
#include "gdata/GData.AddLoadsTable.h"
#include "gdata/GData.BomName.h"
#include "gdata/GData.DM.h"
#include "gdata/GData.Edit.Loads.h"
#include "gdata/GData.Edit.Memo.h"
#include "gdata/GData.Edit.Tables.h"
#include "gdata/GData.Layout.h"
#include "gdata/GData.Loads.Edit.h"
#include "gdata/GData.RefDoc.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gdata {

TGData_Edit::TGData_Edit(TGDataModule& module, QWidget* parent)
    : QDialog(parent)
    , m_module(module)
{
    setObjectName(QStringLiteral("GData_Edit"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The flag is taken before setupUi because every page receives it at construction.
    m_editable = IssueEditable(m_module.DM().DataSets());
    setWindowTitle(m_module.DM().GetChainString());
    setupUi();
}

TGData_Edit::~TGData_Edit() = default;

void TGData_Edit::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* readOnly = new QLabel(ReadOnlyText(), this);
    readOnly->setObjectName(QStringLiteral("lblReadOnly"));
    readOnly->setWordWrap(true);
    readOnly->setStyleSheet(QStringLiteral("color: #a00000;"));
    readOnly->setVisible(!m_editable);
    layout->addWidget(readOnly);

    TGData_DM& dm = m_module.DM();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->setIconSize(QSize(32, 32));
    m_memo = new TMemoPage(dm, m_editable, m_pages);
    m_loads = new TLoadsPage(dm, m_editable, m_pages);
    // The chooser's result is turned into the pair of the load table id and the add action as an
    // int, the form the loads page takes.
    m_loads->SetLoadTableChooser([this](qint64 number) {
        const TSelectLoadTablesResult result = SelectLoadTable(m_module, number, this);
        return std::pair<qint64, int>(result.LoadTableID, static_cast<int>(result.AddAction));
    });
    m_loads->SetLoadEditor([this](int mode) { ShowLoadEditor(m_module, mode, this); });
    // Kinds other than Sheets and BomNames open the reference-document form. The parent is the
    // page that asked.
    const RecordOpener openRecord = [this](TGridKind kind, int mode, QWidget* parent) {
        if (kind == TGridKind::Sheets)
            ShowLayoutForm(m_module, mode, parent);
        else if (kind == TGridKind::BomNames)
            ShowSpecForm(m_module, mode, parent);
        else
            ShowRefDocForm(m_module, mode, parent);
    };
    m_sheets = new TSheetsPage(dm, m_editable, openRecord, m_pages);
    m_refDocs = new TRefDocPage(dm, m_editable, openRecord, m_pages);
    m_pages->addTab(m_memo, QStringLiteral("Общие указания"));
    m_pages->addTab(m_loads, QStringLiteral("Нагрузки"));
    m_pages->addTab(m_sheets, QStringLiteral("Листы"));
    m_pages->addTab(m_refDocs, QStringLiteral("Ссылочные и прилагаемые документы"));
    layout->addWidget(m_pages, 1);

    auto* strip = new QHBoxLayout;
    strip->addStretch();
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    strip->addWidget(close);
    strip->addStretch();
    layout->addLayout(strip);
    // Without auto-default, Return, which is the edit key of the grid pages, is not taken by the
    // dialog's close button.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 700);

    // The connection comes before the first pageChanged. That first call, with m_lastPage and the
    // index both 0, skips storing and only activates the fragments page.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    m_memo->BuildMemoTree();
    pageChanged();
}

// Leaving the fragments page stores the tree's order first; when that fails the page stays.
void TGData_Edit::pageChanged()
{
    int page = m_pages->currentIndex();
    if (m_lastPage == 0 && page != 0) {
        bool saved = false;
        // For example, moving from tab 0 to tab 2 when storing fails sets tab 0 again. The blocker
        // keeps that setCurrentIndex from re-entering pageChanged, and m_lastPage stays 0.
        if (!ui::runAction(this, [this, &saved] { saved = m_memo->SaveMemoOrder(); }) || !saved) {
            const QSignalBlocker block(m_pages);
            m_pages->setCurrentIndex(0);
            page = 0;
        }
    }
    m_lastPage = page;
    // All four pages are set on every change, so keys of hidden pages stay off.
    m_memo->SetActive(page == 0);
    m_sheets->SetActive(page == 2);
    m_refDocs->SetActive(page == 3);
    m_loads->SetActive(page == 1);
}

void TGData_Edit::ActivatePage(int page)
{
    // An index outside the tabs, for example 7 or -1, opens the fragments page.
    m_pages->setCurrentIndex(page >= 0 && page < m_pages->count() ? page : 0);
}

bool TGData_Edit::IsShown(const QToolButton* button)
{
    // isHidden reads the button's own flag, not its parents', so a button on a hidden tab can
    // still count as shown.
    return !button->isHidden() && button->isEnabled();
}

void TGData_Edit::closeEvent(QCloseEvent* event)
{
    // Closing the window goes through done, so it gets the same storing and checks. If done
    // returns early, the editor stays open.
    event->ignore();
    done(QDialog::Rejected);
}

// The fragment being edited and the tree's order are stored before the editor closes. A fragment the server refuses
// keeps the editor open (its edit can be cancelled); an order it refuses is the user's to give up.
void TGData_Edit::done(int result)
{
    // A failure in checkBrowseMode leaves the editor open.
    if (!ui::runAction(this, [this] { m_module.DM().DataSets().dsetRISSUEDMEMO.checkBrowseMode(); }))
        return;
    bool saved = false;
    // Only a Yes to the warning closes the editor with the order unsaved.
    if ((!ui::runAction(this, [this, &saved] { saved = m_memo->SaveMemoOrder(); }) || !saved) &&
        ui::currentDialogs().WarningBox(QStringLiteral(
            "Порядок фрагментов не сохранён. Закрыть редактор, отказавшись от нового порядка?")) != ui::Answer::Yes)
        return;
    QDialog::done(result);
}

bool ShowFailure(const vn::Status& status)
{
    if (!status)
        ui::currentDialogs().ErrorBox(status.error());
    // The result is true when the status holds no error. Otherwise the error has been shown.
    return status.ok();
}

void ShowGDataEdit(TGDataModule& module, int page, QWidget* parent)
{
    TGDataSets& sets = module.DM().DataSets();
    for (db::DataSet* dataSet :
         {&sets.dsetLayout, &sets.RefDoc, &sets.dsetRISSUEDMEMO, &sets.dsetLoadsTableMemo, &sets.dsetLoads})
        sets.OpenIfAvailable(*dataSet);
    TGData_Edit editor(module, parent);
    session::TClientManager* settings = module.DM().Context().session;
    // Without a session, no layout is applied or kept.
    if (settings)
        settings->Layouts().Apply(editor);
    // The include-in-package column shows an icon: as narrow as its title over three lines, whatever width a saved
    // layout would give it.
    if (auto* documents = editor.findChild<ui::DbGrid*>(QStringLiteral("DBGrid_RefDoc"))) {
        for (const ui::GridColumn& column : documents->columns()) {
            if (column.field == QLatin1String("N_ATTACHED"))
                documents->setColumnWidth(u"N_ATTACHED", column.width);
        }
    }
    editor.ActivatePage(page);
    // The loads tree is built up front only when the editor opens on the loads page.
    if (page == 1)
        editor.LoadsPage().BuildLoadsTree();
    TGDataSets& data = module.DM().DataSets();
    for (db::DataSet* dataSet : {&data.dsetLayout, &data.RefDoc}) {
        // The sheets and documents grids start on their first row.
        if (dataSet->isOpen())
            dataSet->first();
    }
    editor.exec();
    if (settings)
        settings->Layouts().Keep(editor);
}

} // namespace gdata
