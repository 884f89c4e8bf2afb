/*
 * Keeps SVG drawing fragments for the error tracker and turns them into icons. Action icons come
 * from a common::SvgIconSet keyed by name, and status icons from a fixed list of three. Both
 * containers are function-local statics, so they are built on the first call and reused by every
 * later call.
 */
#include "workflow/ErrorsAndTasks.Images.h"

#include "common/SvgIcons.h"

#include <QByteArray>
#include <QHash>

namespace workflow {

namespace {

const char* const kNewError = R"(<path d="M16 3 30 28H2z" fill="#e0a020" stroke="#9a6a08" stroke-width="1.5"
stroke-linejoin="round"/><path d="M16 11v8" stroke="#fff" stroke-width="3" stroke-linecap="round"/>
<circle cx="16" cy="23.5" r="1.8" fill="#fff"/>)";
const char* const kSolve = R"(<circle cx="16" cy="16" r="13" fill="#2e9d48"/>
<path d="M9 16.5l4.5 4.5L23 11" fill="none" stroke="#fff" stroke-width="3.2" stroke-linecap="round"
stroke-linejoin="round"/>)";
const char* const kReopen = R"(<path d="M25 16a9 9 0 1 1-3-6.7" fill="none" stroke="#2f6fc0" stroke-width="3.2"
stroke-linecap="round"/><path d="M24.5 3.5v8h-8z" fill="#2f6fc0"/>)";
const char* const kClose = R"(<circle cx="16" cy="16" r="13" fill="#8a8a8a"/>
<path d="M11 11l10 10M21 11 11 21" stroke="#fff" stroke-width="3.2" stroke-linecap="round"/>)";

const char* const kStatusInWork = R"(<circle cx="16" cy="16" r="11" fill="#d83b2d" stroke="#8f1f16"
stroke-width="1.5"/>)";
const char* const kStatusOther = R"(<circle cx="16" cy="16" r="11" fill="#e0a020" stroke="#9a6a08"
stroke-width="1.5"/>)";
const char* const kStatusClosed = R"(<circle cx="16" cy="16" r="11" fill="#a9a9a9" stroke="#6b6b6b"
stroke-width="1.5"/><path d="M11 16.5l3.5 3.5L21.5 12" fill="none" stroke="#fff" stroke-width="2.6"
stroke-linecap="round"/>)";

} // namespace

QIcon ErrorsIcon(const QString& name)
{
    // The set is built on the first call only, with the four names as its keys, and later calls
    // look names up in the same set.
    static common::SvgIconSet icons({
        {QStringLiteral("newError"), kNewError},
        {QStringLiteral("solve"), kSolve},
        {QStringLiteral("reopen"), kReopen},
        {QStringLiteral("close"), kClose},
    });
    return icons.icon(name);
}

QList<QIcon> ErrorStatusIcons()
{
    // The order here is the status order: the grid maps these by index starting from status 1, so
    // the first entry is status 1 and the third is status 3. Adding a status means adding an icon
    // at the matching place.
    static const QList<QIcon> icons = {common::SvgIcon(kStatusInWork), common::SvgIcon(kStatusOther),
                                       common::SvgIcon(kStatusClosed)};
    return icons;
}

} // namespace workflow
