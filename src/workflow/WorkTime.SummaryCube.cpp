/*
 * Runs the summary pivot dialog over the data module's dsetCubeTaskDate rows. The constructor
 * fixes the cube's eleven fields (eight row dimensions, then year, month and day as columns),
 * builds an empty slice and its model, and wires the filter widgets. Showing the dialog calls
 * Prepare, which resets the filters with m_preparing set so that no change triggers a rebuild, and
 * then rebuilds once. Every rebuild goes Filter, CheckCubeFilter, RefreshCubeData, LoadCube (rows
 * copied into m_cube) and BuildCube (slice rebuilt, view refreshed). Under auto-update, date and
 * group changes rebuild at once and text edits rebuild after the single-shot typing timer; closing
 * stops the timer and closes the dataset.
 */
#include "workflow/WorkTime.SummaryCube.h"

#include "common/ComboUtils.h"
#include "common/Utils.h"
#include "pivot/DrillThroughModel.h"
#include "pivot/PivotView.h"
#include "pivot/XlsxExport.h"
#include "session/ClientManager.h"
#include "ui/ActionBoundary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace workflow {

namespace {

// The source columns of the row dimensions, in their order, with their captions.
struct RowDimension {
    const char16_t* field;
    const char* caption;
};
// The position in this array is the cube field index and the slot in LoadCube's values vector, so
// cubeFields and LoadCube must walk it in the same order; reordering it reorders the pivot's row
// nesting.
constexpr RowDimension kRowDimensions[] = {
    {u"CH_GROUP_SNAME", "Группа"},      {u"CH_FAMILY_NAME", "Пользователь"}, {u"CH_OBJECT_S_NAME", "Объект"},
    {u"CH_BRANCHE_S_NAME", "Очередь"},  {u"CH_BUILDING_S_NAME", "Здание"},   {u"CH_ALBUM_S_NAME", "Альбом"},
    {u"N_ISSUED_NUMBER", "N выпуска"},   {u"CH_TASKNAME", "Задача"},
};
// Must equal the length of kRowDimensions: year, month and day take the cube indexes 8, 9 and 10
// right after it.
constexpr int kRowDimensionCount = 8;

// A value the report does not have (a person outside any group, an object without branches) says so.
QString shownOrNotGiven(const QVariant& value)
{
    // Applied to every row dimension, so null values from LoadCube group under one placeholder
    // caption instead of an empty one.
    return value.isNull() ? QStringLiteral("(не указано)") : value.toString();
}

// Field order gives the cube indexes used everywhere else in this file: 0 to 7 for the dimensions,
// 8 year, 9 month, 10 day; year and day have no formatter and show the plain number.
std::vector<pivot::FieldDef> cubeFields()
{
    std::vector<pivot::FieldDef> fields;
    for (const RowDimension& dimension : kRowDimensions)
        fields.push_back({QString::fromUtf16(dimension.field), QString::fromUtf8(dimension.caption), shownOrNotGiven});
    fields.push_back({QStringLiteral("#Year_d_quant_date"), QStringLiteral("Год"), {}});
    fields.push_back({QStringLiteral("#Month_d_quant_date"), QStringLiteral("Месяц"), [](const QVariant& month) {
                          // LoadCube stores QDate::month(), 1 to 12, here; for 3 the Russian
                          // standalone name of March is returned with only its first letter made
                          // upper case.
                          const QString name = QLocale(QLocale::Russian).standaloneMonthName(month.toInt());
                          return name.left(1).toUpper() + name.mid(1);
                      }});
    fields.push_back({QStringLiteral("#Day_d_quant_date"), QStringLiteral("День"), {}});
    return fields;
}

QVariant cubeValue(const db::Value& value)
{
    // Null or unassigned database values become an invalid QVariant, which shownOrNotGiven then
    // shows as the placeholder.
    return value.isNullOrUnassigned() ? QVariant() : value.toVariant();
}

QDateEdit* dateEdit(const char* name, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

// The max length comes from the data module's filter limits, so typed text never exceeds what the
// filter check accepts.
QLineEdit* filterEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setClearButtonEnabled(true);
    return edit;
}

} // namespace

// m_slice is built over m_cube in the initialiser list, which relies on m_cube being declared
// before m_slice.
TSummaryCube::TSummaryCube(TdmWorkTime& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_cube(cubeFields()), m_slice(m_cube)
{
    setObjectName(QStringLiteral("SummaryCube"));
    setWindowTitle(QStringLiteral("Сводные результаты"));
    // Rows 0 to 7, every dimension nested in kRowDimensions order.
    std::vector<int> rows(kRowDimensionCount);
    for (int i = 0; i < kRowDimensionCount; ++i)
        rows[static_cast<size_t>(i)] = i;
    m_slice.setRowFields(rows);
    m_slice.setColumnFields({kRowDimensionCount, kRowDimensionCount + 1, kRowDimensionCount + 2});
    m_slice.setMeasureCaption(QStringLiteral("Трудозатраты"));
    // Built once on the still empty cube so the model made next already has a slice to show before
    // the first rebuild.
    m_slice.build();
    m_model = std::make_unique<pivot::PivotModel>(m_slice);
    // Single shot: each text edit restarts it, so only the pause after the last keystroke fires
    // one rebuild.
    m_typingTimer.setSingleShot(true);
    m_typingTimer.setInterval(kTypingPauseMs);
    setupUi();
    connectSignals();
}

TSummaryCube::~TSummaryCube()
{
    // The model is a member and is destroyed before QDialog deletes the child view, so the view is
    // detached first to avoid holding a dead model.
    m_view->setModel(nullptr);
}

void TSummaryCube::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createFilters());
    m_view = new pivot::PivotView(this);
    m_view->setObjectName(QStringLiteral("fcxGrid"));
    m_view->setModel(m_model.get());
    layout->addWidget(m_view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(1100, 700);
}

QWidget* TSummaryCube::createFilters()
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* period = new QGroupBox(QStringLiteral(" Период "), panel);
    auto* periodLayout = new QFormLayout(period);
    m_dateFrom = dateEdit("DateFrom", period);
    m_dateTo = dateEdit("DateTo", period);
    periodLayout->addRow(QStringLiteral("с"), m_dateFrom);
    periodLayout->addRow(QStringLiteral("по"), m_dateTo);
    layout->addWidget(period);

    auto* filters = new QGroupBox(QStringLiteral(" Фильтры (содержит) "), panel);
    auto* grid = new QGridLayout(filters);
    ledObjectName = filterEdit("ledObjectName", TdmWorkTime::kMaxTextFilter, filters);
    cbGroup = new QComboBox(filters);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->setEditable(true);
    // Typed text is never added as an item; Filter matches it against the existing group names
    // instead.
    cbGroup->setInsertPolicy(QComboBox::NoInsert);
    cbGroup->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbGroup->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    ledFamily = filterEdit("ledFamily", TdmWorkTime::kMaxFamilyFilter, filters);
    ledAlbumName = filterEdit("ledAlbumName", TdmWorkTime::kMaxTextFilter, filters);
    ledTaskName = filterEdit("ledTaskName", TdmWorkTime::kMaxTextFilter, filters);
    // Five captioned editors laid out in columns of three: index i goes to grid row i % 3, label
    // column (i / 3) * 2 and editor column one to its right, so index 4 lands in row 1, columns 2
    // and 3.
    const std::pair<const char*, QWidget*> rows[] = {
        {"Наименование обьекта", ledObjectName}, {"Группа (в том числе подгруппы)", cbGroup},
        {"Фамилия сотрудника", ledFamily},       {"Альбом", ledAlbumName},
        {"Задача", ledTaskName},
    };
    int index = 0;
    for (const auto& [caption, editor] : rows) {
        const int row = index % 3;
        const int column = (index / 3) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(caption), filters), row, column);
        grid->addWidget(editor, row, column + 1);
        ++index;
    }
    layout->addWidget(filters, 1);

    auto* data = new QGroupBox(QStringLiteral(" Данные куба  "), panel);
    auto* dataLayout = new QVBoxLayout(data);
    m_rebuildButton = new QPushButton(QStringLiteral("Обновить"), data);
    m_rebuildButton->setObjectName(QStringLiteral("aclCubeRebuild"));
    ChAutoRebuild = new QCheckBox(QStringLiteral("Автообновление"), data);
    ChAutoRebuild->setObjectName(QStringLiteral("ChAutoRebuild"));
    dataLayout->addWidget(m_rebuildButton);
    dataLayout->addWidget(ChAutoRebuild);
    layout->addWidget(data);
    return panel;
}

void TSummaryCube::connectSignals()
{
    // Button clicks and timer timeouts both rebuild through ui::runAction.
    connect(m_rebuildButton, &QPushButton::clicked, this, [this] { ui::runAction(this, [this] { CubeRebuild(); }); });
    // With auto-update on the button is disabled; turning it off also cancels a pending typing
    // rebuild.
    connect(ChAutoRebuild, &QCheckBox::toggled, this, [this](bool on) {
        m_rebuildButton->setEnabled(!on);
        if (!on)
            m_typingTimer.stop();
    });
    // Dates and the group rebuild immediately through FilterChanged, which checks auto-update and
    // m_preparing.
    for (QDateEdit* edit : {m_dateFrom, m_dateTo})
        connect(edit, &QDateEdit::dateChanged, this, &TSummaryCube::FilterChanged);
    connect(cbGroup, &QComboBox::currentIndexChanged, this, &TSummaryCube::FilterChanged);
    for (QLineEdit* edit : {ledObjectName, ledFamily, ledAlbumName, ledTaskName}) {
        // textEdited fires for user edits, not for the clear() in Prepare; this only restarts the
        // typing timer.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (ChAutoRebuild->isChecked() && !m_preparing)
                m_typingTimer.start();
        });
    }
    connect(&m_typingTimer, &QTimer::timeout, this, [this] { ui::runAction(this, [this] { CubeRebuild(); }); });
    connect(m_view, &pivot::PivotView::drillThrough, this, &TSummaryCube::ShowRows);
    connect(m_view, &pivot::PivotView::exportRequested, this, &TSummaryCube::AskExport);
}

void TSummaryCube::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base showEvent on every show, so each opening resets the filters and rereads
    // the data.
    ui::runAction(this, [this] { Prepare(); });
}

void TSummaryCube::done(int result)
{
    // Stops a pending typing rebuild so none runs after closing, and releases the data module's
    // cube rows.
    m_typingTimer.stop();
    m_dm.dsetCubeTaskDate.close();
    QDialog::done(result);
}

void TSummaryCube::Prepare()
{
    // Set before touching any widget: date changes, the group reset and the auto-update toggle all
    // reach FilterChanged, which returns while this is set, so the filters cost one rebuild at the
    // end instead of several.
    m_preparing = true;
    ChAutoRebuild->setChecked(false);
    m_dateTo->setDate(QDate::currentDate());
    const QDate first = m_dm.MinReportDate();
    // An invalid first report date makes the period start today.
    m_dateFrom->setDate(first.isValid() ? first : QDate::currentDate());
    for (QLineEdit* edit : {ledObjectName, ledFamily, ledAlbumName, ledTaskName})
        edit->clear();
    FillGroups();
    // Turning auto-update back on also disables the rebuild button through the toggled handler.
    ChAutoRebuild->setChecked(true);
    m_preparing = false;
    CubeRebuild();
}

void TSummaryCube::FillGroups()
{
    // A local dataset on the client manager's transaction, closed as soon as the combo box holds
    // names and ids.
    db::DataSet groups(m_dm.Context().manager->Components().pFIBTransaction, QStringLiteral("dsetGroup"));
    groups.setSelectSql(QStringLiteral("SELECT PK_GROUP_ID, CH_SNAME  from RV11_GROUP"));
    groups.open();
    common::FillComboBoxEx(*cbGroup, groups, QStringLiteral("CH_SNAME"), QStringLiteral("PK_GROUP_ID"), 0);
    groups.close();
    // Leaves no group chosen and the edit text empty, which Filter reads as no group filter.
    cbGroup->setCurrentIndex(-1);
    cbGroup->setEditText({});
}

void TSummaryCube::FilterChanged()
{
    if (m_preparing || !ChAutoRebuild->isChecked())
        return;
    // A date or group change rebuilds now, so a typing rebuild still pending would only repeat it.
    m_typingTimer.stop();
    ui::runAction(this, [this] { CubeRebuild(); });
}

TCubeFilter TSummaryCube::Filter() const
{
    TCubeFilter filter;
    filter.dateFrom = m_dateFrom->date();
    filter.dateTo = m_dateTo->date();
    filter.objectName = ledObjectName->text();
    filter.familyName = ledFamily->text();
    filter.albumName = ledAlbumName->text();
    filter.taskName = ledTaskName->text();
    // The group chosen, or typed in full; nothing when the text names no group.
    const QString typed = cbGroup->currentText().trimmed();
    const int item = cbGroup->findText(typed, Qt::MatchFixedString);
    if (!typed.isEmpty() && item >= 0)
        filter.groupId = cbGroup->itemData(item).toLongLong();
    return filter;
}

void TSummaryCube::CubeRebuild()
{
    // Stopped here too so a rebuild from the button or a date change is not followed by a second
    // one from the timer.
    m_typingTimer.stop();
    const TCubeFilter filter = Filter();
    const vn::Status checked = TdmWorkTime::CheckCubeFilter(filter);
    // A rejected filter shows the error and leaves the previous data and pivot as they were.
    if (!checked) {
        common::ErrorBox(checked.error());
        return;
    }
    // Order matters: the dataset is refreshed first, LoadCube copies it into m_cube, and only then
    // is the slice rebuilt.
    m_dm.RefreshCubeData(filter);
    LoadCube();
    BuildCube();
}

void TSummaryCube::LoadCube()
{
    db::DataSet& rows = m_dm.dsetCubeTaskDate;
    // The old rows are dropped so each rebuild reflects only the dataset's current rows.
    m_cube.clear();
    m_cube.reserve(static_cast<size_t>(rows.recordCount()));
    std::vector<int> fields;
    for (const RowDimension& dimension : kRowDimensions)
        fields.push_back(rows.fieldIndex(QStringView(dimension.field)));
    const int dateField = rows.fieldIndex(u"D_QUANT_DATE");
    const int hoursField = rows.fieldIndex(u"F_TASK_QUANT");
    // One buffer reused for every row: eight dimension slots, then year, month and day.
    std::vector<QVariant> values(static_cast<size_t>(kRowDimensionCount) + 3);
    for (int row = 0; row < rows.recordCount(); ++row) {
        for (int i = 0; i < kRowDimensionCount; ++i)
            values[static_cast<size_t>(i)] = cubeValue(rows.value(row, fields[static_cast<size_t>(i)]));
        // The date is split into the three column fields; the month number is what the month
        // formatter turns into a name.
        const QDate date = rows.value(row, dateField).toDate();
        values[kRowDimensionCount] = date.year();
        values[kRowDimensionCount + 1] = date.month();
        values[kRowDimensionCount + 2] = date.day();
        // The hours value is the single measure summed by the slice.
        m_cube.appendRow(values, rows.value(row, hoursField).toDouble());
    }
}

void TSummaryCube::BuildCube()
{
    // The slice rebuilt over the refilled cube, then the view told to redraw its model.
    m_slice.build();
    m_view->refresh();
}

// Opens a modal list of the source rows behind one pivot cell; the model lives on the stack, which
// is enough because exec blocks until the list closes.
void TSummaryCube::ShowRows(int rowNode, int columnNode)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SummaryRows"));
    dialog.setWindowTitle(QStringLiteral("Трудозатраты: строки отчетов"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* table = new QTableView(&dialog);
    pivot::DrillThroughModel model(m_cube, m_slice.drillThrough(rowNode, columnNode),
                                   QStringLiteral("Трудозатраты"));
    table->setModel(&model);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(900, 400);
    dialog.exec();
}

vn::Status TSummaryCube::ExportTo(const QString& path) const
{
    // Writes the model the view shows, so the file holds the pivot as currently built, and passes
    // the window title along.
    return pivot::writeXlsx(*m_model, path, windowTitle());
}

void TSummaryCube::AskExport()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт в Excel"),
                                                      QStringLiteral("Сводные результаты.xlsx"),
                                                      QStringLiteral("Книга Excel (*.xlsx)"));
    // A cancelled file dialog returns an empty path; nothing is written and no error is shown.
    if (path.isEmpty())
        return;
    const vn::Status status = ExportTo(path);
    if (!status)
        common::ErrorBox(status.error());
}

// The dialog lives on the stack and exec blocks; its showEvent triggers Prepare, so the first
// rebuild happens on opening.
void ShowSummaryCube(TdmWorkTime& dm, QWidget* parent)
{
    TSummaryCube summary(dm, parent);
    summary.setWindowState(summary.windowState() | Qt::WindowMaximized);
    summary.exec();
}

} // namespace workflow
