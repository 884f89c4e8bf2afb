#include "bom/Bom.Main.h"

#include "bom/Bom.Formula.h"
#include "common/DataUtils.h"
#include "common/Utils.h"
#include "ui/ActionUtils.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace bom {

namespace {

const QString kUsedTwiceText = QStringLiteral("Элемент используется в спецификации больше 1 раза");
const QString kDeleteText = QStringLiteral("Удалить элемент?");
const QString kDeleteContainerText =
    QStringLiteral("Элемент является контейнером для других элементов. Удалить вместе с содержимым?");

} // namespace

void TfrmSpec::LevelStateChanged()
{
    UpdateActions();
    if (m_dm.dsetLevelSpec.state() == db::DataSet::State::Browse)
        LevelMoved();
}

void TfrmSpec::UpdateActions()
{
    const db::DataSet& level = m_dm.dsetLevelSpec;
    const bool editing = level.isEditing();
    const bool writable = m_issue.visible && m_issue.writable;
    const bool row = level.hasCurrentRow() && !level.isEmpty();
    for (QAction* action : m_insertActions)
        ui::SetActionEnabled(action, writable && !editing && level.isOpen());
    ui::SetActionEnabled(m_editAction, writable && !editing && row);
    ui::SetActionEnabled(m_deleteAction, writable && !editing && row);
    ui::SetActionEnabled(m_copyInPlaceAction, writable && !editing && row);
    ui::SetActionEnabled(m_levelDownAction, !editing && row);
    ui::SetActionEnabled(m_levelUpAction, !editing);
    ui::SetActionEnabled(m_specReportAction, !editing && m_issue.visible);
    for (QAction* action : {m_m1ReportAction, m_m2ReportAction, m_m3ReportAction})
        ui::SetActionEnabled(action, m_issue.visible);
    ui::SetActionEnabled(m_saveAction, editing);
    ui::SetActionEnabled(m_cancelAction, editing);
    for (QAction* action :
         {m_pastePictureAction, m_filePictureAction, m_clearPictureAction, m_mainProfileAction, m_mainClassAction})
        ui::SetActionEnabled(action, writable && row);
    m_statusLabel->setText(editing && level.fieldValue(u"N_USINGCOUNT").toInt64() > 0 ? kUsedTwiceText : QString());
}

// Choosing another node leaves the row: an edited row is saved or dropped as the user says, a new one is saved.
void TfrmSpec::LeaveLevelRow()
{
    db::DataSet& level = m_dm.dsetLevelSpec;
    if (!level.isEditing())
        return;
    if (level.state() == db::DataSet::State::Edit && level.fieldValue(u"ASK_FOR_COMMIT").toInt64() > 0 &&
        !AskSaveChanges()) {
        level.cancel();
        return;
    }
    acSaveElemChangesExecute();
}

bool TfrmSpec::AskSaveChanges()
{
    return common::WarningBox(QStringLiteral("Сохранить изменения?")) == common::IDYES;
}

void TfrmSpec::acInsElemExecute(qint64 elementType)
{
    if (!m_issue.writable)
        return;
    m_dm.InsertElement(elementType);
    m_pages->setVisible(true);
    m_pages->setCurrentWidget(m_mainPage);
    LevelMoved();
}

void TfrmSpec::acSaveElemChangesExecute()
{
    // A formula too long for the server stops the save; the row stays in edit with the whole text.
    const auto tooLong = std::find_if(m_formulaEdits.cbegin(), m_formulaEdits.cend(),
                                      [](const QLineEdit* edit) { return edit->text().size() > kMaxFormulaLength; });
    if (tooLong != m_formulaEdits.cend()) {
        QLineEdit* edit = *tooLong;
        // Not evaluated when the message takes the focus from it.
        m_dirtyFormulas.removeAll(edit);
        edit->setFocus();
        CheckFormulaLength(edit->text());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && m_formulaEdits.contains(edit))
        FormulaEditLeft(edit);
    m_dm.SaveElement();
}

void TfrmSpec::acDelElemExecute()
{
    db::DataSet& level = m_dm.dsetLevelSpec;
    if (!level.hasCurrentRow() || level.isEmpty())
        return;
    QTreeWidgetItem* node = FindNodeByElementRel(common::CurrentKey(level, u"PK_ELEMENTREL_ID", -1));
    // The content goes only with the container's last occurrence.
    const bool contentGoes =
        level.fieldValue(u"N_CHILDCOUNT").toInt64() >= 1 && level.fieldValue(u"N_USINGCOUNT").toInt64() < 2;
    const bool deleted = ui::currentDialogs().ConfirmDelete(contentGoes ? kDeleteContainerText : kDeleteText,
                                                            [&level] { level.deleteRecord(); });
    if (deleted && node) {
        const QSignalBlocker quiet(m_tree);
        delete node;
    }
}

// A change given up is read again, so that a row another user changed meanwhile (a save refused as stale) shows
// that change and can be edited from it.
void TfrmSpec::acCancelElemChangeExecute()
{
    db::DataSet& level = m_dm.dsetLevelSpec;
    const bool changed = level.state() == db::DataSet::State::Edit;
    level.cancel();
    if (changed && level.hasCurrentRow())
        level.refreshRecord();
}

} // namespace bom
