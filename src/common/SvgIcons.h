#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QIcon>
#include <QString>

#include <utility>

namespace common {

// An icon drawn from the elements of a 32 x 32 SVG picture (what goes inside the svg element), at 16, 24 and 32
// pixels, so tool bars of any size get a sharp picture.
QIcon SvgIcon(QByteArrayView body);

// A module's icons by name: SVG bodies as SvgIcon takes them, each drawn the first time it is asked for.
class SvgIconSet {
public:
    explicit SvgIconSet(QHash<QString, QByteArray> bodies)
        : m_bodies(std::move(bodies))
    {
    }

    // The icon of name; an empty icon for a name the set does not have.
    QIcon icon(const QString& name);

private:
    QHash<QString, QByteArray> m_bodies;
    QHash<QString, QIcon> m_rendered;
};

} // namespace common
