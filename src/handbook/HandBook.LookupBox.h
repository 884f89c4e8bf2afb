#pragma once

#include "ui/LookupCombo.h"

#include <QPointer>
#include <QString>

class QAction;

namespace handbook {

// The lookup box of the handbook editors: shows the caption field of the edited row (read only) and carries what its
// lookup needs. Its "…" button runs the lookup action it is given, with the box as the action's component; F4 and
// every other key it receives are reported to the frame first.
//
// HelpKeyword: the name of the key field the lookup fills (the frame's own lookups read the current key from it and
// F4 clears it); empty for the generic lookup, which takes the dynamic properties "HandBookCode" and "KeyFieldName".
class TDBLookupBox : public ui::LookupCombo {
    Q_OBJECT
public:
    explicit TDBLookupBox(QWidget* parent = nullptr);

    // The caption field of the edited row that the box shows.
    const QString& DataField() const { return m_dataField; }
    void SetDataField(const QString& field) { m_dataField = field; }
    const QString& HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const QString& keyField) { m_helpKeyword = keyField; }

    // The action the "…" button runs.
    void SetAction(QAction* action);
    QAction* Action() const { return m_action; }
    // Runs the action as the button does.
    void RunAction();

signals:
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_dataField;
    QString m_helpKeyword;
    QPointer<QAction> m_action;
};

// The box that fired an action: the action's component when it is a lookup box, else nullptr.
TDBLookupBox* GetActionComboBox(const QAction* action);
// Makes box the component of the action's next run.
void SetActionComponent(QAction* action, QObject* component);

} // namespace handbook
