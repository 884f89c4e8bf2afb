#pragma once

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <memory>
#include <vector>

class QTextDocument;

namespace report {

// The display list of one prepared page, in millimetres from the sheet's top left corner. Items are drawn kind by
// kind in this order: fills, pictures, rich texts, texts, lines.
struct PreparedPage {
    struct Fill {
        float x, y, width, height;
        QRgb color;
    };
    struct Picture {
        QImage image;
        float x, y, width, height;
        bool keepAspect;
    };
    // A slice of a rich text, which may run over several pages: the part from sourceTop, height millimetres long.
    struct RichText {
        std::shared_ptr<QTextDocument> document;
        float x, y, width, height;
        float sourceTop;
    };
    struct Text {
        QString text;
        float x, y, width, height;
        quint32 style;
        // Millimetres the lines keep free at either end (a framed text keeps off its rules).
        float inset = 0;
        // The box the lines are set in: the text's box less the inset along its lines.
        QRectF lineBox(int rotation) const
        {
            const bool sideways = rotation == 90 || rotation == 270;
            return sideways ? QRectF(x, y + inset, width, height - 2 * inset)
                            : QRectF(x + inset, y, width - 2 * inset, height);
        }
    };
    struct Line {
        float x1, y1, x2, y2;
        float width;
        QRgb color;
    };

    float width = 210;
    float height = 297;
    // The template's margins, for exports that keep the page setup.
    float marginLeft = 0;
    float marginTop = 0;
    float marginRight = 0;
    float marginBottom = 0;
    std::vector<Fill> fills;
    std::vector<Picture> pictures;
    std::vector<RichText> richTexts;
    std::vector<Text> texts;
    std::vector<Line> lines;
};

} // namespace report
