/*
 * Keeps the label visible exactly while its watched widget is hidden: an event filter on that
 * widget catches its show and hide notifications and re-applies the rule.
 */
#include "StandInLabel.h"

#include <QEvent>

namespace ui {

StandInLabel::StandInLabel(QWidget* standsFor, const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_standsFor(standsFor)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMargin(8);
    setForegroundRole(QPalette::PlaceholderText);
    standsFor->installEventFilter(this);
    // Matches the widget's state at construction, since the filter only reacts to later changes.
    follow();
}

bool StandInLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_standsFor && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        follow();
    return QLabel::eventFilter(watched, event);
}

void StandInLabel::follow()
{
    setVisible(m_standsFor && m_standsFor->isHidden());
}

} // namespace ui
