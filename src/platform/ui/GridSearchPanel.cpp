/*
 * Builds a labelled line edit and passes its text changes on as the panel's own signal. An event
 * filter on the edit turns Escape into escapePressed, and Down, Return and Enter into
 * leaveRequested. It consumes those keys, so the edit never sees them.
 */
#include "GridSearchPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ui {

GridSearchPanel::GridSearchPanel(QWidget* parent)
    : QWidget(parent)
{
    setupUi();
    connect(m_edit, &QLineEdit::textChanged, this, &GridSearchPanel::textChanged);
    m_edit->installEventFilter(this);
}

void GridSearchPanel::setupUi()
{
    setObjectName(QStringLiteral("searchPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    auto* label = new QLabel(QStringLiteral("Поиск:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchEdit"));
    m_edit->setClearButtonEnabled(true);
    label->setBuddy(m_edit);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
}

QString GridSearchPanel::text() const
{
    return m_edit->text();
}

void GridSearchPanel::setText(const QString& text)
{
    m_edit->setText(text);
}

bool GridSearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        emit escapePressed();
        // Returning true swallows the key; the panel does not clear the text itself, so that is
        // left to the signal's receiver.
        return true;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit leaveRequested();
        return true;
    }
    // Other keys, and every key release, reach the edit as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
