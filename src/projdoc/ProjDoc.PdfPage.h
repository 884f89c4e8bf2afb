#pragma once

#include <QCache>
#include <QImage>
#include <QWidget>

#include <memory>

namespace Poppler {
class Page;
}

namespace projdoc {

// One PDF page drawn in square tiles: a paint renders only the tiles it needs, at the zoom and at the screen's own
// pixel density, and keeps them in a cache of limited size, so that a large page at a high zoom costs no more
// memory than the view shows. A page poppler cannot render, or one too large for a window, says so in the view.
class TPdfPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileSize = 512;               // device pixels
    static constexpr qint64 kCacheBytes = 96LL << 20;   // rendered tiles kept at most

    explicit TPdfPage(QWidget* parent = nullptr);
    ~TPdfPage() override;

    // Shows page (none when null) at dpi logical dots per inch; the widget takes the page's size at that density.
    void setPage(std::unique_ptr<Poppler::Page> page, double dpi);
    void clear();

    // The bytes the kept tiles take.
    qint64 cachedBytes() const;
    // What the view said instead of the page: empty while the page shows.
    const QString& failure() const { return m_failure; }

    static QString TooLargeText() { return QStringLiteral("Страница слишком велика для показа в этом масштабе"); }
    static QString RenderFailedText() { return QStringLiteral("Страницу не удалось показать"); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The tile at a column and row of device-pixel tiles; a null image when poppler could not render it.
    QImage tile(int column, int row);
    void paintFailure(QPainter& painter, const QRect& area);

    std::unique_ptr<Poppler::Page> m_page;
    double m_dpi = 72;
    qreal m_ratio = 1;
    QSize m_devicePixels;
    QCache<quint64, QImage> m_tiles;
    QString m_failure;
};

} // namespace projdoc
