/*
 * Renders one poppler page at a given density into a widget of the page's size, drawing only the
 * tiles a paint exposes and caching them by column and row. setPage fixes the page, the density
 * and the screen's pixel ratio, empties the cache and resizes the widget. paintEvent maps the
 * exposed rectangle to tile indices and asks tile for each, which renders only on a cache miss. A
 * page of impossible size or a failed render switches the widget to drawing the text in m_failure
 * until the next setPage.
 */
#include "projdoc/ProjDoc.PdfPage.h"

#include <QPaintEvent>
#include <QPainter>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace projdoc {

namespace {

// Qt's limit on a widget's side.
constexpr double kLargestSide = 16777215;

quint64 tileKey(int column, int row)
{
    // The column goes into the high 32 bits and the row into the low 32; the cast through quint32
    // stops a row's sign bits from spilling into the column half.
    return (static_cast<quint64>(static_cast<quint32>(column)) << 32) | static_cast<quint32>(row);
}

} // namespace

TPdfPage::TPdfPage(QWidget* parent)
    : QWidget(parent)
{
    // The cache counts kilobytes.
    m_tiles.setMaxCost(static_cast<qsizetype>(kCacheBytes / 1024));
}

TPdfPage::~TPdfPage() = default;

void TPdfPage::setPage(std::unique_ptr<Poppler::Page> page, double dpi)
{
    // Kept tiles belong to the old page, density and ratio, so they are dropped first.
    m_tiles.clear();
    m_page = std::move(page);
    m_dpi = dpi;
    m_failure.clear();
    m_ratio = devicePixelRatioF();
    if (!m_page) {
        resize(0, 0);
        update();
        return;
    }
    const QSizeF points = m_page->pageSizeF();
    const double width = points.width() * dpi / 72.0;
    const double height = points.height() * dpi / 72.0;
    // Points to pixels: a 612 by 792 point page at 96 dpi is 816 by 1056. A side over Qt's limit
    // or under one pixel shows TooLargeText over the parent's area instead (400 by 300 with no
    // parent), so the text sits in view.
    if (width > kLargestSide || height > kLargestSide || width < 1 || height < 1) {
        m_failure = TooLargeText();
        m_devicePixels = QSize();
        resize(parentWidget() ? parentWidget()->size() : QSize(400, 300));
        update();
        return;
    }
    m_devicePixels = QSize(static_cast<int>(std::ceil(width * m_ratio)), static_cast<int>(std::ceil(height * m_ratio)));
    resize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    update();
}

void TPdfPage::clear()
{
    setPage(nullptr, m_dpi);
}

qint64 TPdfPage::cachedBytes() const
{
    return static_cast<qint64>(m_tiles.totalCost()) * 1024;
}

QImage TPdfPage::tile(int column, int row)
{
    const quint64 key = tileKey(column, row);
    if (const QImage* kept = m_tiles.object(key))
        return *kept;
    const int x = column * kTileSize;
    const int y = row * kTileSize;
    const int w = std::min(kTileSize, m_devicePixels.width() - x);
    // Edge tiles are cut to the page: at ratio 1.5 that page is 1224 by 1584 device pixels, so
    // tile (2, 3) starts at 1024, 1536 and is 200 by 48.
    const int h = std::min(kTileSize, m_devicePixels.height() - y);
    if (w <= 0 || h <= 0)
        return {};
    const double deviceDpi = m_dpi * m_ratio;
    QImage image = m_page->renderToImage(deviceDpi, deviceDpi, x, y, w, h);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(m_ratio);
    // The cost is the tile's size in kilobytes, at least 1 for tiny edge tiles; the cache owns the
    // copy and evicts older tiles once the total passes the limit.
    m_tiles.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void TPdfPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!m_failure.isEmpty()) {
        paintFailure(painter, event->rect());
        return;
    }
    if (!m_page)
        return;
    // The exposed area in device pixels, as whole tiles.
    const QRect exposed = event->rect();
    const int firstColumn = std::max(0, static_cast<int>(exposed.left() * m_ratio) / kTileSize);
    // The end index may round one past the page, so it is capped by the last tile the device size
    // has.
    const int lastColumn = std::min((m_devicePixels.width() - 1) / kTileSize,
                                    static_cast<int>(std::ceil((exposed.right() + 1) * m_ratio)) / kTileSize);
    const int firstRow = std::max(0, static_cast<int>(exposed.top() * m_ratio) / kTileSize);
    const int lastRow = std::min((m_devicePixels.height() - 1) / kTileSize,
                                 static_cast<int>(std::ceil((exposed.bottom() + 1) * m_ratio)) / kTileSize);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QImage image = tile(column, row);
            if (image.isNull()) {
                // The text goes where it is seen: the page shrinks to the view around it.
                m_failure = RenderFailedText();
                // From here on every paint draws only the text, until setPage clears m_failure.
                m_tiles.clear();
                paintFailure(painter, exposed);
                // The resize is queued so it happens after this paint rather than during it.
                QMetaObject::invokeMethod(
                    this, [this] { resize(parentWidget() ? parentWidget()->size() : size()); }, Qt::QueuedConnection);
                return;
            }
            painter.drawImage(QPointF(column * kTileSize / m_ratio, row * kTileSize / m_ratio), image);
        }
    }
}

void TPdfPage::paintFailure(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, palette().color(QPalette::Dark));
    painter.setPen(palette().color(QPalette::BrightText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_failure);
}

} // namespace projdoc
