#pragma once

#include <QRectF>
#include <QWidget>

namespace report {

class PreparedDocument;

// The pages of a document one below the other at a zoom, as the preview's scroll area shows them.
class PageCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PageCanvas(QWidget* parent = nullptr);

    void setDocument(const PreparedDocument* document);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // Where a page lies on the canvas, in pixels.
    QRect pageRect(int page) const;
    // The page at a canvas height (the last one below the end).
    int pageAt(int y) const;
    // A rectangle of a page in millimetres, marked until cleared with an empty one.
    void setHighlight(int page, const QRectF& millimetres);
    QRect highlightRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerMm() const;
    void updateSize();

    const PreparedDocument* m_document = nullptr;
    double m_zoom = 1.0;
    int m_highlightPage = -1;
    QRectF m_highlight;
};

} // namespace report
