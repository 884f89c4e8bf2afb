/*
 * Turns named SVG fragments into icons. Each fragment is wrapped in a 32 by 32 SVG document, drawn
 * onto transparent pixmaps at five sizes, and the pixmaps are gathered in one QIcon. ProjDocIcon
 * looks names up in a fixed table, where six entries have the add badge appended, and keeps each
 * rendered icon in a function-static cache, so a name is drawn once. The status lists bypass both
 * the table and the cache; each list is rendered on its first call and kept in its own static.
 */
#include "projdoc/ProjDoc.Images.h"

#include <QByteArray>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace projdoc {

namespace {

// A green "add" mark in the lower right corner of a 32 x 32 picture.
const char* const kAddBadge = R"(<circle cx="24.5" cy="24.5" r="7" fill="#2e9d48" stroke="#fff" stroke-width="1.5"/>
<path d="M24.5 20.5v8M20.5 24.5h8" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/>)";

// The icon bodies hold only shapes, with no svg element around them. Their coordinates assume the
// 0 to 32 view box that svgDocument supplies, so they scale with the pixmap size.
const char* const kObject = R"(<rect x="3" y="9" width="11" height="20" rx="1" fill="#4f7fbf"/>
<rect x="12" y="3" width="12" height="26" rx="1" fill="#3a64a0"/>
<g fill="#dbe8f8"><rect x="15" y="7" width="2.5" height="2.5"/><rect x="19" y="7" width="2.5" height="2.5"/>
<rect x="15" y="12" width="2.5" height="2.5"/><rect x="19" y="12" width="2.5" height="2.5"/>
<rect x="15" y="17" width="2.5" height="2.5"/><rect x="5.5" y="13" width="2.5" height="2.5"/>
<rect x="5.5" y="18" width="2.5" height="2.5"/><rect x="5.5" y="23" width="2.5" height="2.5"/></g>)";

const char* const kBranche = R"(<path d="M16 3 29 9.5 16 16 3 9.5z" fill="#7aa6dc"/>
<path d="M3 15.5 16 22l13-6.5" fill="none" stroke="#4f7fbf" stroke-width="2.6" stroke-linejoin="round"/>
<path d="M3 21.5 16 28l13-6.5" fill="none" stroke="#3a64a0" stroke-width="2.6" stroke-linejoin="round"/>)";

const char* const kBuilding = R"(<path d="M16 3 3 14h3.5v15h19V14H29z" fill="#c9703a"/>
<rect x="9.5" y="16" width="5" height="5" fill="#fde9c8"/><rect x="17.5" y="16" width="5" height="5" fill="#fde9c8"/>
<rect x="13" y="23" width="6" height="6" fill="#6b3a1d"/>)";

const char* const kAlbum = R"(<rect x="5" y="3" width="21" height="26" rx="2" fill="#2f6db5"/>
<rect x="5" y="3" width="4" height="26" rx="1.5" fill="#1f4f8a"/>
<rect x="12" y="8" width="10" height="6" rx="1" fill="#e8f0fb"/>)";

// The table stores this body without the add badge, unlike the other album and building pictures.
const char* const kNextIssue = R"(<rect x="3" y="3" width="16" height="20" rx="1.5" fill="#e6ecf4" stroke="#7a8ea8"/>
<rect x="11" y="9" width="16" height="20" rx="1.5" fill="#fff" stroke="#3a64a0"/>
<path d="M14 15h10M14 19h10M14 23h6" stroke="#9fb3cc" stroke-width="1.6"/>
<path d="M5 27h4.5M7.5 24.5 10 27l-2.5 2.5" fill="none" stroke="#2e9d48" stroke-width="2" stroke-linecap="round"/>)";

const char* const kAssignment = R"(<rect x="5" y="5" width="20" height="24" rx="2" fill="#f5e7c3" stroke="#a8843c"/>
<rect x="10" y="3" width="10" height="5" rx="1.5" fill="#a8843c"/>
<path d="M9 13h12M9 17.5h12M9 22h7" stroke="#8a6a2a" stroke-width="1.8" stroke-linecap="round"/>)";

const char* const kGroupAlbums = R"(<rect x="3" y="7" width="12" height="20" rx="1.5" fill="#5a8fcf"/>
<rect x="9" y="5" width="12" height="22" rx="1.5" fill="#3f76b8"/>
<rect x="15" y="3" width="12" height="24" rx="1.5" fill="#2f5f9c"/>
<rect x="18" y="7" width="6" height="4" rx="0.8" fill="#e8f0fb"/>)";

const char* const kJournal =
    R"(<rect x="6" y="3" width="21" height="26" rx="2" fill="#fff" stroke="#5b6b80" stroke-width="1.5"/>
<path d="M3.5 8h5M3.5 14h5M3.5 20h5M3.5 26h5" stroke="#5b6b80" stroke-width="2" stroke-linecap="round"/>
<path d="M12 10h11M12 15h11M12 20h11M12 25h7" stroke="#3a64a0" stroke-width="1.8" stroke-linecap="round"/>)";

const char* const kEdit =
    R"(<path d="M6 26l1.5-6L21 6.5l4.5 4.5L12 24.5z" fill="#f0b429" stroke="#8a5d00" stroke-width="1.2"/>
<path d="M21 6.5l2.5-2.5 4.5 4.5-2.5 2.5z" fill="#d9534f"/><path d="M6 26l1.5-6 4.5 4.5z" fill="#5b4636"/>)";

const char* const kAdd = R"(<circle cx="16" cy="16" r="13" fill="#2e9d48"/>
<path d="M16 9v14M9 16h14" stroke="#fff" stroke-width="3.6" stroke-linecap="round"/>)";

const char* const kDelete =
    R"(<path d="M8 8l16 16M24 8 8 24" stroke="#d0342c" stroke-width="5" stroke-linecap="round"/>)";

const char* const kFree = R"(<circle cx="16" cy="16" r="12" fill="#fff" stroke="#d0342c" stroke-width="3"/>
<path d="M9 16h14" stroke="#d0342c" stroke-width="4" stroke-linecap="round"/>)";

const char* const kFolder =
    R"(<path d="M3 8a2 2 0 0 1 2-2h7l3 3h12a2 2 0 0 1 2 2v15a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill="#e9b43c"/>
<path d="M3 13h26v13a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill="#f6cd5c"/>)";

const char* const kArchive = R"(<rect x="3" y="5" width="26" height="7" rx="1.5" fill="#8c7a5b"/>
<rect x="5" y="12" width="22" height="16" rx="1.5" fill="#b8a47f"/>
<rect x="12" y="15" width="8" height="3" rx="1.5" fill="#5e513b"/>)";

const char* const kUnarchive = R"(<rect x="3" y="13" width="26" height="6" rx="1.5" fill="#8c7a5b"/>
<rect x="5" y="19" width="22" height="10" rx="1.5" fill="#b8a47f"/>
<path d="M16 3v12M11 8l5-5 5 5" fill="none" stroke="#2e9d48" stroke-width="3" stroke-linecap="round"
stroke-linejoin="round"/>)";

const char* const kCopies =
    R"(<path d="M16 3v16M9 13l7 7 7-7" fill="none" stroke="#2f6db5" stroke-width="3.5" stroke-linecap="round"
stroke-linejoin="round"/>
<rect x="4" y="24" width="24" height="5" rx="1.5" fill="#5b6b80"/>)";

const char* const kSync =
    R"(<path d="M26 13A10.5 10.5 0 0 0 7 9.5" fill="none" stroke="#2f6db5" stroke-width="3.2" stroke-linecap="round"/>
<path d="M4 5v6h6" fill="none" stroke="#2f6db5" stroke-width="3.2" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M6 19a10.5 10.5 0 0 0 19 3.5" fill="none" stroke="#2e9d48" stroke-width="3.2" stroke-linecap="round"/>
<path d="M28 27v-6h-6" fill="none" stroke="#2e9d48" stroke-width="3.2" stroke-linecap="round"
stroke-linejoin="round"/>)";

const char* const kComment =
    R"(<path d="M4 6a2 2 0 0 1 2-2h20a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H13l-6 6v-6H6a2 2 0 0 1-2-2z"
fill="#fbe38e" stroke="#a8843c" stroke-width="1.2"/>
<path d="M9 10h14M9 15h10" stroke="#8a6a2a" stroke-width="1.8" stroke-linecap="round"/>)";

const char* const kToWork =
    R"(<circle cx="16" cy="16" r="13" fill="#2e9d48"/><path d="M12.5 9.5v13L23 16z" fill="#fff"/>)";

const char* const kGeneralData =
    R"(<rect x="3" y="5" width="26" height="22" rx="2" fill="#fff" stroke="#3a64a0" stroke-width="1.5"/>
<path d="M3 11h26M3 17h26M3 23h26M12 5v22" stroke="#7aa6dc" stroke-width="1.4"/>
<rect x="3.7" y="5.7" width="24.6" height="5" fill="#3a64a0"/>)";

const char* const kPrintBill =
    R"(<rect x="9" y="3" width="14" height="9" fill="#fff" stroke="#5b6b80" stroke-width="1.4"/>
<rect x="3" y="11" width="26" height="11" rx="2" fill="#5b6b80"/>
<rect x="9" y="18" width="14" height="11" fill="#fff" stroke="#5b6b80" stroke-width="1.4"/>
<path d="M12 22h8M12 25.5h6" stroke="#9fb3cc" stroke-width="1.5"/>)";

const char* const kWorkTime = R"(<circle cx="16" cy="16" r="13" fill="#fff" stroke="#3a64a0" stroke-width="2.4"/>
<path d="M16 8v8.5l6 3.5" fill="none" stroke="#d0342c" stroke-width="2.6" stroke-linecap="round"/>)";

const char* const kSpec =
    R"(<rect x="5" y="3" width="22" height="26" rx="2" fill="#fff" stroke="#5b6b80" stroke-width="1.5"/>
<g fill="#2f6db5"><rect x="8.5" y="8" width="3" height="3"/><rect x="8.5" y="14.5" width="3" height="3"/>
<rect x="8.5" y="21" width="3" height="3"/></g>
<path d="M14.5 9.5h9M14.5 16h9M14.5 22.5h6" stroke="#5b6b80" stroke-width="1.8" stroke-linecap="round"/>)";

// The status bodies are not in the named table, so ProjDocIcon never returns them; callers get
// them only through the status lists below.
const char* const kStatusWork = R"(<circle cx="16" cy="16" r="12" fill="#f0a020"/>
<path d="M10 22l1-4 8-8 3 3-8 8z" fill="#fff"/>)";
const char* const kStatusIssued = R"(<circle cx="16" cy="16" r="12" fill="#2e9d48"/>
<path d="M10 16.5l4 4 8-9" fill="none" stroke="#fff" stroke-width="3.4" stroke-linecap="round"
stroke-linejoin="round"/>)";
// Both status lists use this body, and each list renders its own icon from it.
const char* const kStatusArchive = R"(<rect x="4" y="6" width="24" height="6" rx="1.5" fill="#7d7d7d"/>
<rect x="6" y="12" width="20" height="15" rx="1.5" fill="#a9a9a9"/>
<rect x="12" y="15" width="8" height="3" rx="1.5" fill="#5f5f5f"/>)";
const char* const kStatusObjectWork =
    R"(<circle cx="16" cy="16" r="11" fill="#2e9d48" stroke="#1e6b31" stroke-width="1.5"/>)";

// The view box has no width or height, so the renderer stretches the 32-unit drawing over whatever
// pixmap it paints. On a 16-pixel pixmap, for example, every shape is drawn at half scale.
QByteArray svgDocument(const QByteArray& body)
{
    return QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)") + body +
           QByteArrayLiteral("</svg>");
}

QIcon renderIcon(const QByteArray& body)
{
    // The document is parsed once, and the same renderer paints every size below.
    QSvgRenderer renderer(svgDocument(body));
    QIcon icon;
    // There is one pixmap per size. QIcon chooses among them for the size requested, so a 16-pixel
    // tool-bar icon uses the pixmap drawn at 16 pixels rather than a shrunken 48.
    for (int size : {16, 20, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined, so it is cleared to transparent; otherwise the
        // areas outside the shapes would show leftover pixels.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting is ended before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    // Nothing is cached here: each call parses the body and renders all five sizes again.
    return icon;
}

// The badge goes after the body, and SVG paints later shapes on top, so the badge covers the
// picture's corner instead of being hidden under it.
QByteArray withAddBadge(const char* body)
{
    return QByteArray(body) + kAddBadge;
}

const QHash<QString, QByteArray>& iconBodies()
{
    // The table is built on the first call and kept for the rest of the program. Keys are
    // case-sensitive, so "Album" finds nothing. The six entries made through withAddBadge are the
    // only ones that carry the badge.
    static const QHash<QString, QByteArray> bodies = {
        {QStringLiteral("object"), withAddBadge(kObject)},
        {QStringLiteral("branche"), withAddBadge(kBranche)},
        {QStringLiteral("building"), withAddBadge(kBuilding)},
        {QStringLiteral("album"), withAddBadge(kAlbum)},
        {QStringLiteral("nextIssue"), kNextIssue},
        {QStringLiteral("assignment"), withAddBadge(kAssignment)},
        {QStringLiteral("groupAlbums"), withAddBadge(kGroupAlbums)},
        {QStringLiteral("journal"), kJournal},
        {QStringLiteral("add"), kAdd},
        {QStringLiteral("edit"), kEdit},
        {QStringLiteral("delete"), kDelete},
        {QStringLiteral("free"), kFree},
        {QStringLiteral("folder"), kFolder},
        {QStringLiteral("archive"), kArchive},
        {QStringLiteral("unarchive"), kUnarchive},
        {QStringLiteral("copies"), kCopies},
        {QStringLiteral("sync"), kSync},
        {QStringLiteral("comment"), kComment},
        {QStringLiteral("toWork"), kToWork},
        {QStringLiteral("generalData"), kGeneralData},
        {QStringLiteral("printBill"), kPrintBill},
        {QStringLiteral("workTime"), kWorkTime},
        {QStringLiteral("spec"), kSpec},
    };
    // The returned reference stays valid after the function returns because the hash is static.
    return bodies;
}

} // namespace

// Each call checks the cache first. Only a name the table holds is rendered and stored, so an
// unknown name returns a null QIcon every time and never enters the cache.
QIcon ProjDocIcon(const QString& name)
{
    static QHash<QString, QIcon> rendered;
    if (const auto found = rendered.constFind(name); found != rendered.constEnd())
        return *found;
    // Both calls return the same static hash, so comparing the result with its constEnd is valid.
    const auto body = iconBodies().constFind(name);
    if (body == iconBodies().constEnd())
        return QIcon();
    const QIcon icon = renderIcon(*body);
    // Stored under its name, the icon is returned from the cache on later calls instead of being
    // rendered again.
    rendered.insert(name, icon);
    return icon;
}

QList<QIcon> ObjectStatusIcons()
{
    // The order follows the statuses from 1: the work picture, then the archive picture. Both are
    // rendered on the first call only.
    static const QList<QIcon> icons = {renderIcon(kStatusObjectWork), renderIcon(kStatusArchive)};
    return icons;
}

QList<QIcon> IssueStatusIcons()
{
    // Same scheme with three statuses: work, issued and archive. The archive body is rendered
    // again here, separately from the object list.
    static const QList<QIcon> icons = {renderIcon(kStatusWork), renderIcon(kStatusIssued), renderIcon(kStatusArchive)};
    return icons;
}

} // namespace projdoc
