/*
 * Runs one handbook call as a dialog. The constructor builds the panel and the OK/Cancel bar,
 * wires the actions, and creates either a list frame or a registered editor frame. acShowForm then
 * reads the handbook's catalogue row, sets the dataset's texts and conditions, binds the call's
 * parameters, opens the data and places it according to the action. OK posts an edited row
 * together with the editor's links in one commit, writes the key and caption back into the shared
 * THandBookData, and closes; Cancel discards the edit.
 */
#include "handbook/HandBook.HBMain.h"

#include "common/DataUtils.h"
#include "common/Utils.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "handbook/HandBook.Edit.h"
#include "handbook/HandBook.EditRegistry.h"
#include "handbook/HandBook.List.h"
#include "handbook/HandBook.Main.h"
#include "session/ClientManager.h"
#include "session/WidgetBounds.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace handbook {

namespace {

Q_LOGGING_CATEGORY(lcHandBook, "vn.app.handbook")

const QString kSQLCond = QStringLiteral("SQLCond");

// Insert and edit open an editor frame; select, browse and delete use the list frame.
bool isEditorAction(TExecuteAction action)
{
    return action == haInsertRecord || action == haEditRecord;
}

// A key field name goes into the condition text as it is, so it has to be a plain column name.
void requireColumnName(const QString& name)
{
    // Example: "PK_ORG" passes the pattern, while "PK ORG" or "ID;X" fails it and throws before
    // any condition is built.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw std::runtime_error(
            QStringLiteral("Недопустимое имя ключевого поля справочника: \"%1\"").arg(name).toStdString());
}

} // namespace

// One handbook's catalogue entry: the dataset texts, the trimmed key and caption field names, and
// the two rights flags.
struct TfmHBMain::TCatalogueRow {
    QString name;
    QString description;
    QString selectSql;
    QString selectColumns;
    QString updateSql;
    QString insertSql;
    QString deleteSql;
    QString refreshSql;
    QString keyField;
    QString captionField;
    bool mayInsert = true;
    bool mayChange = true;
};

// The dataset reads through the session's shared transaction but posts through this window's own
// update transaction.
TfmHBMain::TfmHBMain(const THandBookContext& context, QWidget* owner, THandBookData& handBookData)
    : QDialog(owner)
    , pFIBTransaction(context.session.Database(), session::TClientManagerComponents::UpdateOptions())
    , dsetData(context.session.Components().pFIBTransaction, QStringLiteral("dsetData"))
    , ActionList(this)
    , m_context(context)
    , m_handBookData(handBookData)
{
    setObjectName(QStringLiteral("fmHBMain"));
    dsetData.setUpdateTransaction(&pFIBTransaction);
    dsetData.setAutoCommit(true);
    dsetData.setRefreshAfterDelete(true);
    // setupUi has to run first, because the actions connect to its OK and Cancel buttons and the
    // frames dock into pnlAttachedFrame.
    setupUi();
    setUpActions();
    CreateFrames();
    const TExecuteAction action = m_handBookData.RequiredAction();
    // The layout key is the code plus the mode. For example, "ORG" with haEditRecord gives
    // "ORGEdit" and with haSelectRecord gives "ORGList"; delete shares the editor's key.
    m_formName4LocalSetting =
        m_handBookData.HandBookID() +
        (isEditorAction(action) || action == haDeleteRecord ? QStringLiteral("Edit") : QStringLiteral("List"));
}

TfmHBMain::~TfmHBMain()
{
    // The frames work on the dataset, so they go before it.
    delete std::exchange(m_editFrame, nullptr);
    delete std::exchange(m_listFrame, nullptr);
    // The layout is kept only when acShowForm got as far as applying it, so a window whose
    // preparation threw does not overwrite the stored layout.
    if (m_prepared)
        m_context.session.Layouts().Keep(static_cast<const QWidget&>(*this), m_formName4LocalSetting);
}

void TfmHBMain::setupUi()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(563, 387);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlAttachedFrame = new QWidget(this);
    pnlAttachedFrame->setObjectName(QStringLiteral("pnlAttachedFrame"));
    auto* frameLayout = new QVBoxLayout(pnlAttachedFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlAttachedFrame, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    // The bar has a fixed height, which FitEditor adds to the editor's own fitting height.
    pnlBottom->setFixedHeight(41);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch(1);
    BitBtnOk = new QPushButton(QStringLiteral("Да"), pnlBottom);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), pnlBottom);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Enter in an editor's field must not close the window.
    BitBtnOk->setAutoDefault(false);
    BitBtnCancel->setAutoDefault(false);
    bottom->addWidget(BitBtnOk);
    bottom->addWidget(BitBtnCancel);
    layout->addWidget(pnlBottom);
}

void TfmHBMain::setUpActions()
{
    acShowForm = ActionList.addAction(QStringLiteral("acShowForm"), QStringLiteral("acShowForm"));
    acEsc = ActionList.addAction(QStringLiteral("acEsc"), QStringLiteral("Отмена"));
    acPostSelectRecord = ActionList.addAction(QStringLiteral("acPostSelectRecord"), QStringLiteral("Да"));
    acCurHBEdit = ActionList.addAction(QStringLiteral("acCurHBEdit"), QStringLiteral("Редактировать справочник"));
    // Esc reaches reject() once the focused control has had it (a grid's search panel closes first).
    acPostSelectRecord->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    acCurHBEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // These actions are added to the dialog with window context, so their shortcuts work while the
    // focus is inside a frame.
    for (QAction* action : {acPostSelectRecord, acCurHBEdit}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    ActionList.setExecuteHandler(acShowForm, [this] { acShowFormExecute(); });
    ActionList.setExecuteHandler(acEsc, [this] { acEscExecute(); });
    ActionList.setExecuteHandler(acPostSelectRecord, [this] { acPostSelectRecordExecute(); });
    ActionList.setExecuteHandler(acCurHBEdit, [this] { acCurHBEditExecute(); });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { ActionList.execute(acPostSelectRecord); });
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { ActionList.execute(acEsc); });
    // The OK button follows the action's enabled state; for example, it greys out when
    // PlaceByAction disables posting for an insert or edit the dataset cannot do.
    connect(acPostSelectRecord, &QAction::changed, this,
            [this] { BitBtnOk->setEnabled(ui::GetActionEnabled(acPostSelectRecord)); });
}

void TfmHBMain::CreateFrames()
{
    const TExecuteAction action = m_handBookData.RequiredAction();
    // At most one of the two frames is created. A failure leaves it null, and ShowFrames,
    // HideFrames and FitEditor skip a null frame.
    if (!isEditorAction(action)) {
        try {
            m_listFrame = new TFRList(*this, pnlAttachedFrame, dsetData);
        } catch (const std::exception& error) {
            qCWarning(lcHandBook) << "list frame:" << error.what();
            common::InfoBox(QStringLiteral("Класс формы списка не найден"));
        }
        return;
    }
    // A handbook code with no registered editor class name stops here with a notice.
    const QString className = EditFrameClassName(m_handBookData.HandBookID());
    if (!EditFrameRegistry().Contains(className)) {
        common::InfoBox(QStringLiteral("Форма редактирования/добавления недоступна"));
        return;
    }
    try {
        m_editFrame = EditFrameRegistry().Create(className, *this, pnlAttachedFrame, dsetData);
    } catch (const std::exception& error) {
        qCWarning(lcHandBook) << "editor frame" << className << ":" << error.what();
        common::InfoBox(QStringLiteral("Класс формы редактирования не найден"));
    }
}

TfmHBMain::TCatalogueRow TfmHBMain::ReadCatalogueRow() const
{
    // Expects one RV11_HANDBOOKLIST row per code; a missing row throws, so acShowForm fails before
    // anything is opened.
    db::Statement list(m_context.session.Components().pFIBTransaction, QStringLiteral("dsetHandbookList"));
    list.prepare(QStringLiteral("SELECT * from RV11_HANDBOOKLIST\nwhere PK_HANDBOOK_ID=:HANDBOOK_ID"));
    list.setParam(u"HANDBOOK_ID", m_handBookData.HandBookID());
    list.execute();
    if (!list.fetch()) {
        throw std::runtime_error(QStringLiteral("Справочник \"%1\" не найден в справочнике справочников")
                                     .arg(m_handBookData.HandBookID())
                                     .toStdString());
    }
    TCatalogueRow row;
    row.name = list.value(u"CH_HBNAME").toString();
    row.description = list.value(u"CH_DESC").toString();
    row.selectSql = list.value(u"CH_SELECTSQL").toString();
    row.selectColumns = list.value(u"CH_SELECTCOLUMNS").toString();
    row.updateSql = list.value(u"CH_UPDATESQL").toString();
    row.insertSql = list.value(u"CH_INSERTSQL").toString();
    row.deleteSql = list.value(u"CH_DELETESQL").toString();
    row.refreshSql = list.value(u"CH_REFRESHSQL").toString();
    // The names are trimmed because they are later matched by fieldIndex and pasted into the edit
    // condition.
    row.keyField = list.value(u"CH_KEYFIELDNAME").toString().trimmed();
    row.captionField = list.value(u"CH_CAPTIONFIELDNAME").toString().trimmed();
    // Any non-zero flag grants the right.
    row.mayInsert = list.value(u"B_MAY_INSERT").toInt64() != 0;
    row.mayChange = list.value(u"B_MAY_CHANGE").toInt64() != 0;
    list.close();
    return row;
}

// What the user may not do is not offered: without the right the dataset gets no text for it, so it cannot insert,
// edit or delete, and the window says so as it says so of a handbook without such a text.
void TfmHBMain::AssignTexts(const TCatalogueRow& row)
{
    // Example: B_MAY_INSERT = 0 with an empty insert text gives m_mayInsert true, so the list
    // caption gets no note. With a non-empty text it gives false, and the caption gets "Добавление
    // недоступно".
    m_mayInsert = row.mayInsert || row.insertSql.trimmed().isEmpty();
    m_mayChange = row.mayChange || (row.updateSql.trimmed().isEmpty() && row.deleteSql.trimmed().isEmpty());
    dsetData.setSelectSql(row.selectSql);
    dsetData.setRefreshSql(row.refreshSql);
    // The texts follow the raw catalogue flags, so without the right the dataset gets no update or
    // delete text at all.
    dsetData.setUpdateSql(row.mayChange ? row.updateSql : QString());
    dsetData.setDeleteSql(row.mayChange ? row.deleteSql : QString());
    dsetData.setInsertSql(row.mayInsert ? row.insertSql : QString());
}

void TfmHBMain::acShowFormExecute()
{
    // If this throws, the dataset is not yet closed and m_prepared stays false.
    const TCatalogueRow row = ReadCatalogueRow();
    setWindowTitle(row.name + QStringLiteral(" - ") + row.description);
    // Closed before its texts are replaced.
    dsetData.close();
    AssignTexts(row);
    // Field names given by the caller win; absent or null names fall back to the catalogue's.
    if (m_handBookData.ParamIsNull(QStringLiteral("KeyFieldName")))
        m_handBookData.AddParam(QStringLiteral("KeyFieldName"), row.keyField);
    if (m_handBookData.ParamIsNull(QStringLiteral("CaptionFieldName")))
        m_handBookData.AddParam(QStringLiteral("CaptionFieldName"), row.captionField);
    {
        db::DataSet::ControlsDisabled quiet(dsetData);
        // Edit narrows the select to one row. Insert adds the always-false condition "0=1", so the
        // open reads no rows and the new row is appended to an empty set.
        if (m_handBookData.RequiredAction() == haEditRecord)
            ApplyEditConditions();
        else if (m_handBookData.RequiredAction() == haInsertRecord)
            common::AddDataSetCondition(dsetData, kSQLCond, QStringLiteral("0=1"), true);
        // Parameters are bound after the conditions are added, so a parameter that the condition
        // text brings in, such as :KeyFieldValue, can be bound too.
        BindSelectParams();
        dsetData.open();
    }
    // Columns are applied only to a list frame, and only when the catalogue lists some.
    if (!row.selectColumns.trimmed().isEmpty() && m_listFrame)
        m_listFrame->SetColumns(ApplySelectColumns(row.selectColumns, dsetData));
    // The saved layout is applied before FitEditor, so an editor still grows when the stored size
    // is too small to show every editor.
    m_context.session.Layouts().Apply(static_cast<QWidget&>(*this), m_formName4LocalSetting);
    FitEditor();
    // From this point the destructor keeps the layout, even if PlaceByAction throws.
    m_prepared = true;
    PlaceByAction();
}

// An editor window grows to show all its editors without scrolling, as far as the screen allows.
void TfmHBMain::FitEditor()
{
    if (!m_editFrame)
        return;
    // Example: an editor that fits at 563 x 500 in a 563-wide window, plus the 41-pixel bar, wants
    // 563 x 541.
    const QSize wanted = m_editFrame->FittingSize(width()) + QSize(0, pnlBottom->height());
    // expandedTo only grows the window and boundedTo then caps it. With 563 x 387 wanting 563 x
    // 541, a 1000 x 700 area gives 563 x 541, and a 1000 x 480 area gives 563 x 480.
    resize(size().expandedTo(wanted).boundedTo(session::AvailableArea(*this).size()));
}

void TfmHBMain::ApplyEditConditions()
{
    // There are three cases: SQLCond given with a value is used as it is, given as null means no
    // condition, and absent means a condition is built from the key.
    const bool given = m_handBookData.HasParam(kSQLCond);
    // An explicit null asks for no condition at all.
    if (given && m_handBookData.ParamIsNull(kSQLCond))
        return;
    // With SQLCond absent and a null key, SQLCond stays absent, and the text passed below reads as
    // empty.
    if (!given && !m_handBookData.ParamIsNull(QStringLiteral("KeyFieldValue"))) {
        const QString keyField = m_handBookData.KeyFieldName();
        requireColumnName(keyField);
        // Example: the key field PK_ORG stores the condition "PK_ORG=:KeyFieldValue" in the call
        // data.
        m_handBookData.AddParam(kSQLCond, keyField + QStringLiteral("=:KeyFieldValue"));
    }
    common::AddDataSetCondition(dsetData, kSQLCond, m_handBookData.GetParam(kSQLCond).toString(), true);
}

void TfmHBMain::BindSelectParams()
{
    // Each select parameter takes the value of the same name from the call data; a name with no
    // entry gets an unassigned value.
    for (const QString& name : dsetData.selectParamNames())
        dsetData.setParam(name, m_handBookData.GetParam(name));
}

void TfmHBMain::PlaceByAction()
{
    switch (m_handBookData.RequiredAction()) {
    case haSelectRecord:
    case haBrowseHandBook:
        // Positions on the caller's key by the dataset's first column, not by KeyFieldName.
        if (!m_handBookData.ParamIsNull(QStringLiteral("KeyFieldValue")) && dsetData.fieldCount() > 0)
            dsetData.locate(dsetData.columns().at(0).name, m_handBookData.RecordID());
        // What the user may not do, said once.
        if (!m_mayInsert && !m_mayChange)
            AppendCaptionNote(QStringLiteral("Добавление и редактирование недоступны"));
        else if (!m_mayInsert)
            AppendCaptionNote(QStringLiteral("Добавление недоступно"));
        else if (!m_mayChange)
            AppendCaptionNote(QStringLiteral("Редактирование недоступно"));
        ShowFrames();
        break;
    case haInsertRecord:
        // When the dataset cannot insert, OK is disabled and the caption says so, but the editor
        // is still shown.
        if (dsetData.canInsert()) {
            dsetData.append();
            // The call's named values become defaults for the new row's fields of the same names.
            common::DynVarsToFields(dsetData, m_handBookData.SelectParams());
        } else {
            ui::SetActionEnabled(acPostSelectRecord, false);
            AppendCaptionNote(QStringLiteral("Добавление недоступно"));
        }
        ShowFrames();
        break;
    case haEditRecord:
        // An edit needs the one row that the condition matched. An empty result shows the editor
        // with OK disabled.
        if (!dsetData.isEmpty() && dsetData.canEdit()) {
            dsetData.edit();
        } else {
            ui::SetActionEnabled(acPostSelectRecord, false);
            AppendCaptionNote(QStringLiteral("Редактирование недоступно"));
        }
        ShowFrames();
        break;
    case haDeleteRecord:
        // Delete opens the data but shows no frame.
        break;
    }
}

void TfmHBMain::AppendCaptionNote(const QString& note)
{
    setWindowTitle(windowTitle() + QStringLiteral(" (") + note + QStringLiteral(")"));
}

void TfmHBMain::ShowFrames()
{
    if (m_editFrame)
        m_editFrame->ShowFrame();
    if (m_listFrame)
        m_listFrame->ShowFrame();
}

void TfmHBMain::HideFrames()
{
    if (m_editFrame)
        ui::runAction(this, [this] { m_editFrame->HideFrame(); });
    if (m_listFrame)
        ui::runAction(this, [this] { m_listFrame->HideFrame(); });
}

void TfmHBMain::acPostSelectRecordExecute()
{
    // Browsing returns nothing, so OK leaves the window open and the call data untouched.
    if (m_handBookData.RequiredAction() == haBrowseHandBook)
        return;
    // Only an editor in edit or insert state posts; a list selection goes straight to reading the
    // key.
    if (m_editFrame && dsetData.isEditing()) {
        // A false answer keeps the window open with nothing posted.
        if (!m_editFrame->OnPostQuery())
            return;
        PostEditedRecord();
    }
    // ReadSelection throws when no key can be read, which skips done and keeps the window open.
    ReadSelection();
    done(QDialog::Accepted);
}

void TfmHBMain::PostEditedRecord()
{
    db::Transaction& transaction = *dsetData.updateTransaction();
    // The state and the typed values are captured before post, because post changes both.
    const bool inserting = dsetData.state() == db::DataSet::State::Insert;
    const db::RecordValues typed = dsetData.rowValues(dsetData.currentRow());
    // The row and what the editor keeps with it (group and role links) are committed together or not at all.
    dsetData.setAutoCommit(false);
    try {
        dsetData.post();
        m_editFrame->OnPostLinks(transaction);
        if (transaction.isActive())
            transaction.commitRetaining();
    } catch (...) {
        // Auto-commit is restored on the failure path as well as after success.
        dsetData.setAutoCommit(true);
        try {
            // A failed rollback is only logged, so the error that is rethrown is the original one.
            if (transaction.isActive())
                transaction.rollbackRetaining();
        } catch (const std::exception& error) {
            qCWarning(lcHandBook) << "rollback after a failed save:" << error.what();
        }
        // If post succeeded and a later step failed, the dataset has left edit state and the row
        // is rebuilt. If post itself failed, the edit is still open with the user's values in it.
        if (!dsetData.isEditing())
            RestoreUnsavedRecord(inserting, typed);
        // Rethrown so that OK neither reads the selection nor closes the window.
        throw;
    }
    dsetData.setAutoCommit(true);
}

void TfmHBMain::RestoreUnsavedRecord(bool inserting, const db::RecordValues& typed)
{
    // The row reached the dataset, but its transaction was rolled back: read it again (a new row is gone then)
    // and put the user's values back into an edit, so that nothing typed is lost and OK can be tried again.
    try {
        dsetData.refreshRecord();
        if (inserting)
            dsetData.append();
        else
            dsetData.edit();
        // Values are copied by position, up to the shorter of the field count and the captured
        // values.
        for (int field = 0; field < dsetData.fieldCount() && field < static_cast<int>(typed.size()); ++field)
            dsetData.setFieldValue(field, typed[static_cast<size_t>(field)]);
    } catch (const std::exception& error) {
        qCWarning(lcHandBook) << "could not restore the unsaved row:" << error.what();
    }
}

void TfmHBMain::ReadSelection()
{
    const int keyField = dsetData.fieldIndex(m_handBookData.KeyFieldName());
    const int captionField = dsetData.fieldIndex(m_handBookData.CaptionFieldName());
    // The fallbacks are column 0 for the key and column 1 for the caption. A two-column set
    // without the named fields gives fields 0 and 1; a one-column set without a caption field
    // throws.
    if (dsetData.currentRow() < 0 || (keyField < 0 && dsetData.fieldCount() < 1) ||
        (captionField < 0 && dsetData.fieldCount() < 2)) {
        // Both results are nulled before the throw, so the caller cannot read a key left over from
        // an earlier call.
        m_handBookData.SetRecordID(db::Value::null());
        m_handBookData.SetCaption(db::Value::null());
        throw std::runtime_error("Ошибка получения идентификатора записи");
    }
    m_handBookData.SetRecordID(dsetData.fieldValue(keyField >= 0 ? keyField : 0));
    m_handBookData.SetCaption(dsetData.fieldValue(captionField >= 0 ? captionField : 1));
}

void TfmHBMain::acEscExecute()
{
    // An open edit or insert is discarded before closing.
    if (dsetData.isEditing())
        dsetData.cancel();
    done(QDialog::Rejected);
}

void TfmHBMain::acCurHBEditExecute()
{
    // Opens the catalogue handbook "HND" in edit mode on this handbook's own entry, keyed by its
    // code.
    THandBookData data(QStringLiteral("HND"), haEditRecord, m_handBookData.HandBookID());
    ExecuteHandBook(m_context, data);
}

void TfmHBMain::done(int result)
{
    // A call made while a close is already in progress returns at once.
    if (m_closing)
        return;
    m_closing = true;
    // The result is set before the frames hide, so OnHideFrame can read it.
    setResult(result);
    HideFrames();
    QDialog::done(result);
    m_closing = false;
}

void TfmHBMain::reject()
{
    // Esc and the title-bar close both go through acEsc, so an open edit is cancelled before
    // closing.
    ActionList.execute(acEsc);
}

} // namespace handbook
