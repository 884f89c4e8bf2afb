#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

namespace bom {

// The pictures of element types, by the type's picture number (1 container, 2 bar, 3 concrete, 4 plate, 5 rolled
// steel, 6 precast element, 7 anchor bolt); an unknown number has none.
QIcon ElementIcon(int picture);
// For an image column keyed by the picture number.
QHash<QString, QIcon> ElementIcons();
// The count pictures: N_CHILDCOUNT 1 (something lies inside) and N_USINGCOUNT 2 (more than one occurrence).
QHash<QString, QIcon> ChildCountIcons();
QHash<QString, QIcon> UsingCountIcons();
// The pictures of the module's actions by name ("levelUp", "levelDown", "copy", "edit", "delete", "save", "cancel",
// "report", "formula", "paste", "file", "clear").
QIcon SpecActionIcon(const QString& name);

} // namespace bom
