#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace rtf {

// The colours of \colortbl by index; an entry without components (always the first) means "automatic".
class ColorTable {
public:
    void component(char which, int value); // 'r', 'g' or 'b'
    void entryText(const QString& text);   // each ';' ends an entry

    std::optional<QColor> color(int index) const;

private:
    QList<std::optional<QColor>> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_hasComponent = false;
};

} // namespace rtf
