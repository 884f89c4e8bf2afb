/*
 * Lays a document's pages out in one column with a fixed pixel gap around and between them.
 * Millimetres become pixels at the logical DPI times the zoom. paintEvent() draws each visible
 * page through PagePainter after scaling dots to pixels. updateSize() sizes the widget to the
 * column, so a scroll area around it can scroll.
 */
#include "report/PageCanvas.h"

#include "report/PagePainter.h"
#include "report/PreparedDocument.h"
#include "report/Units.h"

#include <QPaintEvent>
#include <QPainter>

namespace report {

namespace {

constexpr int gap = 12;

} // namespace

PageCanvas::PageCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageCanvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageCanvas::setDocument(const PreparedDocument* document)
{
    m_document = document;
    // The marked page may not exist in the new document.
    m_highlightPage = -1;
    updateSize();
}

void PageCanvas::setZoom(double zoom)
{
    m_zoom = zoom;
    updateSize();
}

double PageCanvas::pixelsPerMm() const
{
    // At 96 logical DPI and zoom 1 this is about 3.78, so a 297 mm high page is about 1122 pixels
    // tall.
    return logicalDpiX() / 25.4 * m_zoom;
}

QRect PageCanvas::pageRect(int page) const
{
    if (!m_document || page < 0 || page >= m_document->pageCount())
        return {};
    int top = gap;
    // Pages may differ in size, so the top is summed over every earlier page.
    for (int i = 0; i < page; ++i)
        top += static_cast<int>(m_document->page(i).height * pixelsPerMm()) + gap;
    const PreparedPage& sheet = m_document->page(page);
    const int width = static_cast<int>(sheet.width * pixelsPerMm());
    return {std::max(gap, (this->width() - width) / 2), top, width, static_cast<int>(sheet.height * pixelsPerMm())};
}

int PageCanvas::pageAt(int y) const
{
    if (!m_document)
        return -1;
    for (int i = 0; i < m_document->pageCount(); ++i) {
        // The gap below a page counts as part of that page; a document without pages gives -1.
        if (y < pageRect(i).bottom() + gap)
            return i;
    }
    return m_document->pageCount() - 1;
}

void PageCanvas::setHighlight(int page, const QRectF& millimetres)
{
    m_highlightPage = millimetres.isEmpty() ? -1 : page;
    m_highlight = millimetres;
    update();
}

QRect PageCanvas::highlightRect() const
{
    if (m_highlightPage < 0)
        return {};
    const QRect page = pageRect(m_highlightPage);
    const double scale = pixelsPerMm();
    return QRectF(page.left() + m_highlight.left() * scale, page.top() + m_highlight.top() * scale,
                  m_highlight.width() * scale, m_highlight.height() * scale)
        .toAlignedRect();
}

void PageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The widget paints opaquely, so the exposed area must be filled before the pages are drawn
    // over it.
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_document)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < m_document->pageCount(); ++i) {
        const QRect page = pageRect(i);
        if (!page.intersects(event->rect()))
            continue;
        painter.fillRect(page, Qt::white);
        painter.save();
        painter.setClipRect(page);
        painter.translate(page.topLeft());
        // This goes from canvas pixels to dots: pixels per millimetre over dots per millimetre.
        const double scale = pixelsPerMm() / units::dotsPerMm;
        painter.scale(scale, scale);
        PagePainter::paint(painter, *m_document, i);
        painter.restore();
    }
    if (m_highlightPage >= 0)
        painter.fillRect(highlightRect(), QColor(255, 200, 0, 90));
}

void PageCanvas::updateSize()
{
    int height = gap;
    int width = 0;
    for (int i = 0; m_document && i < m_document->pageCount(); ++i) {
        height += pageRect(i).height() + gap;
        width = std::max(width, static_cast<int>(m_document->page(i).width * pixelsPerMm()) + 2 * gap);
    }
    setMinimumSize(width, height);
    // The current width is kept when it is wider, so pages stay centred across the whole viewport.
    resize(std::max(width, this->width()), height);
    update();
}

} // namespace report
