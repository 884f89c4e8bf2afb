/*
 * Builds the base editor frame: a frameless scroll area around the body page that subclasses fill
 * with bound controls, plus the public lookup actions and the helpers that create lookup boxes.
 * Every lookup action finds its box through GetActionComboBox and records it as the focused box
 * before it acts. The handbook lookups then go through SelectFromHandBook, which changes the
 * edited row only when a record is picked. Each box made by AddLookup sends its key-downs to
 * OnKeyClearField, and the field binder ties body controls to the host's dataset.
 */
#include "handbook/HandBook.Edit.h"

#include "common/ComboUtils.h"
#include "db/DataSet.h"
#include "handbook/HandBook.EditForm.h"
#include "handbook/HandBook.LookupBox.h"
#include "handbook/HandBook.Main.h"
#include "ui/ActionBoundary.h"
#include "ui/ActionUtils.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace handbook {

// m_body is created with m_scroll as its parent, which works because m_scroll is declared, and
// therefore initialised, before m_body.
TFREdit::TFREdit(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : THandBookFrame(owner, parentControl, dataSet)
    , aclPublicActions(this)
    , aclFrameActions(this)
    , m_binder(dataSet, this)
    , m_scroll(new QScrollArea(this))
    , m_body(new QWidget(m_scroll))
{
    setObjectName(QStringLiteral("TFREdit"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("sbxEdit"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area resize the body to fill the viewport, so form fields stretch with the
    // frame and scrollbars appear only below the body's minimum size.
    m_scroll->setWidgetResizable(true);
    m_body->setObjectName(QStringLiteral("pnlEdit"));
    m_scroll->setWidget(m_body);
    layout->addWidget(m_scroll);
    // Runs in the base constructor, before any subclass builds its page, so subclasses can already
    // hand acSelectPosition or acCbbOpenHandBook to AddLookup.
    setUpPublicActions();
}

TFREdit::~TFREdit() = default;

// The frame width is counted on both sides. Example: width 400, frame width 1, body minimum
// 300x480 gives bodyWidth 398; if heightForWidth(398) is 520 the result is 400x522. A width below
// the body minimum yields a wider size than asked.
QSize TFREdit::FittingSize(int width) const
{
    const int frame = 2 * m_scroll->frameWidth();
    const QSize least = m_body->minimumSizeHint();
    const int bodyWidth = std::max(width - frame, least.width());
    // Labels too long for the width go above their editors: the height follows the width.
    const int bodyHeight =
        m_body->hasHeightForWidth() ? std::max(m_body->heightForWidth(bodyWidth), least.height()) : least.height();
    return {bodyWidth + frame, bodyHeight + frame};
}

void TFREdit::setUpPublicActions()
{
    acSelectGroup = aclPublicActions.addAction(QStringLiteral("acSelectGroup"), QString());
    acSelectPosition = aclPublicActions.addAction(QStringLiteral("acSelectPosition"), QString());
    acCbbSelectOrg = aclPublicActions.addAction(QStringLiteral("acCbbSelectOrg"), QString());
    acCbbOpenHandBook = aclPublicActions.addAction(QStringLiteral("acCbbOpenHandBook"), QString());
    acDBComboBoxEhFill = aclPublicActions.addAction(QStringLiteral("acDBComboBoxEhFill"), QString());
    acDBComboBoxUpdateListField = aclPublicActions.addAction(QStringLiteral("acDBComboBoxUpdateListField"), QString());
    for (QAction* action : aclPublicActions.actions())
        ui::SetActionCategory(action, QStringLiteral("Public"));

    // Only group selection names the nested handbook's key and caption fields; position and
    // organisation pass them empty.
    aclPublicActions.setExecuteHandler(acSelectGroup, [this] {
        selectByHelpKeyword(acSelectGroup, QStringLiteral("GRP"), QStringLiteral("PK_GROUP_ID"),
                            QStringLiteral("CH_SNAME"));
    });
    aclPublicActions.setExecuteHandler(acSelectPosition,
                                       [this] { selectByHelpKeyword(acSelectPosition, QStringLiteral("POS")); });
    aclPublicActions.setExecuteHandler(acCbbSelectOrg,
                                       [this] { selectByHelpKeyword(acCbbSelectOrg, QStringLiteral("ORG")); });
    aclPublicActions.setExecuteHandler(acCbbOpenHandBook, [this] { openComboHandBook(); });
    aclPublicActions.setExecuteHandler(acDBComboBoxEhFill, [this] { fillComboList(); });
    // Only records the active box; a null box from GetActionComboBox clears the focused box.
    aclPublicActions.setExecuteHandler(acDBComboBoxUpdateListField,
                                       [this] { rememberBox(GetActionComboBox(acDBComboBoxUpdateListField)); });
}

// The base does nothing, so editors without extra rows need not override it.
void TFREdit::OnPostLinks(db::Transaction& /*transaction*/)
{
}

// The current key value seeds the handbook in select mode; if ExecuteHandBook returns false the
// row is left as it was.
bool TFREdit::SelectFromHandBook(const THandBookID& code, const QString& keyField, const QString& captionField,
                                 const QString& nestedKey, const QString& nestedCaption)
{
    THandBookData data(code, haSelectRecord, DataSet().fieldValue(keyField), nestedKey, nestedCaption);
    if (!ExecuteHandBook(Context(), data))
        return false;
    AssignHandBookSelection(DataSet(), data, keyField, captionField);
    return true;
}

// An action fired without a box returns without changing the focused box. The key field comes from
// GetComboKeyField, the caption field is the box's data field.
void TFREdit::selectByHelpKeyword(QAction* action, const THandBookID& code, const QString& nestedKey,
                                  const QString& nestedCaption)
{
    TDBLookupBox* box = GetActionComboBox(action);
    if (!box)
        return;
    rememberBox(box);
    SelectFromHandBook(code, GetComboKeyField(*box), box->DataField(), nestedKey, nestedCaption);
}

void TFREdit::openComboHandBook()
{
    TDBLookupBox* box = GetActionComboBox(acCbbOpenHandBook);
    if (!box)
        return;
    rememberBox(box);
    SelectFromHandBook(HandBookCode(box->handBookCode()), box->keyFieldName(), box->DataField());
}

// Closes the popup, refills the box's list on the dataset's transaction with a null value, then
// reopens it so the fresh list shows.
void TFREdit::fillComboList()
{
    TDBLookupBox* box = GetActionComboBox(acDBComboBoxEhFill);
    if (!box)
        return;
    rememberBox(box);
    box->hidePopup();
    common::FillDBComboBoxEh(*box, *DataSet().transaction(), db::Value());
    box->showPopup();
}

// Any key remembers the box; only F4 on a box with a key field clears anything, and then key and
// caption are nulled together.
void TFREdit::OnKeyClearField(TDBLookupBox* box, int key)
{
    if (!box)
        return;
    rememberBox(box);
    const QString keyField = GetComboKeyField(*box);
    if (key != Qt::Key_F4 || keyField.isEmpty())
        return;
    DataSet().setFieldValue(keyField, db::Value::null());
    DataSet().setFieldValue(box->DataField(), db::Value::null());
}

// ControlName keeps two boxes on the same caption field apart; the key field is kept as the box's
// help keyword, and key-downs reach OnKeyClearField through ui::runAction.
TDBLookupBox* TFREdit::AddLookup(TEditForm& form, const QString& label, const QString& captionField, QAction* action,
                                 const QString& keyField)
{
    auto* box = new TDBLookupBox(form.page());
    box->setObjectName(form.ControlName(captionField));
    box->SetDataField(captionField);
    box->SetHelpKeyword(keyField);
    box->SetAction(action);
    m_binder.bind(box->lineEdit(), captionField);
    // The caption is written by the lookup only.
    box->lineEdit()->setReadOnly(true);
    connect(box, &TDBLookupBox::keyDown, this,
            [this, box](int key) { ui::runAction(this, [this, box, key] { OnKeyClearField(box, key); }); });
    form.Row(label, box);
    return box;
}

// Undoes the read-only caption that AddLookup sets; no key field is passed, so the help keyword
// stays empty.
TDBLookupBox* TFREdit::AddEditableLookup(TEditForm& form, const QString& label, const QString& captionField,
                                         QAction* action)
{
    TDBLookupBox* box = AddLookup(form, label, captionField, action);
    box->lineEdit()->setReadOnly(false);
    return box;
}

// Every such box shares acCbbOpenHandBook; openComboHandBook reads the code and key field back
// from whichever box fired it.
TDBLookupBox* TFREdit::AddHandBookLookup(TEditForm& form, const QString& label, const QString& captionField,
                                         const THandBookID& code, const QString& keyField)
{
    TDBLookupBox* box = AddLookup(form, label, captionField, acCbbOpenHandBook);
    box->setHandBookCode(code);
    box->setKeyFieldName(keyField);
    return box;
}

// Frame actions live in aclFrameActions, apart from the public ones, and get no category.
QAction* TFREdit::AddFrameAction(const QString& name, std::function<void()> handler)
{
    QAction* action = aclFrameActions.addAction(name, QString());
    aclFrameActions.setExecuteHandler(action, std::move(handler));
    return action;
}

} // namespace handbook
