/*
 * Builds two small arrow buttons stacked with no gap and turns a click on either into one
 * changingEx signal with the direction; the widget itself never changes a number.
 */
#include "projdoc/ProjDoc.NumberUpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace projdoc {

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFixedSize(18, 11);
    // Holding an arrow down repeats its clicked signal, so the number keeps stepping.
    button->setAutoRepeat(true);
    // The arrows take no focus, so typing stays in the number edit beside them.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TNumberUpDown::TNumberUpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(arrowButton(Qt::UpArrow, QStringLiteral("ud1Up"), this))
    , m_down(arrowButton(Qt::DownArrow, QStringLiteral("ud1Down"), this))
{
    setObjectName(QStringLiteral("ud1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { emit changingEx(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit changingEx(false); });
}

} // namespace projdoc
