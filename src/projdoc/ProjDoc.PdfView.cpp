/*
 * Shows the PDF files of one folder: ShowFolder fills the list and loads the first file, and
 * LoadPdfFile opens a file with poppler and hands its current page to the TPdfPage inside the
 * scroll area. Zoom and page changes both go through renderPage, which replaces the page widget's
 * content. A single event filter on the scroll area and its viewport turns Ctrl + wheel, PgUp/PgDn
 * and dragging into zoom, page and scroll changes. m_filling keeps list changes made by code from
 * loading a file.
 */
#include "projdoc/ProjDoc.PdfView.h"

#include "projdoc/ProjDoc.PdfPage.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <poppler-qt6.h>

namespace projdoc {

namespace {

// Zoom bounds and the step of one Ctrl + wheel event, in percent.
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 800;
constexpr int kZoomStep = 10;
// The width kept left of the list for the open button, which is 4 pixels narrower.
constexpr int kListLeft = 40;

} // namespace

// m_pageView starts without a parent; setupUi hands it to the scroll area, which owns it from then
// on.
TPdfView::TPdfView(QWidget* parent)
    : QWidget(parent)
    , m_openButton(new QToolButton(this))
    , cbbPDFList(new QComboBox(this))
    , PDFViewer(new QScrollArea(this))
    , m_pageView(new TPdfPage)
    , lbNoFile(new QLabel(NoFileText(), this))
{
    setupUi();
    connect(cbbPDFList, &QComboBox::currentIndexChanged, this, &TPdfView::cbbPDFListChange);
    connect(m_openButton, &QToolButton::clicked, this, [this] {
        // Only the path is signalled; opening it is left to whoever listens.
        if (const QString path = ChosenFile(); !path.isEmpty())
            emit openRequested(path);
    });
    ResetPdfViewer();
}

TPdfView::~TPdfView() = default;

void TPdfView::setupUi()
{
    m_openButton->setObjectName(QStringLiteral("btnOpenPdf"));
    m_openButton->setToolTip(QStringLiteral("Открыть в программе"));
    m_openButton->setText(QStringLiteral("…"));
    m_openButton->setFixedWidth(kListLeft - 4);
    cbbPDFList->setObjectName(QStringLiteral("cbbPDFList"));
    PDFViewer->setObjectName(QStringLiteral("PDFViewer"));
    PDFViewer->setBackgroundRole(QPalette::Dark);
    PDFViewer->setAlignment(Qt::AlignCenter);
    m_pageView->setObjectName(QStringLiteral("PdfPage"));
    PDFViewer->setWidget(m_pageView);
    PDFViewer->viewport()->setCursor(Qt::OpenHandCursor);
    // The viewport receives the wheel and mouse events, and the scroll area itself gets the key
    // presses while it has focus, so both are filtered.
    PDFViewer->viewport()->installEventFilter(this);
    PDFViewer->installEventFilter(this);
    lbNoFile->setObjectName(QStringLiteral("lbNoFile"));
    lbNoFile->setAlignment(Qt::AlignCenter);
    lbNoFile->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(24);
    lbNoFile->setFont(font);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_openButton);
    top->addWidget(cbbPDFList, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(PDFViewer, 1);
    // The scroll area and the label share one place; showDocument keeps exactly one of them
    // visible.
    layout->addWidget(lbNoFile, 1);
}

void TPdfView::ShowFolder(const QString& folder)
{
    // Resetting first means a folder that is empty or has no PDF files leaves the NoFileText
    // label.
    ResetPdfViewer();
    m_folder = folder;
    if (folder.isEmpty())
        return;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    if (files.isEmpty())
        return;
    // While m_filling is set, the selection changes from filling are ignored; the first file is
    // loaded once, below.
    m_filling = true;
    cbbPDFList->addItems(files);
    cbbPDFList->setCurrentIndex(0);
    // With a single file there is nothing to choose, so the list stays disabled.
    cbbPDFList->setEnabled(files.size() > 1);
    m_filling = false;
    LoadPdfFile(files.first());
}

bool TPdfView::LoadPdfFile(const QString& name)
{
    PDFDoc.reset();
    showDocument(false);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(QDir(m_folder).filePath(name));
    // A locked (password-protected) file or one without pages counts as unreadable; the list is
    // left intact so another file can be picked.
    if (!document || document->isLocked() || document->numPages() < 1) {
        lbNoFile->setText(UnreadableText(name));
        return false;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    PDFDoc = std::move(document);
    // A newly loaded file starts at its first page and keeps the current zoom.
    m_page = 0;
    renderPage();
    showDocument(true);
    return true;
}

void TPdfView::ResetPdfViewer()
{
    PDFDoc.reset();
    m_page = 0;
    // Clearing the list changes its current index too; m_filling stops that from loading anything.
    m_filling = true;
    cbbPDFList->clear();
    cbbPDFList->setEnabled(false);
    m_filling = false;
    lbNoFile->setText(NoFileText());
    showDocument(false);
}

void TPdfView::showDocument(bool shown)
{
    // Hiding the view also frees the page widget's poppler page and tiles.
    if (!shown)
        m_pageView->clear();
    PDFViewer->setVisible(shown);
    lbNoFile->setVisible(!shown);
}

bool TPdfView::IsDocumentShown() const
{
    return PDFDoc != nullptr;
}

int TPdfView::PageCount() const
{
    return PDFDoc ? PDFDoc->numPages() : 0;
}

QString TPdfView::ChosenFile() const
{
    const QString name = cbbPDFList->currentText();
    return name.isEmpty() ? QString() : QDir(m_folder).filePath(name);
}

void TPdfView::cbbPDFListChange()
{
    if (m_filling || cbbPDFList->currentIndex() < 0)
        return;
    LoadPdfFile(cbbPDFList->currentText());
    // Focus goes to the scroll area so that PgUp/PgDn reach the event filter.
    PDFViewer->setFocus();
}

void TPdfView::SetZoom(int percent)
{
    // For example, 805 becomes 800 and 5 becomes 10; when the value does not change, nothing is
    // rendered or signalled.
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    renderPage();
    emit zoomChanged(m_zoom);
}

void TPdfView::ShowPage(int page)
{
    // Page numbers out of range are ignored, so PgUp on the first page does nothing.
    if (!PDFDoc || page < 0 || page >= PDFDoc->numPages())
        return;
    m_page = page;
    renderPage();
}

void TPdfView::renderPage()
{
    if (!PDFDoc)
        return;
    // Only what the view shows is rendered, tile by tile, when it is painted.
    m_pageView->setPage(PDFDoc->page(m_page), logicalDpiX() * m_zoom / 100.0);
}

bool TPdfView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Each Ctrl + wheel event moves the zoom by one step, whatever the event's angle size.
            SetZoom(m_zoom + (wheel->angleDelta().y() > 0 ? kZoomStep : -kZoomStep));
            // Consuming the event keeps the scroll area from scrolling as well.
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            ShowPage(m_page + (key == Qt::Key_PageDown ? 1 : -1));
            return true;
        }
    } else if (watched == PDFViewer->viewport() && pan(event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Hand mode: dragging moves the page under the pointer.
bool TPdfView::pan(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The start point is in viewport coordinates; any mouse button starts a drag.
        m_dragStart = static_cast<QMouseEvent*>(event)->position().toPoint();
        PDFViewer->viewport()->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    // Without mouse tracking on the viewport, move events come only while a button is held, so the
    // page moves only during a drag.
    if (event->type() == QEvent::MouseMove) {
        const QPoint now = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPoint delta = now - m_dragStart;
        m_dragStart = now;
        // Scrolling by the opposite of the movement keeps the page under the pointer: a 30-pixel
        // drag to the right lowers the horizontal scroll by 30.
        PDFViewer->horizontalScrollBar()->setValue(PDFViewer->horizontalScrollBar()->value() - delta.x());
        PDFViewer->verticalScrollBar()->setValue(PDFViewer->verticalScrollBar()->value() - delta.y());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        PDFViewer->viewport()->setCursor(Qt::OpenHandCursor);
        return true;
    }
    return false;
}

} // namespace projdoc
