#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

namespace report {

// Which of the four sides of an object get a frame line.
enum FrameSide : unsigned {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = 15
};

// One printable object of a band. Positions are millimetres from the band's top left corner.
struct ReportObject {
    enum class Kind { Text, Line, Rect, Picture, RichText };

    Kind kind = Kind::Text;
    QString name;
    QRectF geometry;

    // Text: literal text with [expressions]; Picture and RichText: the [Dataset.FIELD] holding the bytes.
    QString text;
    // "0.000", "#,##0.00" for numbers; "dd.mm.yyyy", "mm.yy" for dates.
    QString format;
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    // Degrees counter-clockwise: 0, 90, 180 or 270.
    int rotation = 0;
    // The band grows when the text needs more height than the object has.
    bool canGrow = false;
    // The object takes the band's final height (cells of a table row keep their frames aligned).
    bool stretchToBand = false;
    // A one-line text wider than the object is set in a smaller font (down to 4 pt) so that it fits whole.
    bool shrinkToFit = false;

    unsigned frame = FrameNone;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill;

    // Pictures keep their proportions inside the object's rectangle.
    bool keepAspect = true;

    bool visible = true;
    // Printed only when this condition holds (empty: always).
    QString printIf;
};

} // namespace report
