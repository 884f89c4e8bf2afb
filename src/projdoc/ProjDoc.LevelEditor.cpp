/*
 * Builds the record editor shared by the branche and building levels: a grid of fields bound by
 * names built from the level, copy buttons between the two names, and the number with its arrows.
 * Before saving, it asks the subclass whether the number is free.
 */
#include "projdoc/ProjDoc.LevelEditor.h"

#include "common/Utils.h"
#include "db/DataSet.h"
#include "db/SilentAbort.h"
#include "projdoc/ProjDoc.NumberUpDown.h"
#include "ui/FieldBinder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace projdoc {

TLevelEditor::TLevelEditor(TProjDoc2_DM& dm, db::DataSet& dataSet, const QString& level, QWidget* parent)
    : TRecordEditor(dm, dataSet, parent)
    , m_numberField(QStringLiteral("N_%1_NUMBER").arg(level))
{
    const QString shortName = QStringLiteral("CH_%1_S_NAME").arg(level);
    const QString fullName = QStringLiteral("CH_%1_F_NAME").arg(level);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("pnlMain"));
    body->setMinimumWidth(420);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Краткое наименование")), 0, 0, 1, 2);
    grid->addWidget(boundMemo(shortName, 2), 1, 0);
    // This button copies the short name into the full name; the button below copies the other way.
    grid->addWidget(
        copyButton(QStringLiteral("btn4"), QStringLiteral("Скопировать в полное наименование"), shortName, fullName), 1,
        1);
    grid->addWidget(new QLabel(QStringLiteral("Полное наименование")), 2, 0, 1, 2);
    grid->addWidget(boundMemo(fullName, 3), 3, 0);
    grid->addWidget(
        copyButton(QStringLiteral("btn3"), QStringLiteral("Скопировать в краткое наименование"), fullName, shortName),
        3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Наименование следующего уровня")), 4, 0, 1, 2);
    grid->addWidget(boundEdit(QStringLiteral("CH_NEXT_LEVEL_NAME")), 5, 0);
    auto* numberLabel = new QLabel(QStringLiteral("Номер"));
    grid->addWidget(numberLabel, 6, 0, 1, 2);
    auto* numberRow = new QHBoxLayout;
    QLineEdit* number = boundEdit(m_numberField);
    numberLabel->setBuddy(number);
    // Emptied, the number would reach the server as null: OK is refused with a message naming the field.
    Binder().setRequired(number);
    number->setMaximumWidth(80);
    m_numberArrows = new TNumberUpDown(body);
    numberRow->addWidget(number);
    numberRow->addWidget(m_numberArrows);
    numberRow->addStretch(1);
    grid->addLayout(numberRow, 7, 0);
    connect(m_numberArrows, &TNumberUpDown::changingEx, this, &TLevelEditor::ud1ChangingEx);
    placeBody(body);
}

void TLevelEditor::SaveRecord()
{
    // The number check runs only while the data set is being edited; otherwise the base save goes
    // ahead without it.
    if (EditedDataSet().isEditing()) {
        const vn::Status free = checkNumber();
        if (!free) {
            common::ErrorBox(free.error());
            // Thrown after the message, this skips TRecordEditor::SaveRecord, so nothing is posted
            // and the editor stays open.
            throw db::SilentAbort();
        }
    }
    TRecordEditor::SaveRecord();
}

void TLevelEditor::ud1ChangingEx(bool up)
{
    // Steps the number field up or down with the arrows, never below kNumberFloor.
    stepNumber(m_numberField, up, kNumberFloor);
}

} // namespace projdoc
