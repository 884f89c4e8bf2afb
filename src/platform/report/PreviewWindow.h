#pragma once

#include <QWidget>

class QLineEdit;
class QSpinBox;
class QToolBar;

namespace report {

class PreviewWidget;

// The window's first size: 1000 by 800 where the screen's available area has room, else that area less the room the
// window's frame takes, so that it opens whole on a small screen.
QSize PreviewWindowSize(const QSize& available);

// The report's own preview window: a tool bar (print, PDF, XLSX, RTF, zoom, outline, find, page) over a
// PreviewWidget. The caller restores zoom and outline before showing it and keeps them from closing().
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    PreviewWidget* preview() const { return m_preview; }

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void connectSignals();

    PreviewWidget* m_preview = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QSpinBox* m_pageSpin = nullptr;
};

} // namespace report
