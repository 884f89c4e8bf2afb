#pragma once

#include "db/Decimal.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace bom {

class TdmSpec;

// The longest formula text the server keeps (its columns are VARCHAR(255)).
constexpr int kMaxFormulaLength = 255;

// False, after saying so, for a formula longer than the server keeps; such a text is refused whole, never cut.
bool CheckFormulaLength(const QString& text);

// The value of a formula as the server computes it. An undefined formula says "Значение по формуле неопределено"
// once and gives nothing; a failed call (a lost connection) is a database error and goes on to the error dialog.
std::optional<db::Decimal> ComputeExpression(TdmSpec& dm, const QString& text);

// The dialog "Формула" over a text field of the level row and its value field: "Вычислить" shows the value, "Ок"
// writes both (the row put in edit state), "Отмена" changes nothing.
class TfrmFormula : public QDialog {
    Q_OBJECT
public:
    TfrmFormula(TdmSpec& dm, QString fieldText, QString fieldValue, QWidget* parent = nullptr);

    QPlainTextEdit& Text() const { return *mmText; }
    QLineEdit& Result() const { return *edResult; }
    void Compute();

    void accept() override;

private:
    void setupUi();

    TdmSpec& m_dm;
    QString FFieldText;
    QString FFieldValue;
    QPlainTextEdit* mmText = nullptr;
    QLineEdit* edResult = nullptr;
};

// Opens the formula dialog modally over the two fields of the level row; exec runs it (QDialog::exec when empty).
void ShowFormulaEditor(TdmSpec& dm, const QString& fieldText, const QString& fieldValue, QWidget* parent,
                       const std::function<int(QDialog&)>& exec = {});

} // namespace bom
