/*
 * Lays out a filter panel inside a hidden area, with a checkable tool button strip below it.
 * Toggling the strip calls SetOpen, which shows or hides the area. The remembered panel height is
 * clamped to at least 0. It fixes the panel's height and, while the dock is open, also the area's
 * height with the frame added.
 */
#include "projdoc/ProjDoc.FilterDock.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace projdoc {

namespace {

constexpr int kStripHeight = 25;

} // namespace

// m_panelHeight reads the panel's height before the panel is moved into the area's layout, so the
// height the caller gave the panel is the one that is kept.
TFilterDock::TFilterDock(QWidget* panel, const QString& stripName, const QString& areaName, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_area(new QWidget(this))
    , m_strip(new QToolButton(this))
    , m_panelHeight(panel->height())
{
    m_area->setObjectName(areaName);
    auto* areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(2, 2, 2, 2);
    areaLayout->addWidget(panel);
    m_area->hide();

    m_strip->setObjectName(stripName);
    m_strip->setText(QStringLiteral("Фильтры"));
    m_strip->setCheckable(true);
    m_strip->setAutoRaise(true);
    m_strip->setFixedHeight(kStripHeight);
    connect(m_strip, &QToolButton::toggled, this, &TFilterDock::SetOpen);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_area);
    layout->addWidget(m_strip, 0, Qt::AlignLeft);
    SetPanelHeight(m_panelHeight);
}

bool TFilterDock::IsOpen() const
{
    return m_strip->isChecked();
}

void TFilterDock::SetOpen(bool open)
{
    m_strip->setChecked(open);
    if (open)
        m_area->setFixedHeight(m_panelHeight + kAreaFrame);
    m_area->setVisible(open);
}

void TFilterDock::SetPanelHeight(int height)
{
    m_panelHeight = std::max(height, 0);
    m_panel->setFixedHeight(m_panelHeight);
    // A closed area is left alone; its height is set the next time SetOpen(true) runs.
    if (IsOpen())
        m_area->setFixedHeight(m_panelHeight + kAreaFrame);
}

} // namespace projdoc
