/*
 * Builds icons from SVG bodies. SvgIcon wraps a body in a 32 by 32 svg element and draws it into a
 * transparent pixmap for each size. SvgIconSet draws each named body once and keeps the icon for
 * later calls.
 */
#include "common/SvgIcons.h"

#include <QByteArray>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace common {

QIcon SvgIcon(QByteArrayView body)
{
    QSvgRenderer renderer(QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)") +
                          body.toByteArray() + QByteArrayLiteral("</svg>"));
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon SvgIconSet::icon(const QString& name)
{
    if (const auto found = m_rendered.constFind(name); found != m_rendered.constEnd())
        return *found;
    const auto body = m_bodies.constFind(name);
    if (body == m_bodies.constEnd())
        return QIcon();
    // An unknown name caches nothing, so only names the set has are ever drawn and kept.
    return *m_rendered.insert(name, SvgIcon(*body));
}

} // namespace common
