/*
 * Fills a combo box from a select run in a transaction. Each row becomes an item with the caption
 * column as its text and the key in its KeyRole data. Dynamic properties set on the widget become
 * named parameters in m_vars, which are bound into the statement on every fill. A tool button,
 * hidden at first, sits just left of the drop-down arrow and emits handBookRequested when clicked.
 */
#include "LookupCombo.h"

#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/WhereConditions.h"

#include <QDynamicPropertyChangeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace ui {

namespace {

bool sameKey(const db::Value& a, const db::Value& b)
{
    // Keys compare by text, so 5 and "5" match; a null matches nothing, not even another null.
    return a.hasValue() && b.hasValue() && a.toString() == b.toString();
}

// A column name the select lacks is a fault of the window's settings: it goes the way every database error goes.
int requiredColumn(db::Statement& statement, const QString& name)
{
    // No column name is set: -1, so every row gets an empty caption or a null key.
    if (name.isEmpty())
        return -1;
    const int column = statement.columnIndex(name);
    if (column < 0) {
        db::Error error(QStringLiteral("The lookup's select has no column %1").arg(name.toUpper()), -206);
        error.setRaiser(statement.raiser());
        error.setStatementText(statement.sql());
        db::ErrorHandler::raise(std::move(error), &statement.transaction().attachment());
    }
    return column;
}

} // namespace

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent)
{
    m_handBookButton = new QToolButton(this);
    m_handBookButton->setObjectName(QStringLiteral("handBookButton"));
    m_handBookButton->setText(QStringLiteral("…"));
    m_handBookButton->setFocusPolicy(Qt::NoFocus);
    m_handBookButton->setCursor(Qt::ArrowCursor);
    m_handBookButton->hide();
    connect(m_handBookButton, &QToolButton::clicked, this, &LookupCombo::handBookRequested);
}

void LookupCombo::fill(db::Transaction& transaction, const db::Value& selectedKey)
{
    const QString condition = sqlCond().trimmed();
    // A blank condition leaves the select as it is; otherwise it is added as a where condition.
    const QString sql = condition.isEmpty() ? sqlText() : db::addWhereConditions(sqlText(), {condition});
    db::Statement statement(transaction, objectName().isEmpty() ? QStringLiteral("LookupCombo") : objectName());
    statement.prepare(sql);
    m_vars.bind(statement);
    statement.execute();
    const int captionColumn = requiredColumn(statement, captionFieldName());
    const int keyColumn = requiredColumn(statement, keyFieldName());

    int selected = -1;
    {
        // Signals stay blocked while the box is cleared and refilled, so only the final
        // setCurrentIndex below reports a change.
        const QSignalBlocker quiet(this);
        clear();
        while (statement.fetch()) {
            const QString caption = captionColumn >= 0 ? statement.value(captionColumn).toString() : QString();
            const db::Value key = keyColumn >= 0 ? statement.value(keyColumn) : db::Value();
            addKeyItem(caption, key);
            // With duplicate keys, the last matching row is chosen.
            if (sameKey(key, selectedKey))
                selected = count() - 1;
        }
    }
    // -1 when selectedKey is null or not found, so no item is chosen.
    setCurrentIndex(selected);
    emit filled();
}

void LookupCombo::addKeyItem(const QString& caption, const db::Value& key)
{
    addItem(caption, key.isUnassigned() ? QVariant() : key.toVariant());
}

db::Value LookupCombo::keyAt(int index) const
{
    if (index < 0 || index >= count())
        return db::Value::null();
    return db::Value::fromVariant(itemData(index, KeyRole));
}

db::Value LookupCombo::currentKey() const
{
    if (currentIndex() < 0)
        return db::Value::emptyParameter();
    return keyAt(currentIndex());
}

int LookupCombo::findKey(const db::Value& key) const
{
    // Linear search; the first match wins, and a null key is never found.
    for (int i = 0; i < count(); ++i) {
        if (sameKey(keyAt(i), key))
            return i;
    }
    return -1;
}

bool LookupCombo::selectKey(const db::Value& key)
{
    const int index = findKey(key);
    // A key that is not found sets index -1, which clears the choice.
    setCurrentIndex(index);
    return index >= 0;
}

void LookupCombo::setHandBookButtonVisible(bool visible)
{
    m_handBookButton->setVisible(visible);
    placeHandBookButton();
}

bool LookupCombo::event(QEvent* event)
{
    // Setting a dynamic property updates its parameter; removing it (setting an invalid QVariant)
    // removes the parameter.
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        // Qt keeps private values of its own as dynamic properties; they are no parameters.
        if (!name.startsWith("_q_")) {
            const QString key = QString::fromLatin1(name);
            const QVariant value = property(name.constData());
            if (value.isValid())
                m_vars.set(key, db::Value::fromVariant(value));
            else
                m_vars.remove(key);
        }
    }
    return QComboBox::event(event);
}

void LookupCombo::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    placeHandBookButton();
}

void LookupCombo::placeHandBookButton()
{
    // A hidden button is not placed; setHandBookButtonVisible places it when it is shown.
    if (m_handBookButton->isHidden())
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    // The button is a square four pixels shorter than the box, two pixels from the top edge and
    // one pixel left of the arrow.
    const int side = height() - 4;
    m_handBookButton->setGeometry(arrow.left() - side - 1, 2, side, side);
}

} // namespace ui
