/*
 * Shows a prepared document as a column of page thumbnails beside a scrolling canvas, and keeps
 * the two in step. The vertical scroll bar decides which page is current: currentPage asks the
 * canvas which page lies one pixel below the scroll value, and goToPage sets the value one pixel
 * above a page's top, so the two round-trip. A scroll change updates the thumbnail row and emits
 * currentPageChanged only when the page differs from m_lastPage. Search keeps a cursor of page and
 * item, so repeated calls go on after the last hit. Printing and exports hand the document to the
 * exporter classes and report trouble through failed() or a returned Status.
 */
#include "report/PreviewWidget.h"

#include "report/PageCanvas.h"
#include "report/PagePainter.h"
#include "report/PdfExporter.h"
#include "report/PreparedDocument.h"
#include "report/ReportPrinter.h"
#include "report/RtfExporter.h"
#include "report/Units.h"
#include "report/XlsxExporter.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>

namespace report {

namespace {

// Pixel width of every thumbnail; its height follows the page's proportions.
constexpr int thumbnailWidth = 120;

// Renders one page into a white image thumbnailWidth pixels wide. For an A4 sheet of 210 by 297
// mm, pixelsPerMm is 120/210 ≈ 0.571, so the image is 120 by 169 pixels.
QIcon thumbnail(const PreparedDocument& document, int page)
{
    const PreparedPage& sheet = document.page(page);
    const double pixelsPerMm = thumbnailWidth / static_cast<double>(sheet.width);
    QImage image(thumbnailWidth, static_cast<int>(sheet.height * pixelsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // PagePainter draws in dots (units::dotsPerMm per millimetre), so this scale maps dots
    // straight to thumbnail pixels.
    painter.scale(pixelsPerMm / units::dotsPerMm, pixelsPerMm / units::dotsPerMm);
    PagePainter::paint(painter, document, page);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// The default chooser is a save dialog with the given filter; cancelling it returns an empty path,
// which save() treats as "do nothing".
PreviewWidget::PreviewWidget(QWidget* parent)
    : QWidget(parent)
    , m_chooseFile([this](const QString& filter) { return QFileDialog::getSaveFileName(this, {}, {}, filter); })
{
    setupUi();
    connectSignals();
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setupUi()
{
    setObjectName(QStringLiteral("previewWidget"));
    m_thumbnails = new QListWidget;
    m_thumbnails->setObjectName(QStringLiteral("thumbnails"));
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setMovement(QListView::Static);
    // Room for 120 by 180 pixels, so a portrait page's thumbnail fits without being cut.
    m_thumbnails->setIconSize(QSize(thumbnailWidth, thumbnailWidth * 3 / 2));
    m_canvas = new PageCanvas;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(true);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->addWidget(m_thumbnails);
    m_splitter->addWidget(m_scroll);
    // Extra width from resizing goes to the page view, not to the thumbnails.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 600});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
}

void PreviewWidget::connectSignals()
{
    // The row also changes when goToPage or the scroll handler sets it; comparing with currentPage
    // keeps that from scrolling again. Row -1 comes from a cleared list.
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != currentPage())
            goToPage(row);
    });
    // Fires on every pixel of scrolling, but acts only when the page under the top edge changes.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        const int page = currentPage();
        if (page == m_lastPage)
            return;
        m_lastPage = page;
        m_thumbnails->setCurrentRow(page);
        emit currentPageChanged(page);
    });
}

void PreviewWidget::setDocument(const PreparedDocument* document)
{
    m_document = document;
    m_canvas->setDocument(document);
    // A new document invalidates the search cursor and the last announced page; m_lastPage -1
    // makes the next scroll report count as a change.
    m_findPage = 0;
    m_findItem = -1;
    m_lastPage = -1;
    fillThumbnails();
    goToPage(0);
    // The scroll bar may already stand at the top and then says nothing: announce the first page here.
    if (m_lastPage != currentPage()) {
        m_lastPage = currentPage();
        m_thumbnails->setCurrentRow(m_lastPage);
        emit currentPageChanged(m_lastPage);
    }
}

int PreviewWidget::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

// Builds every thumbnail up front, labelled with its 1-based page number, so the cost grows with
// the page count.
void PreviewWidget::fillThumbnails()
{
    m_thumbnails->clear();
    for (int i = 0; i < pageCount(); ++i)
        m_thumbnails->addItem(new QListWidgetItem(thumbnail(*m_document, i), QString::number(i + 1)));
}

double PreviewWidget::zoom() const
{
    return m_canvas->zoom();
}

// Clamps to 0.25–5, so zoomIn from 5.0 does nothing and emits no signal. The page is read before
// the canvas changes size, then scrolled back to its top, because a new zoom moves every page's
// position.
void PreviewWidget::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.25, 5.0);
    if (qFuzzyCompare(zoom, m_canvas->zoom()))
        return;
    const int page = currentPage();
    m_canvas->setZoom(zoom);
    goToPage(page);
    emit zoomChanged(zoom);
}

bool PreviewWidget::isOutlineVisible() const
{
    // isHidden rather than isVisible, so the answer does not depend on whether the window itself
    // is shown yet.
    return !m_thumbnails->isHidden();
}

void PreviewWidget::setOutlineVisible(bool visible)
{
    m_thumbnails->setVisible(visible);
}

int PreviewWidget::outlineWidth() const
{
    return m_splitter->sizes().value(0);
}

void PreviewWidget::setOutlineWidth(int width)
{
    // The page view keeps at least 100 pixels: with the splitter 800 wide, width 200 gives {200,
    // 600}; before it is laid out (width 0) it gives {200, 100}.
    const int total = std::max(m_splitter->width(), width + 100);
    m_splitter->setSizes({width, total - width});
}

int PreviewWidget::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    // The +1 undoes the -1 in goToPage, so the point asked about lies inside the page just
    // scrolled to.
    return m_canvas->pageAt(m_scroll->verticalScrollBar()->value() + 1);
}

void PreviewWidget::goToPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    // One pixel above the page's top, so the page's upper edge is just visible.
    m_scroll->verticalScrollBar()->setValue(m_canvas->pageRect(page).top() - 1);
    m_thumbnails->setCurrentRow(page);
}

// Walks the pages from the cursor's page; on step 0 it resumes after m_findItem, later pages start
// at item 0. Texts come first, then rich texts, in one item numbering. Going to step == pages
// revisits the starting page from its first item, which wraps round to earlier hits: with 3 pages
// and the cursor on page 2, item 4, it searches page 2 from item 5, then pages 0 and 1, then page
// 2 from item 0.
bool PreviewWidget::findText(const QString& text)
{
    if (text.isEmpty() || pageCount() == 0)
        return false;
    const int pages = pageCount();
    for (int step = 0; step <= pages; ++step) {
        const int page = (m_findPage + step) % pages;
        const PreparedPage& sheet = m_document->page(page);
        const int items = static_cast<int>(sheet.texts.size() + sheet.richTexts.size());
        for (int item = step == 0 ? m_findItem + 1 : 0; item < items; ++item) {
            QString content;
            QRectF box;
            if (item < static_cast<int>(sheet.texts.size())) {
                const PreparedPage::Text& found = sheet.texts[static_cast<size_t>(item)];
                content = found.text;
                box = QRectF(found.x, found.y, found.width, found.height);
            } else {
                // Rich texts are numbered after the page's plain texts, so their index is offset
                // by the texts count.
                const PreparedPage::RichText& found = sheet.richTexts[item - sheet.texts.size()];
                // Only the lines inside this slice are searched, so a rich text split over pages
                // is found on the page showing the match.
                content = PreparedDocument::sliceText(found);
                box = QRectF(found.x, found.y, found.width, found.height);
            }
            if (!content.contains(text, Qt::CaseInsensitive))
                continue;
            m_findPage = page;
            m_findItem = item;
            goToPage(page);
            m_canvas->setHighlight(page, box);
            // goToPage shows the page's top; this further scroll brings a hit lower on the page
            // into view.
            m_scroll->ensureVisible(m_canvas->highlightRect().center().x(), m_canvas->highlightRect().center().y());
            return true;
        }
        m_findItem = -1;
    }
    // No page has the text: the highlight goes, but the cursor's page stays where it was.
    clearFind();
    return false;
}

void PreviewWidget::clearFind()
{
    m_findItem = -1;
    m_canvas->setHighlight(-1, {});
}

vn::Status PreviewWidget::exportPdf(const QString& path) const
{
    // Without a document each export fails with a message instead of writing a file.
    return m_document ? PdfExporter::write(*m_document, path) : vn::Status::fail(QStringLiteral("Нет отчета"));
}

vn::Status PreviewWidget::exportXlsx(const QString& path) const
{
    return m_document ? XlsxExporter::write(*m_document, path) : vn::Status::fail(QStringLiteral("Нет отчета"));
}

vn::Status PreviewWidget::exportRtf(const QString& path) const
{
    return m_document ? RtfExporter::write(*m_document, path) : vn::Status::fail(QStringLiteral("Нет отчета"));
}

bool PreviewWidget::printTo(QPrinter& printer) const
{
    // The printer carries the range picked in the dialog; QPrinter reports 0 for both ends when no
    // range was chosen.
    return m_document && ReportPrinter::print(*m_document, printer, printer.fromPage(), printer.toPage());
}

void PreviewWidget::print()
{
    if (pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The dialog's range is 1-based, up to the page count.
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printTo(printer))
        emit failed(QStringLiteral("Не удалось напечатать отчет"));
}

void PreviewWidget::savePdf()
{
    save(QStringLiteral("PDF (*.pdf)"), [this](const QString& path) { return exportPdf(path); });
}

void PreviewWidget::saveXlsx()
{
    save(QStringLiteral("Excel (*.xlsx)"), [this](const QString& path) { return exportXlsx(path); });
}

void PreviewWidget::saveRtf()
{
    save(QStringLiteral("RTF (*.rtf)"), [this](const QString& path) { return exportRtf(path); });
}

// Does nothing with no pages or an empty path, so cancelling is silent; only a failed write emits
// failed() with the exporter's message.
void PreviewWidget::save(const QString& filter, const std::function<vn::Status(const QString&)>& write)
{
    if (pageCount() == 0)
        return;
    const QString path = m_chooseFile(filter);
    if (path.isEmpty())
        return;
    if (const vn::Status written = write(path); !written.ok())
        emit failed(written.error());
}

} // namespace report
