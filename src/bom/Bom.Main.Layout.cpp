/*
 * Builds the widgets of the specification form and the actions behind them. The toolbars and menus
 * built here add action pointers that setUpActions fills, so it must run before setupUi. The
 * layout is the tree on the left and, on the right, the level grid above the property pages,
 * joined by two splitters. Edit widgets are tied to fields of the level row through m_binder: bind
 * for fields the user edits, bindDisplay for computed values. The level grid gets frozen columns,
 * a cell delegate and context menus, and its viewports, like the formula edits, pass their events
 * to this form's filter.
 */
#include "bom/Bom.CellLook.h"
#include "bom/Bom.Formula.h"
#include "bom/Bom.FrozenColumns.h"
#include "bom/Bom.Images.h"
#include "bom/Bom.Main.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"
#include "ui/DbGrid.h"
#include "ui/DbGridView.h"
#include "ui/FieldBinder.h"
#include "ui/GridColumn.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace bom {

namespace {

// Insert button n uses hint n-1 and picture kInsertPictures[n-1]. So the third button, the plate,
// shows picture 4, and the fifth, the concrete mix, shows picture 3, following the type numbering
// ElementIcon uses.
const char* const kInsertHints[] = {"Добавить контейнер",
                                    "Добавить стержень",
                                    "Добавить пластину",
                                    "Добавить прокат",
                                    "Добавить бетонную смесь",
                                    "Добавить сборный ЖБ элемент",
                                    "Добавить фундаментальный болт"};
// The pictures of the seven insert buttons, by element type.
const int kInsertPictures[] = {1, 2, 4, 5, 3, 6, 7};
// Room around a cell's text: the cell's margins and the grid line.
constexpr int kCellPadding = 16;

// The object name is what code elsewhere finds the edit by. The field name ties it to a column of
// the level row through the binder.
QLineEdit* boundEdit(ui::FieldBinder& binder, QWidget* parent, const char* name, const QString& field)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    binder.bind(edit, field);
    return edit;
}

// The object name is "cb" plus the field. Two boxes bound to the same field therefore get the same
// name unless one is renamed, as the statement box below is.
QCheckBox* boundCheck(ui::FieldBinder& binder, QWidget* parent, const QString& text, const QString& field)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QStringLiteral("cb") + field);
    binder.bind(box, field);
    return box;
}

} // namespace

// Registers each action in m_actions and keeps pointers to those that toolbars, menus and handlers
// need later.
void TfrmSpec::setUpActions()
{
    const auto icon = [](const char* name) { return SpecActionIcon(QString::fromLatin1(name)); };
    const QString elements = QStringLiteral("Elements");
    // The seven insert actions share the name acInsElem and are told apart by object name and tag,
    // both set to the button number. The handler captures that number by value, so the fourth
    // button calls acInsElemExecute(4).
    for (qint64 type = 1; type <= 7; ++type) {
        QAction* action = m_actions.add({.name = "acInsElem",
                                         .text = QStringLiteral("Добавить элемент"),
                                         .hint = QString::fromUtf8(kInsertHints[type - 1]),
                                         .icon = ElementIcon(kInsertPictures[type - 1]),
                                         .category = elements,
                                         .handler = [this, type] { acInsElemExecute(type); }});
        action->setObjectName(QStringLiteral("acInsElem%1").arg(type));
        ui::SetActionTag(action, type);
        m_insertActions << action;
    }
    m_saveAction = m_actions.add({.name = "acSaveElemChanges",
                                  .text = QStringLiteral("Сохранить элемент"),
                                  .hint = QStringLiteral("Сохранить изменения"),
                                  .icon = icon("save"),
                                  .category = elements,
                                  .handler = [this] { acSaveElemChangesExecute(); }});
    // Both Return keys save: Ctrl+Return on the main keyboard and Ctrl+Enter on the keypad.
    m_saveAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_deleteAction = m_actions.add({.name = "acDelElem",
                                    .text = QStringLiteral("Удалить элемент"),
                                    .hint = QStringLiteral("Удалить"),
                                    .icon = icon("delete"),
                                    .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                    .category = elements,
                                    .handler = [this] { acDelElemExecute(); }});
    m_editAction = m_actions.add({.name = "acEditElem",
                                  .text = QStringLiteral("Редактировать элемент"),
                                  .hint = QStringLiteral("Редактировать"),
                                  .icon = icon("edit"),
                                  .shortcut = QKeySequence(Qt::Key_F2),
                                  .category = elements,
                                  .handler = [this] {
                                      // Edit is asked for only when a row is current. On an empty
                                      // level the action does nothing.
                                      if (m_dm.dsetLevelSpec.hasCurrentRow())
                                          m_dm.dsetLevelSpec.edit();
                                  }});
    m_cancelAction = m_actions.add({.name = "acCancelElemChange",
                                    .text = QStringLiteral("Отменить"),
                                    .icon = icon("cancel"),
                                    .shortcut = QKeySequence(Qt::Key_Escape),
                                    .category = elements,
                                    .handler = [this] { acCancelElemChangeExecute(); }});
    const QString levels = QStringLiteral("Levels");
    m_levelDownAction = m_actions.add({.name = "acLevelDown",
                                       .text = QStringLiteral("На один уровень вниз"),
                                       .icon = icon("levelDown"),
                                       .category = levels,
                                       .handler = [this] { acLevelDownExecute(); }});
    m_levelUpAction = m_actions.add({.name = "acLevelUp",
                                     .text = QStringLiteral("На один уровень вверх"),
                                     .icon = icon("levelUp"),
                                     .category = levels,
                                     .handler = [this] { acLevelUpExecute(); }});
    const QString profiles = QStringLiteral("Profiles");
    // Actions whose text is just their name are not placed on any toolbar or menu built here. They
    // are reached through m_actions, as m_moveAction is reached from the drop code.
    m_mainProfileAction = m_actions.add({.name = "acSetProfileMain",
                                         .text = QStringLiteral("acSetProfileMain"),
                                         .category = profiles,
                                         .handler = [this] { m_dm.SetProfileMain(); }});
    m_mainClassAction = m_actions.add(
        {.name = "acSetClass0", .text = QStringLiteral("acSetClass0"), .category = profiles, .handler = [this] {
             m_dm.SetClass0();
         }});
    m_formulaAction = m_actions.add({.name = "acMakeFormula",
                                     .text = QStringLiteral("..."),
                                     .hint = QStringLiteral("Формула"),
                                     .icon = icon("formula"),
                                     .category = elements,
                                     .handler = [] {}});
    m_computeMassAction = m_actions.add(
        {.name = "acComputeMass", .text = QStringLiteral("acComputeMass"), .category = elements, .handler = [this] {
             m_dm.ComputeMass();
             RefreshMassLabel();
         }});
    m_moveAction = m_actions.add(
        {.name = "acMoveElem", .text = QStringLiteral("acMoveElem"), .category = elements, .handler = [this] {
             acMoveElemExecute();
         }});
    m_copyInPlaceAction = m_actions.add({.name = "acCopyToPlace",
                                         .text = QStringLiteral("Создать копию по месту"),
                                         .hint = QStringLiteral("Копия по месту"),
                                         .icon = icon("copy"),
                                         .category = elements,
                                         .handler = [this] { acCopyToPlaceExecute(); }});
    const QString reports = QStringLiteral("Reports");
    // icon and reports are captured by reference and used only within this call. The handlers
    // capture the literal file and data-set pointers, which stay valid for the program's life.
    const auto report = [this, &icon, &reports](const char* name, const char* text, const char* hint, const char* file,
                                                const char* dataSet) {
        return m_actions.add({.name = name,
                              .text = QString::fromUtf8(text),
                              .hint = QString::fromUtf8(hint),
                              .icon = icon("report"),
                              .category = reports,
                              .handler = [this, file, dataSet] {
                                  ShowReport(QString::fromLatin1(file), QString::fromLatin1(dataSet));
                              }});
    };
    // Each report pairs a report file with the name of the data set it prints from. Both are
    // handed to ShowReport when the action runs.
    m_specReportAction =
        report("acShowSpecReport", "Спецификация", "Сформировать спецификацию", "BillOfMaterials.fr3", "Issued");
    m_m1ReportAction =
        report("acShowSpec_M1Report", "М1", "Спецификация по элементам", "BillOfMaterials_M1.fr3", "Spec_M1");
    m_m2ReportAction =
        report("acShowSpec_M2Report", "М2", "Количество на исполнение", "BillOfMaterials_M2.fr3", "Spec_M2");
    m_m3ReportAction =
        report("acShowSpec_M3Report", "М3", "Ведомость расхода стали", "BillOfMaterials_M3.fr3", "Spec_M3");
    m_pastePictureAction = m_actions.add({.name = "acInsImageFromClipboard",
                                          .text = QStringLiteral("Вставить из буфера"),
                                          .icon = icon("paste"),
                                          .category = elements,
                                          .handler = [this] { InsertImageFromClipboard(); }});
    m_filePictureAction = m_actions.add({.name = "acInsImageFromFile",
                                         .text = QStringLiteral("Вставить из файла"),
                                         .icon = icon("file"),
                                         .category = elements,
                                         .handler = [this] { InsertImageFromFile(); }});
    // Clearing stores an empty byte array as the element's picture.
    m_clearPictureAction = m_actions.add({.name = "acInsImageEmpty",
                                          .text = QStringLiteral("Очистить"),
                                          .icon = icon("clear"),
                                          .category = elements,
                                          .handler = [this] { StorePicture(QByteArray()); }});
    // With this context a shortcut fires only while focus is inside this form, so Escape or F2 in
    // another window does not trigger these actions. Adding each action to the form is what makes
    // its shortcut active.
    for (QAction* action : m_actions.actions()) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QWidget::addAction(action);
    }
}

void TfrmSpec::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the toolbar and the group box reach the form's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createTopToolBar());
    m_specBox = new QGroupBox(QStringLiteral(" Состав спецификации "), this);
    m_specBox->setObjectName(QStringLiteral("gbSpec"));
    auto* boxLayout = new QVBoxLayout(m_specBox);
    m_treeSplitter = new QSplitter(Qt::Horizontal, m_specBox);
    m_treeSplitter->setObjectName(QStringLiteral("m_treeSplitter"));
    m_tree = new QTreeWidget(m_treeSplitter);
    m_tree->setObjectName(QStringLiteral("tvSpecTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setAcceptDrops(true);
    // Drag events arrive at the viewport, so it must accept drops as well as the tree.
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("ppmTree"));
    m_levelSplitter = new QSplitter(Qt::Vertical, m_treeSplitter);
    m_levelSplitter->setObjectName(QStringLiteral("m_levelSplitter"));
    m_levelSplitter->addWidget(createLevelPanel());
    m_levelSplitter->addWidget(createPropertyPanel());
    // The grid and the property pages share extra height equally. Only the right-hand side grows
    // with extra width, and the tree starts at 260 pixels.
    m_levelSplitter->setStretchFactor(0, 1);
    m_levelSplitter->setStretchFactor(1, 1);
    m_treeSplitter->addWidget(m_tree);
    m_treeSplitter->addWidget(m_levelSplitter);
    m_treeSplitter->setStretchFactor(1, 1);
    m_treeSplitter->setSizes({260, 900});
    boxLayout->addWidget(m_treeSplitter);
    layout->addWidget(m_specBox, 1);

    // Each tree menu entry carries its cursor into ChooseDrop. This is how a drop made with no
    // modifier keys gets its operation.
    for (auto [text, cursor] :
         {std::pair{"Переместить", TDropCursor::Move}, std::pair{"Создать копию ", TDropCursor::Copy},
          std::pair{"Создать ссылку", TDropCursor::Link}}) {
        QAction* entry = m_treeMenu->addAction(QString::fromUtf8(text));
        connect(entry, &QAction::triggered, this, [this, cursor] { ChooseDrop(cursor); });
    }
}

QToolBar* TfrmSpec::createTopToolBar()
{
    m_topToolBar = new QToolBar(this);
    m_topToolBar->setObjectName(QStringLiteral("tbSpecTop"));
    // Insert buttons are drawn at 32 pixels and show icons only.
    m_topToolBar->setIconSize(QSize(32, 32));
    for (QAction* action : m_insertActions)
        m_topToolBar->addAction(action);
    m_topToolBar->addSeparator();
    // The icon-only style is set for the whole bar, then overridden for each report button below,
    // so only the report buttons carry captions under their icons.
    m_topToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (QAction* action : {m_specReportAction, m_m1ReportAction, m_m2ReportAction, m_m3ReportAction}) {
        m_topToolBar->addAction(action);
        // widgetForAction returns the button the toolbar made for the action. The cast skips any
        // widget that is not a tool button.
        if (auto* button = qobject_cast<QToolButton*>(m_topToolBar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    return m_topToolBar;
}

QWidget* TfrmSpec::createLevelPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_levelToolBar = new QToolBar(panel);
    m_levelToolBar->setObjectName(QStringLiteral("tbLevel"));
    m_levelToolBar->setIconSize(QSize(20, 20));
    // Level navigation comes first, then copy in place, edit and delete, and after the separator
    // the configuration chooser and read-only note.
    for (QAction* action : {m_levelUpAction, m_levelDownAction, m_copyInPlaceAction, m_editAction, m_deleteAction})
        m_levelToolBar->addAction(action);
    m_levelToolBar->addSeparator();
    m_levelToolBar->addWidget(new QLabel(QStringLiteral(" Конфигурация "), m_levelToolBar));
    m_configCombo = new QComboBox(m_levelToolBar);
    m_configCombo->setObjectName(QStringLiteral("dbcbbEhConfig"));
    m_configCombo->setMinimumWidth(260);
    m_levelToolBar->addWidget(m_configCombo);
    m_readOnlyLabel = new QLabel(m_levelToolBar);
    m_readOnlyLabel->setObjectName(QStringLiteral("lbReadOnly"));
    m_readOnlyLabel->setStyleSheet(QStringLiteral("color: #a01010; padding-left: 8px;"));
    m_levelToolBar->addWidget(m_readOnlyLabel);
    layout->addWidget(m_levelToolBar);

    // The grid shows dsetLevelSpec. It must exist before setUpGrid, which reads its font and its
    // view.
    m_levelGrid = new ui::DbGrid(&m_dm.dsetLevelSpec, panel);
    m_levelGrid->setObjectName(QStringLiteral("dbgdLevelSpec"));
    setUpGrid();
    layout->addWidget(m_levelGrid, 1);
    return panel;
}

void TfrmSpec::setUpGrid()
{
    using ui::GridColumn;
    auto check = [](const char* field, const char* title) {
        return GridColumn::check(QString::fromLatin1(field), QString::fromUtf8(title));
    };
    GridColumn mass =
        GridColumn::text(QStringLiteral("F_TOTAL_INCLUDE_CHILD"), QStringLiteral("Масса, кг\nНа единицу"));
    GridColumn total = GridColumn::text(QStringLiteral("F_TOTAL_POSITION"), QStringLiteral("Масса, кг\nВсего"));
    // Masses up to a hundred tonnes in full, as the cells write them ("1 061,625"), also in the bold of the
    // selected row.
    QFont bold = m_levelGrid->font();
    bold.setBold(true);
    // The text is formatted by the current locale, so the separators follow its settings. For
    // example, if the bold "99 999,999" advances 80 pixels, each mass column is 96 wide. The
    // quantity width is computed the same way for two decimals, but is never narrower than 60.
    const int massWidth = QFontMetrics(bold).horizontalAdvance(QLocale().toString(99999.999, 'f', 3)) + kCellPadding;
    mass.width = massWidth;
    total.width = massWidth;
    // Quantities up to 99 999 with their two decimals, likewise in bold.
    const int quantityWidth =
        std::max(60, QFontMetrics(bold).horizontalAdvance(QLocale().toString(99999.99, 'f', 2)) + kCellPadding);
    // Image columns map a field's text to a picture. This usage column draws only for the value 2,
    // and the child column only for 1, following the hashes UsingCountIcons and ChildCountIcons
    // return.
    GridColumn usage =
        GridColumn::image(QStringLiteral("N_USINGCOUNT"), QStringLiteral("Исп."), UsingCountIcons(), 34);
    usage.hint = QStringLiteral("Количество использований элемента");
    // The order matters. The first four columns are the ones frozen below, so inserting a column
    // before "Позиция" changes which columns stay in place.
    m_levelGrid->setColumns({
        GridColumn::image(QStringLiteral("N_CHILDCOUNT"), QStringLiteral("Вл."), ChildCountIcons(), 30),
        usage,
        GridColumn::image(QStringLiteral("N_ELEMENT_PICTURE_NUM"), QStringLiteral("Тип"), ElementIcons(), 34),
        GridColumn::text(QStringLiteral("CH_POS_NAME"), QStringLiteral("Позиция"), 70),
        GridColumn::text(QStringLiteral("CH_GROUPNAME_CALC"), QStringLiteral("Группа"), 90),
        GridColumn::text(QStringLiteral("CH_SHIFR_CALC"), QStringLiteral("Обозначение"), 120),
        GridColumn::text(QStringLiteral("CH_FULL_NAME_SVIS"), QStringLiteral("Наименование"), 220),
        GridColumn::text(QStringLiteral("N_QUANTITY"), QStringLiteral("Кол-во"), quantityWidth),
        mass,
        total,
        check("B_ADDTOREFDOC", "Включать в общие данные\nПрил. док."),
        check("B_ADDTOGDATA", "Включать в общие данные\nЧертеж"),
        check("B_ADDTOSPECDETAIL", "Включать в общие данные\nЭскиз"),
        GridColumn::text(QStringLiteral("CH_FORCE_A"), QStringLiteral("Усилие для прикрепления\nA, кН")),
        GridColumn::text(QStringLiteral("CH_FORCE_N"), QStringLiteral("Усилие для прикрепления\nN, кН")),
        GridColumn::text(QStringLiteral("CH_FORCE_M"), QStringLiteral("Усилие для прикрепления\nM, кН*м")),
        GridColumn::check(QStringLiteral("N_COPY_FLAG"), QStringLiteral("Создавать ссылку"), 0, 1),
        check("B_IS_HEADER", "Выделять как заголовок"),
    });
    m_levelGrid->setSearchPanelVisible(true);
    m_levelGrid->setEmptyText(QStringLiteral("Элементы отсутствуют"));
    // The delegate is parented to the grid, so it lives as long as the grid does.
    m_levelGrid->view()->setItemDelegate(new TSpecCellLook(*m_levelGrid, m_levelGrid));
    // "Вл.", "Исп.", "Тип" and "Позиция" stay in place while the other columns scroll.
    auto* frozen = new TFrozenColumns(*m_levelGrid->view(), 4);
    frozen->View().viewport()->installEventFilter(this);
    frozen->View().setContextMenuPolicy(Qt::CustomContextMenu);
    // A double click in the frozen columns goes down one level, through m_actions rather than a
    // direct call.
    connect(&frozen->View(), &QAbstractItemView::doubleClicked, this, [this] { m_actions.execute(m_levelDownAction); });
    // m_rowMenu is created further down in this function. The lambda reads it only when a menu is
    // requested, and by then it exists.
    connect(&frozen->View(), &QWidget::customContextMenuRequested, this,
            [this, frozen](const QPoint& at) { m_rowMenu->popup(frozen->View().viewport()->mapToGlobal(at)); });
    // m_frozenGrid keeps the overlay view. The frozen helper object itself is reached only through
    // the lambdas above.
    m_frozenGrid = &frozen->View();
    m_levelGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_levelGrid->view()->viewport()->installEventFilter(this);
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("ppmElem"));
    // The row menu offers edit, delete and copy in place, the same actions as the level toolbar.
    m_rowMenu->addAction(m_editAction);
    m_rowMenu->addAction(m_deleteAction);
    m_rowMenu->addAction(m_copyInPlaceAction);
    QAction* unlink = m_rowMenu->addAction(QStringLiteral("Отвязать от остальных ссылок"));
    unlink->setVisible(false);
}

// Save and cancel sit above the pages, and a red status label follows them on the same bar.
QWidget* TfrmSpec::createPropertyPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_propertyToolBar = new QToolBar(panel);
    m_propertyToolBar->setObjectName(QStringLiteral("tbProperties"));
    m_propertyToolBar->setIconSize(QSize(20, 20));
    m_propertyToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_propertyToolBar->addAction(m_saveAction);
    m_propertyToolBar->addAction(m_cancelAction);
    m_statusLabel = new QLabel(m_propertyToolBar);
    m_statusLabel->setObjectName(QStringLiteral("lbStatus"));
    m_statusLabel->setStyleSheet(QStringLiteral("color: #a01010; padding-left: 8px;"));
    m_propertyToolBar->addWidget(m_statusLabel);
    layout->addWidget(m_propertyToolBar);

    m_pages = new QTabWidget(panel);
    m_pages->setObjectName(QStringLiteral("pcElemProp"));
    // The main page is wrapped in a scroll area that resizes it, so its two columns stay usable in
    // a short pane. m_mainPage holds the scroll area, not the page inside it.
    auto* scroll = new QScrollArea(m_pages);
    scroll->setWidgetResizable(true);
    scroll->setWidget(createMainPage());
    m_mainPage = scroll;
    m_pages->addTab(scroll, QStringLiteral("Основное"));
    m_imagesPage = createImagesPage();
    m_pages->addTab(m_imagesPage, QStringLiteral("Изображения"));
    // The configuration page is the only tab not kept in a member.
    m_pages->addTab(createConfigPage(), QStringLiteral("Конфигурация"));
    m_usagePage = createUsagePage();
    m_pages->addTab(m_usagePage, QStringLiteral(" Карта использования "));
    layout->addWidget(m_pages, 1);
    return panel;
}

QWidget* TfrmSpec::createMainPage()
{
    // The page has no parent until the scroll area's setWidget takes it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMain"));
    auto* columns = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* general = new QGroupBox(QStringLiteral("Общие свойства"), page);
    auto* generalLayout = new QHBoxLayout(general);
    m_typePicture = new QLabel(general);
    m_typePicture->setObjectName(QStringLiteral("imgElementType"));
    // The type picture's fixed 34-pixel box matches the width of the grid's type column.
    m_typePicture->setFixedSize(34, 34);
    m_typeName = new QLabel(general);
    m_typeName->setObjectName(QStringLiteral("lbCH_ET_NAME"));
    generalLayout->addWidget(m_typePicture);
    generalLayout->addWidget(m_typeName, 1);
    left->addWidget(general);

    auto* names = new QGroupBox(QStringLiteral(" Наименования  "), page);
    auto* namesLayout = new QFormLayout(names);
    // Each edit is named DBEditEh plus its field and bound to that field of the level row.
    namesLayout->addRow(QStringLiteral("Позиция"), boundEdit(*m_binder, names, "DBEditEhCH_POS_NAME", "CH_POS_NAME"));
    namesLayout->addRow(QStringLiteral("Краткое"),
                        boundEdit(*m_binder, names, "DBEditEhCH_SHORT_NAME", "CH_SHORT_NAME"));
    namesLayout->addRow(QStringLiteral("Полное"), boundEdit(*m_binder, names, "DBEditEhCH_FULL_NAME", "CH_FULL_NAME"));
    namesLayout->addRow(QStringLiteral("Группа"), boundEdit(*m_binder, names, "DBEditEhCH_GROUPNAME", "CH_GROUPNAME"));
    namesLayout->addRow(QStringLiteral("Обозначение"), boundEdit(*m_binder, names, "DBEditEhCH_SHIFR", "CH_SHIFR"));
    namesLayout->addRow(QStringLiteral("Группа 2"),
                        boundEdit(*m_binder, names, "DBEditEhCH_GROUPNAME2", "CH_GROUPNAME2"));
    left->addWidget(names);

    auto* formulas = new QGroupBox(QStringLiteral(" Формулы измерений   "), page);
    auto* formulasLayout = new QVBoxLayout(formulas);
    // The width and length rows keep no caption. Only the quantity row hands its caption label
    // back, into m_quantityCaption.
    m_widthRow = createFormulaRow(QStringLiteral("Ширина, мм"), "DBEditEhCH_WIDTH", QStringLiteral("CH_WIDTH"),
                                  QStringLiteral("N_WIDTH"), nullptr);
    m_lengthRow = createFormulaRow(QStringLiteral("Длина, мм"), "DBEditEhCH_LENGTH", QStringLiteral("CH_LENGTH"),
                                   QStringLiteral("N_LENGTH"), nullptr);
    QWidget* quantityRow =
        createFormulaRow(QStringLiteral("Количество, "), "DBEditEhCH_QUANTITY", QStringLiteral("CH_QUANTITY"),
                         QStringLiteral("N_QUANTITY"), &m_quantityCaption);
    for (QWidget* row : {m_widthRow, m_lengthRow, quantityRow})
        formulasLayout->addWidget(row);
    auto* massRow = new QHBoxLayout;
    auto* massCaption = new QLabel(QStringLiteral("Собственная масса, кг"), formulas);
    massCaption->setMinimumWidth(130);
    // The own mass is computed, never typed.
    auto* massEdit = new QLineEdit(formulas);
    massEdit->setObjectName(QStringLiteral("DBEditEhF_TOTAL"));
    // bindDisplay is used because the own mass is shown from F_TOTAL and is not typed.
    m_binder->bindDisplay(massEdit, QStringLiteral("F_TOTAL"));
    massEdit->setMaximumWidth(110);
    m_massFormula = new QLabel(formulas);
    m_massFormula->setObjectName(QStringLiteral("lbFormula"));
    massRow->addWidget(massCaption);
    massRow->addWidget(massEdit);
    massRow->addWidget(m_massFormula, 1);
    formulasLayout->addLayout(massRow);
    left->addWidget(formulas);

    m_gdataBox = new QGroupBox(QStringLiteral(" Включать в общие данные "), page);
    m_gdataBox->setObjectName(QStringLiteral("gbIncludeGData"));
    auto* gdataLayout = new QVBoxLayout(m_gdataBox);
    gdataLayout->addWidget(
        boundCheck(*m_binder, m_gdataBox, QStringLiteral("Как прилагаемый документ"), QStringLiteral("B_ADDTOREFDOC")));
    gdataLayout->addWidget(
        boundCheck(*m_binder, m_gdataBox, QStringLiteral("Как чертеж изделия"), QStringLiteral("B_ADDTOGDATA")));
    gdataLayout->addWidget(boundCheck(*m_binder, m_gdataBox, QStringLiteral("Как эскиз элемента/детали"),
                                      QStringLiteral("B_ADDTOSPECDETAIL")));
    left->addWidget(m_gdataBox);

    auto* copyBox = new QGroupBox(QStringLiteral(" При копировании контейнера"), page);
    copyBox->setObjectName(QStringLiteral("rgCopyFlag"));
    auto* copyLayout = new QVBoxLayout(copyBox);
    // The button ids are the N_COPY_FLAG values the group is bound to: 0 creates a link, 1 creates
    // a copy.
    auto* copyGroup = new QButtonGroup(copyBox);
    auto* linkButton = new QRadioButton(QStringLiteral("Создавать ссылку"), copyBox);
    auto* copyButton = new QRadioButton(QStringLiteral("Создавать копию"), copyBox);
    copyGroup->addButton(linkButton, 0);
    copyGroup->addButton(copyButton, 1);
    copyLayout->addWidget(linkButton);
    copyLayout->addWidget(copyButton);
    m_binder->bind(copyGroup, QStringLiteral("N_COPY_FLAG"));
    left->addWidget(copyBox);

    m_statementBox = new QGroupBox(QStringLiteral(" Включать в ведомость "), page);
    m_statementBox->setObjectName(QStringLiteral("gbIncludeStatement"));
    auto* statementLayout = new QVBoxLayout(m_statementBox);
    QCheckBox* include =
        boundCheck(*m_binder, m_statementBox, QStringLiteral("Включать"), QStringLiteral("B_ADDTOSPECDETAIL"));
    // It is renamed because boundCheck has already given cbB_ADDTOSPECDETAIL to the general-data
    // box bound to the same field.
    include->setObjectName(QStringLiteral("cbIncludeStatement"));
    statementLayout->addWidget(include);
    left->addWidget(m_statementBox);
    // The stretch keeps the left column's groups packed at the top when the page is taller than
    // they need.
    left->addStretch(1);

    // The profile and class boxes share the right column's height equally.
    right->addWidget(createProfileBox(), 1);
    right->addWidget(createClassBox(), 1);
    return page;
}

// Builds one row: caption, formula text edit, a "..." button, "=" and the computed value.
// captionLabel may be null; when it is given, it receives the caption label.
QWidget* TfrmSpec::createFormulaRow(const QString& caption, const char* editName, const QString& textField,
                                    const QString& valueField, QLabel** captionLabel)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, row);
    label->setMinimumWidth(130);
    if (captionLabel)
        *captionLabel = label;
    QLineEdit* edit = boundEdit(*m_binder, row, editName, textField);
    // The HelpKeyword property carries the value field's name on the text edit. Code that holds
    // only the edit can then learn which value belongs to it.
    edit->setProperty("HelpKeyword", valueField);
    // The form filters the edit's events. Each edit is also listed in m_formulaEdits, in row
    // order: width, length, quantity.
    edit->installEventFilter(this);
    m_formulaEdits << edit;
    auto* button = new QToolButton(row);
    button->setObjectName(QString::fromLatin1(editName) + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Формула"));
    connect(button, &QToolButton::clicked, this, [this, edit] {
        // A click while m_actions is suspended is dropped. Otherwise the formula dialog for this
        // edit runs inside runAction.
        if (m_actions.isSuspended())
            return;
        ui::runAction(this, [this, edit] { acMakeFormulaExecute(edit); });
    });
    // textEdited fires only when the user types, not when the text is set from code. So
    // m_dirtyFormulas collects edits the user changed, each listed once.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        if (!m_dirtyFormulas.contains(edit))
            m_dirtyFormulas << edit;
    });
    // The value is the formula's: shown, never typed.
    auto* value = new QLineEdit(row);
    value->setObjectName(QStringLiteral("DBEditEh") + valueField);
    // bindDisplay keeps the value read from the row; only the formula edit beside it is bound for
    // editing.
    m_binder->bindDisplay(value, valueField);
    value->setMaximumWidth(110);
    layout->addWidget(label);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    layout->addWidget(new QLabel(QStringLiteral("="), row));
    layout->addWidget(value);
    return row;
}

QWidget* TfrmSpec::createProfileBox()
{
    // The box has no parent until it is added to the main page's right column.
    m_profileBox = new QGroupBox(QStringLiteral(" Профиль  "));
    m_profileBox->setObjectName(QStringLiteral("gbProfile"));
    auto* layout = new QVBoxLayout(m_profileBox);
    auto* name = boundEdit(*m_binder, m_profileBox, "DBEditEhCH_NAME_PROFILE", "CH_NAME_PROFILE");
    // The name is shown read-only here. The grid below lists the rows of dsetProfileMain.
    name->setReadOnly(true);
    layout->addWidget(name);
    m_profileStandard = new QComboBox(m_profileBox);
    m_profileStandard->setObjectName(QStringLiteral("dbCbbEhProfileStandart"));
    layout->addWidget(m_profileStandard);
    m_profileGrid = new ui::DbGrid(&m_dm.dsetProfileMain, m_profileBox);
    m_profileGrid->setObjectName(QStringLiteral("dbgdProfileMain"));
    m_profileGrid->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_NAME_PROFILE"), QStringLiteral("Полное наименование"), 160),
         ui::GridColumn::text(QStringLiteral("F_PROFILE_MASS"), QStringLiteral("Масса ед."), 70),
         ui::GridColumn::text(QStringLiteral("CH_STDRT_SNAME"), QStringLiteral("Стандарт"), 160)});
    layout->addWidget(m_profileGrid, 1);
    return m_profileBox;
}

QWidget* TfrmSpec::createClassBox()
{
    // Built like the profile box, with prefix and suffix fields added under the grid.
    m_classBox = new QGroupBox(QStringLiteral(" Класс  "));
    m_classBox->setObjectName(QStringLiteral("gbClass"));
    auto* layout = new QVBoxLayout(m_classBox);
    // The class name is read-only here. The grid below lists the rows of dsetClass0.
    auto* name = boundEdit(*m_binder, m_classBox, "DBEditEhCH_NAME_CLASS0", "CH_NAME_CLASS0");
    name->setReadOnly(true);
    layout->addWidget(name);
    m_classStandard = new QComboBox(m_classBox);
    m_classStandard->setObjectName(QStringLiteral("dbCbbEhClass0Standart"));
    layout->addWidget(m_classStandard);
    m_classGrid = new ui::DbGrid(&m_dm.dsetClass0, m_classBox);
    m_classGrid->setObjectName(QStringLiteral("dbgdClass0"));
    m_classGrid->setColumns(
        {ui::GridColumn::text(QStringLiteral("CH_NAME_CLASS0"), QStringLiteral("Наименование"), 160),
         ui::GridColumn::text(QStringLiteral("CH_STDRT_SNAME"), QStringLiteral("Стандарт"), 160)});
    layout->addWidget(m_classGrid, 1);
    // The prefix and suffix are plain edits bound to the level row, unlike the read-only class
    // name above them.
    auto* affixes = new QFormLayout;
    affixes->addRow(QStringLiteral("Преффикс"),
                    boundEdit(*m_binder, m_classBox, "DBEditEhCH_CLASS_PREF", "CH_CLASS_PREF"));
    affixes->addRow(QStringLiteral("Суффикс"),
                    boundEdit(*m_binder, m_classBox, "DBEditEhCH_CLASS_SUF", "CH_CLASS_SUF"));
    layout->addLayout(affixes);
    return m_classBox;
}

QWidget* TfrmSpec::createImagesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsImages"));
    auto* layout = new QHBoxLayout(page);
    auto* pictureBox = new QGroupBox(QStringLiteral(" Изображение детали "), page);
    pictureBox->setObjectName(QStringLiteral("gbImage"));
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    auto* bar = new QToolBar(pictureBox);
    bar->setObjectName(QStringLiteral("tbImage"));
    bar->setIconSize(QSize(20, 20));
    for (QAction* action : {m_pastePictureAction, m_filePictureAction, m_clearPictureAction})
        bar->addAction(action);
    m_imageQuality = new QSlider(Qt::Horizontal, bar);
    m_imageQuality->setObjectName(QStringLiteral("tbrImageQuality"));
    m_imageQuality->setToolTip(QStringLiteral("Качество JPEG при вставке"));
    // The slider sets the JPEG quality used when a picture is inserted. It moves in steps of 5 and
    // starts at 90.
    m_imageQuality->setRange(1, 100);
    m_imageQuality->setSingleStep(5);
    m_imageQuality->setPageStep(5);
    m_imageQuality->setTickInterval(5);
    m_imageQuality->setValue(90);
    m_imageQuality->setMaximumWidth(160);
    bar->addWidget(m_imageQuality);
    pictureLayout->addWidget(bar);
    m_imageInfo = new QLabel(pictureBox);
    m_imageInfo->setObjectName(QStringLiteral("lbImageInfo"));
    pictureLayout->addWidget(m_imageInfo);
    // The "no picture" label and the picture label share the box, one above the other.
    m_noPicture = new QLabel(QStringLiteral("Нет картинки"), pictureBox);
    m_noPicture->setObjectName(QStringLiteral("lbNoImage"));
    m_noPicture->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(m_noPicture);
    m_picture = new QLabel(pictureBox);
    m_picture->setObjectName(QStringLiteral("imgElement"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(200, 150);
    // Ignored size hints let the label shrink below its pixmap, so a large picture cannot push the
    // splitter panes apart. The 200 by 150 minimum still holds.
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pictureLayout->addWidget(m_picture, 1);
    // The picture box takes two thirds of the page width and the note one third.
    layout->addWidget(pictureBox, 2);

    auto* noteBox = new QGroupBox(QStringLiteral("Примечание"), page);
    auto* noteLayout = new QVBoxLayout(noteBox);
    m_noteEdit = new QPlainTextEdit(noteBox);
    m_noteEdit->setObjectName(QStringLiteral("DBMemoCH_ADDITIONTEXT"));
    // The note is bound for editing to CH_ADDITIONTEXT of the level row.
    m_binder->bind(m_noteEdit, QStringLiteral("CH_ADDITIONTEXT"));
    noteLayout->addWidget(m_noteEdit);
    layout->addWidget(noteBox, 1);
    return page;
}

QWidget* TfrmSpec::createConfigPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsConfig"));
    auto* layout = new QVBoxLayout(page);
    auto* unit = new QFormLayout;
    unit->addRow(QStringLiteral("Собственная ед. измерения"),
                 boundEdit(*m_binder, page, "DBEditEhCH_UNIT_NAME", "CH_UNIT_NAME"));
    layout->addLayout(unit);
    // The force fields are edits bound to CH_FORCE_A, CH_FORCE_M and CH_FORCE_N, the same fields
    // the grid shows in its force columns.
    m_forcesBox = new QGroupBox(QStringLiteral(" Усилия прикрепления "), page);
    m_forcesBox->setObjectName(QStringLiteral("gbForces"));
    auto* forces = new QFormLayout(m_forcesBox);
    forces->addRow(QStringLiteral("Усилие A, kH"),
                   boundEdit(*m_binder, m_forcesBox, "DBEditEhCH_FORCE_A", "CH_FORCE_A"));
    forces->addRow(QStringLiteral("Усилие M, kH*м"),
                   boundEdit(*m_binder, m_forcesBox, "DBEditEhCH_FORCE_M", "CH_FORCE_M"));
    forces->addRow(QStringLiteral("Усилие N, kH"),
                   boundEdit(*m_binder, m_forcesBox, "DBEditEhCH_FORCE_N", "CH_FORCE_N"));
    layout->addWidget(m_forcesBox);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmSpec::createUsagePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsKarta"));
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral(" Включен в состав элементов "), page);
    auto* boxLayout = new QVBoxLayout(box);
    // The usage map lists dsetKarta, showing each container's position in a single column.
    m_usageGrid = new ui::DbGrid(&m_dm.dsetKarta, box);
    m_usageGrid->setObjectName(QStringLiteral("dbgdKarta"));
    m_usageGrid->setColumns({ui::GridColumn::text(QStringLiteral("CH_POS_NAME"), QStringLiteral("Позиция-контейнер"))});
    boxLayout->addWidget(m_usageGrid);
    layout->addWidget(box);
    return page;
}

} // namespace bom
