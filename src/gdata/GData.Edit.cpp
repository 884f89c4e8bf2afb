#include "gdata/GData.Edit.h"

#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gdata {

namespace {

constexpr int kAttachedIconWidth = 55;

} // namespace

TGData_Edit::TGData_Edit(TGDataModule& module, QWidget* parent)
    : QDialog(parent)
    , aclRichEdit(this)
    , aclLoadTable(this)
    , aclTables(this)
    , m_module(module)
{
    setObjectName(QStringLiteral("GData_Edit"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_editable = IssueEditable(m_module.DM().DataSets());
    setWindowTitle(m_module.DM().GetChainString());
    setupUi();
}

TGData_Edit::~TGData_Edit()
{
    m_module.DM().DataSets().dsetRISSUEDMEMO.setOnBeforePost({});
}

void TGData_Edit::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    lblReadOnly = new QLabel(ReadOnlyText(), this);
    lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    lblReadOnly->setWordWrap(true);
    lblReadOnly->setStyleSheet(QStringLiteral("color: #a00000;"));
    lblReadOnly->setVisible(!m_editable);
    layout->addWidget(lblReadOnly);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setIconSize(QSize(32, 32));
    TabSheet_EditGDataText = new QWidget(PageControl);
    TabSheet_EditGDataText->setObjectName(QStringLiteral("TabSheet_EditGDataText"));
    tshLoads = new QWidget(PageControl);
    tshLoads->setObjectName(QStringLiteral("tshLoads"));
    TabSheet_Layout = new QWidget(PageControl);
    TabSheet_Layout->setObjectName(QStringLiteral("TabSheet_Layout"));
    TabSheet_RefDoc = new QWidget(PageControl);
    TabSheet_RefDoc->setObjectName(QStringLiteral("TabSheet_RefDoc"));
    PageControl->addTab(TabSheet_EditGDataText, QStringLiteral("Общие указания"));
    PageControl->addTab(tshLoads, QStringLiteral("Нагрузки"));
    PageControl->addTab(TabSheet_Layout, QStringLiteral("Листы"));
    PageControl->addTab(TabSheet_RefDoc, QStringLiteral("Ссылочные и прилагаемые документы"));
    layout->addWidget(PageControl, 1);

    auto* strip = new QHBoxLayout;
    strip->addStretch();
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    strip->addWidget(btnClose);
    strip->addStretch();
    layout->addLayout(strip);
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 700);

    setupMemoPage();
    setupLoadsPage();
    setupTablePages();
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    BuildMemoTree();
    pageChanged();
}

// Leaving the fragments page stores the tree's order first; when that fails the page stays.
void TGData_Edit::pageChanged()
{
    const int page = PageControl->currentIndex();
    if (m_lastPage == 0 && page != 0) {
        bool saved = false;
        if (!ui::runAction(this, [this, &saved] { saved = SaveMemoOrder(); }) || !saved) {
            const QSignalBlocker block(PageControl);
            PageControl->setCurrentIndex(0);
            UpdateActions();
            return;
        }
    }
    m_lastPage = page;
    if (page == 1)
        BuildLoadsTree();
    UpdateActions();
}

void TGData_Edit::ActivatePage(int page)
{
    PageControl->setCurrentIndex(page >= 0 && page < PageControl->count() ? page : 0);
}

bool TGData_Edit::showFailure(const vn::Status& status)
{
    if (!status)
        ui::currentDialogs().ErrorBox(status.error());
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
    if (settings)
        settings->Layouts().Apply(editor);
    // The include-in-package column shows an icon: narrow, whatever width its title or a saved layout would give it.
    editor.DBGrid_RefDoc->setColumnWidth(u"N_ATTACHED", kAttachedIconWidth);
    editor.ActivatePage(page);
    if (page == 1)
        editor.BuildLoadsTree();
    TGDataSets& data = module.DM().DataSets();
    for (db::DataSet* dataSet : {&data.dsetLayout, &data.RefDoc}) {
        if (dataSet->isOpen())
            dataSet->first();
    }
    editor.exec();
    if (settings)
        settings->Layouts().Keep(editor);
}

} // namespace gdata
