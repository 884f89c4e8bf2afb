#pragma once

#include <QColor>
#include <QFont>

#include <cstddef>

namespace report {

// How a prepared text is drawn; shared by every text of the document that looks the same.
struct TextStyle {
    QFont font;
    QColor color = Qt::black;
    // Qt::Alignment and Qt::TextWordWrap / Qt::TextSingleLine.
    int flags = 0;
    int rotation = 0;
    // font in dots (units::dotFont), made once.
    QFont dotFont;

    bool operator==(const TextStyle& other) const
    {
        return font == other.font && color == other.color && flags == other.flags && rotation == other.rotation;
    }
};

} // namespace report
