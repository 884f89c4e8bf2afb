// The register module's windows: tool bar, panels, the seven grids in their group boxes and the issue tabs.

#include "common/Admin.Permition.h"
#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.GroupBox.h"
#include "projdoc/ProjDoc.Images.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.PdfView.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/ShellListView.h"
#include "ui/StandInLabel.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace projdoc {

namespace {

// Both panes of the main splitter start at this width, and the object box and the assignment grid
// get what is left of it after the fixed-width pane beside them (600 - 250 = 350 and 600 - 181 =
// 419).
constexpr int kLeftWidth = 600;
// The least width of each main panel, so that dragging the main handle cannot squeeze either panel
// below 100 pixels.
constexpr int kMinimumPanelWidth = 100;
// Given to both panes of the left vertical splitter, so the structure part and the assignments
// start at equal heights.
constexpr int kObjectBrancheBuildingHeight = 308;
constexpr int kBrancheBuildingWidth = 250;
// Given to both the stages box and the types box, so their splitter starts evenly divided.
constexpr int kTypeBoxHeight = 137;
// Given to both the branches box and the buildings box, as an equal starting split.
constexpr int kBuildingBoxHeight = 134;
constexpr int kAssignmentFolderWidth = 181;
// The issue tabs start at this height and the issue grid above them at twice it (498 against 249).
constexpr int kIssueTabsHeight = 249;
// The fixed size of each tool button, set around the 32×32 icon that createToolButton gives it.
constexpr QSize kToolButtonSize(39, 38);

// What the empty panes say: the folder lists stay hidden without a current row or without its folder.
const QString kNoIssueFolderText = QStringLiteral("Выпуск не выбран или его папка ещё не создана");
const QString kNoAssignmentFolderText = QStringLiteral("Задание не выбрано или его папка ещё не создана");
// Used as the summary editor's placeholder, so it shows whenever the summary holds no text,
// including after it has been cleared.
const QString kNoIssueTotalText = QStringLiteral("Сводных данных по выпуску нет");

// Splitters are made with collapsing switched off, so dragging a handle can never shrink a grid or
// a tab set to nothing and hide it from the user.
QSplitter* newSplitter(Qt::Orientation orientation, const QString& name, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setObjectName(name);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

// The page is made without a parent; the tab widget takes it over when it is added as a tab.
QWidget* newPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// Installs a new vertical layout on the widget with no spacing and equal margins (none by default,
// 2 for group boxes). Call it once per widget, since a widget keeps only its first layout.
QVBoxLayout* tightLayout(QWidget* widget, int margin = 0)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// The tool bar sits on top and the main splitter fills the rest (stretch 1). The left panel has
// stretch 0, so when the window is resized the left panel keeps its width and the right panel
// takes the change.
void TProjDoc::setupUi()
{
    setObjectName(QStringLiteral("ProjDoc"));
    auto* layout = tightLayout(this);
    layout->addWidget(createToolBar());
    m_mainSplitter = newSplitter(Qt::Horizontal, QStringLiteral("spl1"), this);
    m_mainSplitter->addWidget(createLeftPanel());
    m_mainSplitter->addWidget(createRightPanel());
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    m_mainSplitter->setSizes({kLeftWidth, kLeftWidth});
    layout->addWidget(m_mainSplitter, 1);
}

// Must run after createToolBar has set m_toolBar, since the button is parented to and added to it.
// Every button's click goes to the same btnMainToolBarClick, which tells the buttons apart by the
// pointer passed in.
QToolButton* TProjDoc::createToolButton(const QString& name, const QString& hint, const QString& picture)
{
    auto* button = new QToolButton(m_toolBar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(ProjDocIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(kToolButtonSize);
    button->setAutoRaise(true);
    m_toolBar->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, button] { btnMainToolBarClick(button); });
    return button;
}

// The bar is assigned to m_toolBar before any button is made, because createToolButton relies on
// it. The six buttons appear in the order they are created here.
QToolBar* TProjDoc::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tlb1"));
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setMovable(false);
    m_createObjectButton =
        createToolButton(QStringLiteral("btnCreateObject"), QStringLiteral("Создать объект"), QStringLiteral("object"));
    m_createBrancheButton = createToolButton(QStringLiteral("btnCreateBranche"), QStringLiteral("Создать очередь"),
                                             QStringLiteral("branche"));
    m_createBuildingButton = createToolButton(QStringLiteral("btnCreateBuilding"), QStringLiteral("Создать здание"),
                                              QStringLiteral("building"));
    m_createAlbumButton =
        createToolButton(QStringLiteral("btnCreateAlbum"), QStringLiteral("Создать альбом"), QStringLiteral("album"));
    m_createNextIssueButton =
        createToolButton(QStringLiteral("btnCreateNextIssued"),
                         QStringLiteral("Создать следующий выпуск по предыдущему"), QStringLiteral("nextIssue"));
    m_createAssignmentButton = createToolButton(QStringLiteral("btnCreateAssignment"),
                                                QStringLiteral("Создать задание"), QStringLiteral("assignment"));
    return m_toolBar;
}

// Registers the grid in m_grids under its tag, which setUpGridColumns later relies on. The "Tag"
// property lets any code holding the widget recover the tag. The event filter sends the view's
// events to this object first, and the custom menu policy makes the view emit
// customContextMenuRequested instead of showing a default menu.
ui::DbGrid* TProjDoc::createGrid(TProjdocGridTag tag, db::DataSet* dataSet)
{
    auto* grid = new ui::DbGrid(dataSet);
    grid->setObjectName(GridName(tag));
    grid->setProperty("Tag", static_cast<int>(tag));
    grid->view()->installEventFilter(this);
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grids[tag] = grid;
    return grid;
}

// Wraps a grid in a captioned group box with 2-pixel margins, tags the box like its grid and
// registers it in m_boxes. A second call with the same tag would replace the earlier entry.
TGroupBox* TProjDoc::createGridBox(TProjdocGridTag tag, const QString& boxName, const QString& caption,
                                   ui::DbGrid* grid)
{
    auto* box = new TGroupBox(caption);
    box->setObjectName(boxName);
    box->setProperty("Tag", static_cast<int>(tag));
    auto* layout = tightLayout(box, 2);
    layout->addWidget(grid);
    m_boxes[tag] = box;
    return box;
}

// The left column is a vertical split. The structure part keeps its height when the panel grows,
// and the assignments below take the extra space.
QWidget* TProjDoc::createLeftPanel()
{
    m_leftPanel = new QWidget;
    m_leftPanel->setObjectName(QStringLiteral("pnlLeft"));
    m_leftPanel->setMinimumWidth(kMinimumPanelWidth);
    auto* layout = tightLayout(m_leftPanel);
    m_structureAssignmentSplitter = newSplitter(Qt::Vertical, QStringLiteral("splAssigment"), m_leftPanel);
    m_structureAssignmentSplitter->addWidget(createObjectBrancheBuilding());
    m_structureAssignmentSplitter->addWidget(createAssignmentBox());
    m_structureAssignmentSplitter->setStretchFactor(0, 0);
    m_structureAssignmentSplitter->setStretchFactor(1, 1);
    m_structureAssignmentSplitter->setSizes({kObjectBrancheBuildingHeight, kObjectBrancheBuildingHeight});
    layout->addWidget(m_structureAssignmentSplitter);
    return m_leftPanel;
}

// The object grid takes any extra width, while the stages and structure tabs beside it keep
// theirs, starting at 250 pixels.
QWidget* TProjDoc::createObjectBrancheBuilding()
{
    m_structurePanel = new QWidget;
    m_structurePanel->setObjectName(QStringLiteral("pnlObjectBrancheBuilding"));
    auto* layout = tightLayout(m_structurePanel);
    m_objectStructureSplitter = newSplitter(Qt::Horizontal, QStringLiteral("splBranche"), m_structurePanel);
    m_objectStructureSplitter->addWidget(createGridBox(gObject, QStringLiteral("grpObject"),
                                                       QStringLiteral(" Строительные объекты "),
                                                       createGrid(gObject, &dm().dsetObject)));
    m_objectStructureSplitter->addWidget(createBrancheBuildingPages());
    m_objectStructureSplitter->setStretchFactor(0, 1);
    m_objectStructureSplitter->setStretchFactor(1, 0);
    m_objectStructureSplitter->setSizes({kLeftWidth - kBrancheBuildingWidth, kBrancheBuildingWidth});
    layout->addWidget(m_objectStructureSplitter);
    return m_structurePanel;
}

// Holds two tabs, stages with types and branches with buildings, each a vertical split of two
// tagged grid boxes. The stages tab is shown first; document mode and no scroll buttons keep the
// tab bar flat and with all tabs visible.
QTabWidget* TProjDoc::createBrancheBuildingPages()
{
    m_structurePages = new QTabWidget;
    m_structurePages->setObjectName(QStringLiteral("pcBrancheBuilding"));
    m_structurePages->setDocumentMode(true);
    m_structurePages->setUsesScrollButtons(false);

    m_stagesPage = newPage(QStringLiteral("tshStadyTypes"));
    auto* stages = newSplitter(Qt::Vertical, QStringLiteral("Splitter1"), m_stagesPage);
    stages->addWidget(createGridBox(sStady, QStringLiteral("grpStady"), QStringLiteral(" Стадии "),
                                    createGrid(sStady, &dm().dsetObjectStady)));
    stages->addWidget(createGridBox(gType, QStringLiteral("grpType"), QStringLiteral(" Разделы "),
                                    createGrid(gType, &dm().dsetObjectTypes)));
    stages->setSizes({kTypeBoxHeight, kTypeBoxHeight});
    tightLayout(m_stagesPage)->addWidget(stages);

    m_structurePage = newPage(QStringLiteral("tshStructure"));
    m_brancheBuildingSplitter = newSplitter(Qt::Vertical, QStringLiteral("splBranchBuilding"), m_structurePage);
    m_brancheBuildingSplitter->setHandleWidth(3);
    m_brancheBuildingSplitter->addWidget(createGridBox(
        gBranche, QStringLiteral("grpBranche"), QStringLiteral(" Очереди "), createGrid(gBranche, &dm().dsetBranche)));
    m_brancheBuildingSplitter->addWidget(createGridBox(gBuilding, QStringLiteral("grpBuilding"),
                                                       QStringLiteral(" Здания "),
                                                       createGrid(gBuilding, &dm().dsetBuilding)));
    m_brancheBuildingSplitter->setSizes({kBuildingBoxHeight, kBuildingBoxHeight});
    tightLayout(m_structurePage)->addWidget(m_brancheBuildingSplitter);

    m_structurePages->addTab(m_stagesPage, QStringLiteral("Стадии и разделы"));
    m_structurePages->addTab(m_structurePage, QStringLiteral("Структура"));
    m_structurePages->setCurrentWidget(m_stagesPage);
    return m_structurePages;
}

// Built by hand rather than with createGridBox because the assignment grid shares its box with the
// assignment folder list. That is why the Tag property and the m_boxes entry are set here
// directly. The splitter is made without a parent and is adopted when it is added to the box's
// layout.
QWidget* TProjDoc::createAssignmentBox()
{
    m_assignmentSplitter = newSplitter(Qt::Horizontal, QStringLiteral("spl6"), nullptr);
    m_assignmentSplitter->addWidget(createGrid(gAssignment, &dm().dsetAssignment));
    m_assignmentFolderBox = new TGroupBox(QStringLiteral(" Папка задания "));
    m_assignmentFolderBox->setObjectName(QStringLiteral("gbAssigmFolder"));
    m_assignmentFolder = new ui::ShellListView(m_assignmentFolderBox);
    m_assignmentFolder->setObjectName(QStringLiteral("lvAssignment"));
    // Kept hidden until showFolderList finds a folder for the current assignment; the label added
    // under it says why the pane is empty.
    m_assignmentFolder->hide();
    QVBoxLayout* assignmentFolder = tightLayout(m_assignmentFolderBox, 2);
    assignmentFolder->addWidget(m_assignmentFolder);
    assignmentFolder->addWidget(new ui::StandInLabel(m_assignmentFolder, kNoAssignmentFolderText));
    m_assignmentSplitter->addWidget(m_assignmentFolderBox);
    // The assignment grid takes any extra width, and the folder box keeps its starting 181 pixels.
    m_assignmentSplitter->setStretchFactor(0, 1);
    m_assignmentSplitter->setStretchFactor(1, 0);
    m_assignmentSplitter->setSizes({kLeftWidth - kAssignmentFolderWidth, kAssignmentFolderWidth});

    auto* box = new TGroupBox(QStringLiteral(" Задания заказчика "));
    box->setObjectName(QStringLiteral("grpAssignment"));
    box->setProperty("Tag", static_cast<int>(gAssignment));
    tightLayout(box, 2)->addWidget(m_assignmentSplitter);
    m_boxes[gAssignment] = box;
    return box;
}

// The issue box is registered in m_boxes before its contents are built. Inside it, the issue grid
// over the tabs starts at two to one, and only the grid grows when the panel gets taller.
QWidget* TProjDoc::createRightPanel()
{
    m_rightPanel = new QWidget;
    m_rightPanel->setObjectName(QStringLiteral("pnlRight"));
    m_rightPanel->setMinimumWidth(kMinimumPanelWidth);
    auto* box = new TGroupBox(QStringLiteral(" Альбомы "));
    box->setObjectName(QStringLiteral("grpIssued"));
    box->setProperty("Tag", static_cast<int>(gIsuies));
    m_boxes[gIsuies] = box;
    m_issueSplitter = newSplitter(Qt::Vertical, QStringLiteral("spl5"), box);
    m_issueSplitter->addWidget(createGrid(gIsuies, &dm().dsetIssued));
    m_issueSplitter->addWidget(createIssueTabs());
    m_issueSplitter->setStretchFactor(0, 1);
    m_issueSplitter->setStretchFactor(1, 0);
    m_issueSplitter->setSizes({kIssueTabsHeight * 2, kIssueTabsHeight});
    tightLayout(box, 2)->addWidget(m_issueSplitter);
    tightLayout(m_rightPanel)->addWidget(box);
    return m_rightPanel;
}

// The four pages are kept as members because ShowIssuedFolder compares the current page against
// them to decide what to load. The folder page is current at start, so the first load fills the
// folder list.
QTabWidget* TProjDoc::createIssueTabs()
{
    m_issueTabs = new QTabWidget;
    m_issueTabs->setObjectName(QStringLiteral("pcIssues"));

    m_issueFolderPage = newPage(QStringLiteral("tshIssueFolder"));
    m_issueFolder = new ui::ShellListView(m_issueFolderPage);
    m_issueFolder->setObjectName(QStringLiteral("lvIssued"));
    // Hidden from the start, like the assignment list. showFolderList shows it only for an
    // existing folder of the current issue.
    m_issueFolder->hide();
    QVBoxLayout* issueFolder = tightLayout(m_issueFolderPage);
    issueFolder->addWidget(m_issueFolder);
    issueFolder->addWidget(new ui::StandInLabel(m_issueFolder, kNoIssueFolderText));

    m_pdfPage = newPage(QStringLiteral("tshPDFViewer"));
    m_pdfView = new TPdfView(m_pdfPage);
    tightLayout(m_pdfPage)->addWidget(m_pdfView);

    m_issueTotalPage = newPage(QStringLiteral("tshIssueTotal"));
    m_issueTotal = new QTextEdit(m_issueTotalPage);
    m_issueTotal->setObjectName(QStringLiteral("reTotalInfo"));
    // Read-only because the summary is refilled from the summary data set each time showIssueTotal
    // runs.
    m_issueTotal->setReadOnly(true);
    m_issueTotal->setFrameShape(QFrame::NoFrame);
    m_issueTotal->setPlaceholderText(kNoIssueTotalText);
    tightLayout(m_issueTotalPage)->addWidget(m_issueTotal);

    m_permitionPage = newPage(QStringLiteral("tshPermition"));
    tightLayout(m_permitionPage);
    // Created with a target of 0; ShowIssuedFolder sets the target to the current issue's
    // FK_ALBUM_ID, or back to 0 without a row, each time this page is current.
    m_permition = new common::TfrmPermition(*dm().Context().common, m_permitionPage, QStringLiteral("ALB"), 0);

    m_issueTabs->addTab(m_issueFolderPage, QStringLiteral("Папка выпуска"));
    m_issueTabs->addTab(m_pdfPage, QStringLiteral("Документация"));
    m_issueTabs->addTab(m_issueTotalPage, QStringLiteral("Сводная"));
    m_issueTabs->addTab(m_permitionPage, QStringLiteral("Полномочия на альбом"));
    m_issueTabs->setCurrentWidget(m_issueFolderPage);
    return m_issueTabs;
}

// Must run after setupUi, because it indexes m_grids by tags that only createGrid registers. Each
// column names a data-set field, a caption and a starting width in pixels.
void TProjDoc::setUpGridColumns()
{
    using ui::GridColumn;
    m_grids[gObject]->setColumns({
        GridColumn::image(QStringLiteral("FK_STATUS_ID"), QStringLiteral("C"),
                          GridColumn::imagesByIndex(ObjectStatusIcons(), 1), 30),
        GridColumn::text(QStringLiteral("N_I_OBJECT_INUMBER"), QStringLiteral("Инв№"), 45),
        GridColumn::text(QStringLiteral("CH_OBJECT_S_NAME"), QStringLiteral("Наименование"), 200),
        GridColumn::text(QStringLiteral("STATUS_NAME"), QStringLiteral("Статус"), 70),
        GridColumn::text(QStringLiteral("CH_COMMENT"), QStringLiteral("Комментарий"), 120),
        GridColumn::text(QStringLiteral("ACCESSTYPE_NAME"), QStringLiteral("Мои полномочия"), 100),
    });
    m_grids[gObject]->setSearchPanelVisible(true);

    // The branch and building grids each show one name column with no title row, fitted to the
    // grid's width so no horizontal scrolling is needed.
    for (TProjdocGridTag tag : {gBranche, gBuilding}) {
        m_grids[tag]->setColumns({GridColumn::text(QStringLiteral("CH_VIEW_NAME"))});
        m_grids[tag]->setTitleVisible(false);
        m_grids[tag]->setColumnsFitWidth(true);
    }
    m_grids[sStady]->setColumns({GridColumn::text(QStringLiteral("CH_ALBSTADY_NAME"))});
    m_grids[gType]->setColumns({GridColumn::text(QStringLiteral("CH_ALBTYPE_NAME"))});
    for (TProjdocGridTag tag : {sStady, gType}) {
        m_grids[tag]->setTitleVisible(false);
        m_grids[tag]->setColumnsFitWidth(true);
    }

    m_grids[gIsuies]->setColumns({
        GridColumn::image(QStringLiteral("FK_STATUS_ID"), QStringLiteral("С"),
                          GridColumn::imagesByIndex(IssueStatusIcons(), 1), 20),
        GridColumn::text(QStringLiteral("N_ALBUM_NUMBER"), QStringLiteral("Альбом№"), 50),
        GridColumn::text(QStringLiteral("CH_ALBUM_S_NAME"), QStringLiteral("Наименование"), 160),
        GridColumn::text(QStringLiteral("N_ISSUED_NUMBER"), QStringLiteral("Выпуск№"), 55),
        GridColumn::text(QStringLiteral("N_ISSUED_INUMBER"), QStringLiteral("Инв.№ выпуска"), 85),
        GridColumn::text(QStringLiteral("CH_ALBSTADY_S_NAME"), QStringLiteral("Стадия"), 50),
        GridColumn::text(QStringLiteral("CH_ALBTYPE_S_NAME"), QStringLiteral("Раздел"), 50),
        GridColumn::text(QStringLiteral("REP_USER_FULLNAME"), QStringLiteral("Ответственный"), 120),
        GridColumn::text(QStringLiteral("ACCESSTYPE_NAME"), QStringLiteral("Мои полномочия"), 100),
        GridColumn::text(QStringLiteral("CH_ALB_ISS_COMMENT"), QStringLiteral("Комментарий"), 160),
    });
    m_grids[gIsuies]->setSearchPanelVisible(true);

    // Built as a separate value because its hint must be set before it is placed in the column
    // list.
    GridColumn comment = GridColumn::text(QStringLiteral("CH_COMMENT"), QStringLiteral("Комментарий"), 140);
    comment.hint = QStringLiteral("Комментарий");
    m_grids[gAssignment]->setColumns({
        GridColumn::text(QStringLiteral("N_ORDER_INUMBER"), QStringLiteral("Номер"), 50),
        GridColumn::text(QStringLiteral("D_DATECR"), QStringLiteral("Дата"), 90),
        GridColumn::text(QStringLiteral("ch_albtypefrom_s_name"), QStringLiteral("От раздела"), 75),
        GridColumn::text(QStringLiteral("ch_albtype_s_name"), QStringLiteral("К разделу"), 75),
        GridColumn::text(QStringLiteral("CH_CONTRACTOR_SNAME"), QStringLiteral("Заказчик"), 120),
        comment,
        GridColumn::text(QStringLiteral("CH_GROUPNAMES"), QStringLiteral("Группы"), 100),
    });
    m_grids[gAssignment]->setSearchPanelVisible(true);
}

} // namespace projdoc
