/*
 * Builds the module's icons from inline SVG bodies handed to common::SvgIcon. Element-type
 * pictures are made once, on the first call of ElementIcon, and kept in a function-local static
 * list indexed by picture number minus one. ElementIcons, ChildCountIcons and UsingCountIcons wrap
 * those icons, or the two count pictures, in hashes keyed by the field value's text, as an image
 * column matches them. Action icons are looked up by name with a linear search and are built anew
 * on each call.
 */
#include "bom/Bom.Images.h"

#include "common/SvgIcons.h"

#include <QByteArray>

namespace bom {

namespace {

// An entry's position is its picture number minus one, so reordering these bodies changes which
// picture every element type shows.
const char* const kElementBodies[] = {
    // 1 container: an open box.
    R"(<path d="M4 11h24v16H4z" fill="#e8c468" stroke="#8a6a1a" stroke-width="1.5"/>
<path d="M4 11l4-6h16l4 6" fill="#f4da8c" stroke="#8a6a1a" stroke-width="1.5"/>)",
    // 2 bar: a ribbed rod.
    R"(<path d="M4 24 24 4l4 4L8 28z" fill="#7d8fa3" stroke="#3b4a5a" stroke-width="1.5"/>
<path d="M10 18l4 4M14 14l4 4M18 10l4 4" stroke="#3b4a5a" stroke-width="1.5"/>)",
    // 3 concrete mix: a heap.
    R"(<path d="M3 27c3-12 8-18 13-18s10 6 13 18z" fill="#b9b9b0" stroke="#66665e" stroke-width="1.5"/>
<circle cx="12" cy="20" r="1.5" fill="#66665e"/><circle cx="19" cy="17" r="1.5" fill="#66665e"/>
<circle cx="21" cy="23" r="1.5" fill="#66665e"/>)",
    // 4 plate.
    R"(<path d="M3 20l10-10h16L19 20z" fill="#9fb3c8" stroke="#3b4a5a" stroke-width="1.5"/>
<path d="M3 20v4h16l10-10v-4L19 20z" fill="#6f8399" stroke="#3b4a5a" stroke-width="1.5"/>)",
    // 5 rolled steel: an I-beam section.
    R"(<path d="M6 5h20v5h-7v12h7v5H6v-5h7V10H6z" fill="#8c99a8" stroke="#3b4a5a" stroke-width="1.5"/>)",
    // 6 precast element: a block with a hook.
    R"(<path d="M4 14h24v13H4z" fill="#c9c3b4" stroke="#6b6456" stroke-width="1.5"/>
<path d="M12 14V8a4 4 0 0 1 8 0v6" fill="none" stroke="#3b4a5a" stroke-width="2"/>)",
    // 7 anchor bolt.
    R"(<path d="M13 3h6v4h-6z" fill="#6f7d8c"/><path d="M14.5 7h3v16a5 5 0 0 0 5 5h3v-3h-3a2 2 0 0 1-2-2V7"
fill="#8c99a8" stroke="#3b4a5a" stroke-width="1.2"/><path d="M10 9h12" stroke="#3b4a5a" stroke-width="2"/>)",
};

// kChildren and kUsing are the two count pictures. Each is drawn for a single field value only.
const char* const kChildren = R"(<path d="M4 8h9l3 3h12v15H4z" fill="#e8c468" stroke="#8a6a1a" stroke-width="1.5"/>)";
const char* const kUsing = R"(<path d="M13 19l6-6" stroke="#2f6fc0" stroke-width="3" stroke-linecap="round"/>
<path d="M15 9l3-3a5 5 0 0 1 8 8l-3 3M17 23l-3 3a5 5 0 0 1-8-8l3-3" fill="none" stroke="#2f6fc0" stroke-width="3"
stroke-linecap="round"/>)";

// Pairs an action name with its SVG body. Names are compared against QString as Latin-1 text.
struct NamedBody {
    const char* name;
    const char* body;
};

const NamedBody kActionBodies[] = {
    {"levelUp", R"(<path d="M16 5 6 16h6v11h8V16h6z" fill="#2f6fc0"/>)"},
    {"levelDown", R"(<path d="M16 27 6 16h6V5h8v11h6z" fill="#2f6fc0"/>)"},
    {"copy", R"(<path d="M5 9h14v18H5z" fill="#fff" stroke="#555" stroke-width="1.5"/>
<path d="M12 4h14v18H12z" fill="#dfe9f6" stroke="#2f6fc0" stroke-width="1.5"/>)"},
    {"edit", R"(<path d="M6 26l2-7L21 6l5 5L13 24z" fill="#e0a020" stroke="#7a5410" stroke-width="1.5"/>)"},
    {"delete", R"(<path d="M8 8l16 16M24 8 8 24" stroke="#c8281e" stroke-width="4" stroke-linecap="round"/>)"},
    {"save", R"(<path d="M5 5h18l4 4v18H5z" fill="#2f6fc0"/><path d="M9 5h12v7H9z" fill="#fff"/>
<path d="M9 18h14v9H9z" fill="#dfe9f6"/>)"},
    {"cancel", R"(<path d="M25 16a9 9 0 1 1-3-6.7" fill="none" stroke="#c8281e" stroke-width="3.2"
stroke-linecap="round"/><path d="M24.5 3.5v8h-8z" fill="#c8281e"/>)"},
    {"report", R"(<path d="M7 3h13l6 6v20H7z" fill="#fff" stroke="#555" stroke-width="1.5"/>
<path d="M11 13h11M11 17h11M11 21h11M11 25h7" stroke="#2e9d48" stroke-width="2"/>)"},
    {"formula", R"(<text x="5" y="24" font-family="serif" font-style="italic" font-size="22" fill="#2f6fc0">fx</text>)"},
    {"paste", R"(<path d="M7 6h18v22H7z" fill="#e8c468" stroke="#8a6a1a" stroke-width="1.5"/>
<path d="M11 11h10v14H11z" fill="#fff"/><path d="M12 3h8v5h-8z" fill="#555"/>)"},
    {"file", R"(<path d="M4 9h9l3 3h12v14H4z" fill="#e8c468" stroke="#8a6a1a" stroke-width="1.5"/>)"},
    {"clear", R"(<path d="M7 21l10-10 7 7-6 6h-8z" fill="#f08080" stroke="#8f1f16" stroke-width="1.5"/>
<path d="M5 27h22" stroke="#555" stroke-width="2"/>)"},
};

} // namespace

QIcon ElementIcon(int picture)
{
    // The lambda runs once, on the first call, under C++'s one-time initialisation of
    // function-local statics. Later calls reuse the same list.
    static const QList<QIcon> icons = [] {
        QList<QIcon> made;
        for (const char* body : kElementBodies)
            made << common::SvgIcon(body);
        return made;
    }();
    // Any number outside 1 to the count of bodies, including 0 and negatives, gives a null QIcon.
    // For example, picture 3 reads index 2, while picture 8 finds nothing among the seven bodies.
    return picture >= 1 && picture <= icons.size() ? icons.at(picture - 1) : QIcon();
}

QHash<QString, QIcon> ElementIcons()
{
    QHash<QString, QIcon> icons;
    // The keys are the decimal texts "1" to "7", matching the field's value as text. The bound 7
    // equals the number of kElementBodies entries, so a new body needs this bound raised too.
    for (int picture = 1; picture <= 7; ++picture)
        icons.insert(QString::number(picture), ElementIcon(picture));
    return icons;
}

QHash<QString, QIcon> ChildCountIcons()
{
    // Only the value 1 has a picture, so any other child count leaves the cell blank.
    return {{QStringLiteral("1"), common::SvgIcon(kChildren)}};
}

QHash<QString, QIcon> UsingCountIcons()
{
    // Only the value 2 has a picture, so a usage count of 0 or 1 shows nothing.
    return {{QStringLiteral("2"), common::SvgIcon(kUsing)}};
}

QIcon SpecActionIcon(const QString& name)
{
    // Matching is exact and case-sensitive. An unknown name yields a null icon rather than an
    // error.
    for (const NamedBody& entry : kActionBodies) {
        if (name == QLatin1String(entry.name))
            return common::SvgIcon(entry.body);
    }
    return {};
}

} // namespace bom
