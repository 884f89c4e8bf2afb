/*
 * Builds the widgets of the group album insertion dialog. A group on the left holds the stage
 * combo, a check toolbar and the album-type list. A tab widget on the right holds the details for
 * new albums, and a row of buttons sits at the bottom. The actions are created here and wired up
 * in the dialog's other source, and each button click triggers its action. The list's minimum
 * width is computed from its column titles, so the layout's minimum size makes the window open
 * wide enough to show them.
 */
#include "projdoc/ProjDoc.GroupAlbumInsert.h"
#include "projdoc/ProjDoc.NumberUpDown.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace projdoc {

namespace {

// Makes a named line edit and adds it to form as a labelled row; the form's layout takes ownership
// of it.
QLineEdit* labelledEdit(QFormLayout* form, const QString& name, const QString& label)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

// A plain text edit whose fixed height fits the given number of lines plus 12 pixels for frame and
// margins. For example, 2 lines at a line spacing of 16 give 44.
QPlainTextEdit* memo(const QString& name, int lines)
{
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name);
    // Tab moves to the next field instead of inserting a tab character into the text.
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 12);
    return edit;
}

} // namespace

// The dialog's widgets: the type list on the left, the details of the selected type on the right.

void TfrmGroupAlbumInsert::setupUi()
{
    setObjectName(QStringLiteral("frmGroupAlbumInsert"));
    setWindowTitle(QStringLiteral("Групповое добавление альбомов"));
    // This is only a floor; it is raised at the end of setupUi once the layout's minimum size is
    // known.
    setMinimumSize(800, 500);
    auto* body = new QHBoxLayout;
    // The type list and the details share the width 3 to 2.
    body->addWidget(createTypeGroup(), 3);
    body->addWidget(createDetailsGroup(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(createButtons());
    // The window opens no narrower than its list's titles need (a new window takes only 2/3 of the screen).
    setMinimumSize(layout->minimumSize().expandedTo(minimumSize()));
}

QAction* TfrmGroupAlbumInsert::makeAction(const QString& name, const QString& caption, const QString& hint)
{
    // Actions are parented to the dialog, so they live as long as it does.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // An empty hint falls back to the caption as the tooltip.
    action->setToolTip(hint.isEmpty() ? caption : hint);
    return action;
}

QWidget* TfrmGroupAlbumInsert::createTypeGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Список разделов по стадии "));
    group->setObjectName(QStringLiteral("grpAlbType"));
    dblcbAlbStady = new QComboBox;
    dblcbAlbStady->setObjectName(QStringLiteral("dblcbAlbStady"));
    auto* stageRow = new QHBoxLayout;
    stageRow->addWidget(new QLabel(QStringLiteral("Указать стадию:")));
    stageRow->addWidget(dblcbAlbStady, 1);

    acCheckAll = makeAction(QStringLiteral("acCheckAll"), QStringLiteral("Отметить все"), {});
    acUncheckAll = makeAction(QStringLiteral("acUncheckAll"), QStringLiteral("Снять все отметки"), {});
    acInvertChecking = makeAction(QStringLiteral("acInvertChecking"), QStringLiteral("Инвертировать"),
                                  QStringLiteral("Инвертировать отметки"));
    acHideUnchecked =
        makeAction(QStringLiteral("acHideUnchecked"), QStringLiteral("Скрыть"), QStringLiteral("Скрыть невыделенные"));
    auto* toolBar = new QToolBar;
    toolBar->setObjectName(QStringLiteral("tlbAlbType"));
    // The toolbar actions have no icons, so only their captions are shown.
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({acCheckAll, acUncheckAll, acInvertChecking});
    toolBar->addSeparator();
    toolBar->addAction(acHideUnchecked);

    lvAlbType = new QTreeWidget;
    lvAlbType->setObjectName(QStringLiteral("lvAlbType"));
    // The rows are a flat list, so no expand decoration is drawn.
    lvAlbType->setRootIsDecorated(false);
    lvAlbType->setAllColumnsShowFocus(true);
    // One row at a time is selected; that row's parameters are the ones the detail widgets show
    // and edit.
    lvAlbType->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; all editing happens in the widgets on the right.
    lvAlbType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAlbType->setHeaderLabels({QStringLiteral("Раздел"), QStringLiteral("Краткое наименование альбома"),
                                QStringLiteral("Существует альбомов"), QStringLiteral("Добавить"),
                                QStringLiteral("Будет после добавления")});
    // Every title reads in full: the list asks for the width of all the titles, so the dialog opens wide enough
    // for them; the name and the counts take the width of their title or text, the section the rest.
    QHeaderView* header = lvAlbType->header();
    header->setStretchLastSection(false);
    // Every column first sizes to its contents, and then the type column alone is switched to
    // stretch.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(colType, QHeaderView::Stretch);
    int titles = 0;
    // The sum of each section's size hint is the width needed to show every title in full.
    for (int column = 0; column < header->count(); ++column)
        titles += header->sectionSizeHint(column);
    // The section column also has its check box and a short name to show beyond its title.
    titles += lvAlbType->fontMetrics().averageCharWidth() * 16;
    // The minimum width adds both frame sides and a vertical scroll bar, so the titles still fit
    // when the list scrolls.
    lvAlbType->setMinimumWidth(titles + 2 * lvAlbType->frameWidth() +
                               lvAlbType->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvAlbType));
    // The chosen row stays as visible as with the focus while its details are typed on the right.
    QPalette palette = lvAlbType->palette();
    // Qt draws the selection of an unfocused view with the Inactive colours, so they are copied
    // from the Active ones.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    lvAlbType->setPalette(palette);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(stageRow);
    layout->addWidget(toolBar);
    layout->addWidget(lvAlbType, 1);
    return group;
}

QWidget* TfrmGroupAlbumInsert::createDetailsGroup()
{
    auto* group = new QGroupBox(QStringLiteral(" Реквизиты новых альбомов "));
    group->setObjectName(QStringLiteral("grpDetails"));
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(createMainPage(), QStringLiteral("Основное"));
    m_pages->addTab(createExtraPage(), QStringLiteral("Дополнительно"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_pages);
    return group;
}

QWidget* TfrmGroupAlbumInsert::createMainPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshMain"));
    // The count starts at "0" until a row is selected and its own count is loaded.
    edCount2Add = new QLineEdit(QStringLiteral("0"));
    edCount2Add->setObjectName(QStringLiteral("edCount2Add"));
    // The validator accepts 0 to 3 digits, and an empty text is also accepted. Values above the
    // allowed maximum, such as 999, pass here and are clamped when the text changes.
    edCount2Add->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this));
    // The width is at least 60 pixels, or three digits plus 16 pixels of padding if that is wider.
    edCount2Add->setFixedWidth(std::max(60, edCount2Add->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16));
    // The dialog's eventFilter sees this edit's key presses and blocks typing while no row is
    // selected.
    edCount2Add->installEventFilter(this);
    UpDown1 = new TNumberUpDown;
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // The arrows stand beside the edit at its own height, half each.
    const int editHeight = edCount2Add->sizeHint().height();
    UpDown1->setFixedHeight(editHeight);
    UpDown1->upButton()->setFixedHeight(editHeight / 2);
    // The two halves add up to the full height: an edit 25 pixels high gives 12 for up and 13 for
    // down.
    UpDown1->downButton()->setFixedHeight(editHeight - editHeight / 2);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(edCount2Add);
    countRow->addWidget(UpDown1);
    countRow->addStretch();
    dblcbPAPERFORM = new QComboBox;
    dblcbPAPERFORM->setObjectName(QStringLiteral("dblcbPAPERFORM"));
    mmSName = memo(QStringLiteral("mmSName"), 2);
    mmFName = memo(QStringLiteral("mmFName"), 4);

    auto* form = new QFormLayout(page);
    // Rows whose label and field do not fit side by side put the field under its label.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(QStringLiteral("Добавить альбомов:"), countRow);
    form->addRow(QStringLiteral("Формат листов"), dblcbPAPERFORM);
    form->addRow(QStringLiteral("Краткое наименование"), mmSName);
    form->addRow(QStringLiteral("Полное наименование"), mmFName);
    return page;
}

QWidget* TfrmGroupAlbumInsert::createExtraPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tshExtra"));
    auto* cipher = new QGroupBox(QStringLiteral(" Шифр альбома "));
    auto* cipherForm = new QFormLayout(cipher);
    ledBASESHIFR = labelledEdit(cipherForm, QStringLiteral("ledBASESHIFR"), QStringLiteral("Базовая часть"));

    auto* organisation = new QGroupBox(QStringLiteral(" Организация  "));
    auto* form = new QFormLayout(organisation);
    // Every row of the organisation group puts its field under its label.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    ledORG_SNAME = labelledEdit(form, QStringLiteral("ledORG_SNAME"), QStringLiteral("Краткое наименование "));
    mmORG_FNAME = memo(QStringLiteral("mmORG_FNAME"), 2);
    form->addRow(QStringLiteral("Полное наименование"), mmORG_FNAME);
    ledORGHEADPOSITION =
        labelledEdit(form, QStringLiteral("ledORGHEADPOSITION"), QStringLiteral("Должность руководителя"));
    ledORGHEADFIO = labelledEdit(form, QStringLiteral("ledORGHEADFIO"), QStringLiteral("ФИО Руководителя"));
    ledCONTRACTORNAME =
        labelledEdit(form, QStringLiteral("ledCONTRACTORNAME"), QStringLiteral("Наименование Заказчика"));
    ledSRO = labelledEdit(form, QStringLiteral("ledSRO"), QStringLiteral("№ допуска СРО"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cipher);
    layout->addWidget(organisation);
    layout->addStretch();
    return page;
}

QWidget* TfrmGroupAlbumInsert::createButtons()
{
    acAddAlbums =
        makeAction(QStringLiteral("acAddAlbums"), QStringLiteral("Добавить"), QStringLiteral("Добавить альбомы"));
    acCloseForm = makeAction(QStringLiteral("acCloseForm"), QStringLiteral("Возврат"),
                             QStringLiteral("Вернуться в основное окно"));
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    // Each button is named after its action without the "ac" prefix, so acAddAlbums gives
    // btnAddAlbums.
    for (QAction* action : {acAddAlbums, acCloseForm}) {
        auto* button = new QPushButton(action->text());
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(2));
        button->setToolTip(action->toolTip());
        // Without auto-default, pressing Enter in a detail edit does not press Добавить or
        // Возврат.
        button->setAutoDefault(false);
        // A click only triggers the action, so the action's connected handler is the one place the
        // work is done.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        layout->addWidget(button);
    }
    return panel;
}

} // namespace projdoc
