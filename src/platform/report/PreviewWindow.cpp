/*
 * Top-level window with a tool bar over a PreviewWidget; each tool bar action calls the widget's
 * slot directly. The find field runs a search on Return, and the page spin box and the widget's
 * current page follow each other in both directions. Its first size comes from PreviewWindowSize
 * and the screen's available area, and closing() is emitted before the window closes.
 */
#include "report/PreviewWindow.h"

#include "report/PreviewWidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

const QSize kUsualSize(1000, 800);
// The title bar and borders the window manager adds around the window.
const QSize kFrameRoom(16, 48);

} // namespace

// For an available area of 1366 by 768: less the frame room it is 1350 by 720, and bounded by 1000
// by 800 that gives 1000 by 720.
QSize PreviewWindowSize(const QSize& available)
{
    return kUsualSize.boundedTo(available - kFrameRoom);
}

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setupUi();
    connectSignals();
}

void PreviewWindow::setupUi()
{
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    // Sized from the screen the window starts on, before it is shown.
    resize(PreviewWindowSize(screen()->availableGeometry().size()));
    m_preview = new PreviewWidget;
    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(QStringLiteral("previewToolBar"));
    m_findEdit = new QLineEdit;
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Найти"));
    m_findEdit->setMaximumWidth(200);
    m_pageSpin = new QSpinBox;
    m_pageSpin->setObjectName(QStringLiteral("pageSpin"));
    m_pageSpin->setPrefix(QStringLiteral("Стр. "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview);
}

void PreviewWindow::connectSignals()
{
    m_toolBar->addAction(QStringLiteral("Печать"), m_preview, &PreviewWidget::print);
    m_toolBar->addAction(QStringLiteral("PDF"), m_preview, &PreviewWidget::savePdf);
    m_toolBar->addAction(QStringLiteral("XLSX"), m_preview, &PreviewWidget::saveXlsx);
    m_toolBar->addAction(QStringLiteral("RTF"), m_preview, &PreviewWidget::saveRtf);
    m_toolBar->addSeparator();
    m_toolBar->addAction(QStringLiteral("+"), m_preview, &PreviewWidget::zoomIn);
    m_toolBar->addAction(QStringLiteral("-"), m_preview, &PreviewWidget::zoomOut);
    m_toolBar->addAction(QStringLiteral("Структура"), this,
                         [this] { m_preview->setOutlineVisible(!m_preview->isOutlineVisible()); });
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_findEdit);
    m_toolBar->addWidget(m_pageSpin);
    // Each Return finds the next hit, because the widget keeps its search cursor between calls.
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { m_preview->findText(m_findEdit->text()); });
    // The spin box counts pages from 1, the widget from 0.
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int page) { m_preview->goToPage(page - 1); });
    connect(m_preview, &PreviewWidget::currentPageChanged, this, [this](int page) {
        // The range is set here because the page count is known only once a document is shown; it
        // stays at least 1 so an empty document does not leave an empty range.
        m_pageSpin->setRange(1, std::max(1, m_preview->pageCount()));
        // Without the blocker, setValue would call goToPage and jump to the page's top while the
        // user is scrolling inside it.
        const QSignalBlocker blocker(m_pageSpin);
        m_pageSpin->setValue(page + 1);
    });
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the close is accepted, so listeners can still read zoom and outline from the
    // live widget.
    emit closing();
    event->accept();
}

} // namespace report
