/*
 * A read-only lookup combo that runs its assigned action from the handbook button, first storing
 * itself on the action so the handler can find the box with GetActionComboBox.
 */
#include "handbook/HandBook.LookupBox.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

namespace handbook {

namespace {

const char* const kActionComponent = "ActionComponent";

} // namespace

TDBLookupBox::TDBLookupBox(QWidget* parent)
    : ui::LookupCombo(parent)
{
    setEditable(true);
    // The combo is editable only so that it can show the caption text; typing is refused.
    lineEdit()->setReadOnly(true);
    setHandBookButtonVisible(true);
    connect(this, &ui::LookupCombo::handBookRequested, this, &TDBLookupBox::RunAction);
}

void TDBLookupBox::SetAction(QAction* action)
{
    m_action = action;
}

void TDBLookupBox::RunAction()
{
    if (!m_action)
        return;
    SetActionComponent(m_action, this);
    m_action->trigger();
}

void TDBLookupBox::keyPressEvent(QKeyEvent* event)
{
    emit keyDown(event->key());
    // F4 clears the lookup instead of dropping the (empty) list down.
    if (event->key() == Qt::Key_F4) {
        // F4 is not passed on, so the base combo never drops down; the frame has already had the
        // key through keyDown.
        event->accept();
        return;
    }
    ui::LookupCombo::keyPressEvent(event);
}

TDBLookupBox* GetActionComboBox(const QAction* action)
{
    if (!action)
        return nullptr;
    // The result is also nullptr when no component was stored or when it is not a lookup box.
    return qobject_cast<TDBLookupBox*>(action->property(kActionComponent).value<QObject*>());
}

void SetActionComponent(QAction* action, QObject* component)
{
    action->setProperty(kActionComponent, QVariant::fromValue(component));
}

} // namespace handbook
