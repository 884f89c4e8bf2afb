#pragma once

#include <QWidget>

class QToolButton;

namespace projdoc {

// The filter area under a grid: a strip with the tab "Фильтры" and, above it, the dock area that holds the filter
// panel while it is open. Clicking the tab opens or closes the area; the panel keeps its height, so the area opens
// as high as it was (the panel's height + the area's frame).
class TFilterDock : public QWidget {
    Q_OBJECT
public:
    TFilterDock(QWidget* panel, const QString& stripName, const QString& areaName, QWidget* parent = nullptr);

    static constexpr int kAreaFrame = 23;

    bool IsOpen() const;
    void SetOpen(bool open);
    int PanelHeight() const { return m_panelHeight; }
    void SetPanelHeight(int height);
    QToolButton* Strip() const { return m_strip; }

private:
    QWidget* m_panel;
    QWidget* m_area;
    QToolButton* m_strip;
    int m_panelHeight;
};

} // namespace projdoc
