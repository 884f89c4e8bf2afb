#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>

namespace rtf {

// The colours a written document uses; index 0 of the table stays "automatic".
class ColorList {
public:
    int index(const QColor& color);
    QByteArray table() const; // the \colortbl group

private:
    QList<QRgb> m_colors;
};

} // namespace rtf
