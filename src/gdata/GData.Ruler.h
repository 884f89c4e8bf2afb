#pragma once

#include <QWidget>

#include <optional>

class QTextEdit;

namespace gdata {

// The ruler above the body editor: the fixed text width in centimetres and the current paragraph's indents as
// markers — the first line's at the top, the left and right indents at the bottom. Dragging a marker sets the
// indent of the selected paragraphs when the mouse is let go.
class TRuler : public QWidget {
    Q_OBJECT
public:
    enum Marker { mkFirstLine, mkLeft, mkRight };

    TRuler(QTextEdit* edit, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where a marker of the current paragraph is drawn, in the ruler's coordinates.
    int MarkerX(Marker marker) const;
    // Where the text's left edge (0 on the scale) is drawn.
    int OriginX() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The marker's place in document pixels from the text's left edge.
    double markerPosition(Marker marker) const;
    double textWidth() const;
    void drawMarker(QPainter& painter, Marker marker, double x) const;

    QTextEdit* m_edit;
    std::optional<Marker> m_drag;
    double m_dragPosition = 0;
};

} // namespace gdata
