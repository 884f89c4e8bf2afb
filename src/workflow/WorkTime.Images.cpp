/*
 * Maps the four tool bar picture names of the work-time module to vector sources and hands out
 * icons built from them. The sources are SVG fragments kept as string constants in this file;
 * WorkTimeIcon builds one common::SvgIconSet from them on its first call and answers that call and
 * every later one from the same set by name.
 */
#include "workflow/WorkTime.Images.h"

#include "common/SvgIcons.h"

#include <QByteArray>
#include <QHash>

namespace workflow {

namespace {

// Each constant pairs with one key in the set below; a new picture needs both a constant here and
// an entry there, under the name callers pass.
const char* const kNewTask = R"(<rect x="5" y="3" width="19" height="25" rx="2" fill="#fff" stroke="#5a6f8a"
stroke-width="1.5"/><path d="M9 10h11M9 15h11M9 20h6" stroke="#8aa0bb" stroke-width="1.6"/>
<circle cx="24" cy="24" r="6.5" fill="#2e9d48"/><path d="M24 20.5v7M20.5 24h7" stroke="#fff" stroke-width="2.2"
stroke-linecap="round"/>)";
const char* const kEditTask = R"(<rect x="4" y="3" width="19" height="25" rx="2" fill="#fff" stroke="#5a6f8a"
stroke-width="1.5"/><path d="M8 10h11M8 15h8" stroke="#8aa0bb" stroke-width="1.6"/>
<path d="M14 26l2-6 11-11 4 4-11 11z" fill="#e0a020" stroke="#9a6a08" stroke-width="1.2" stroke-linejoin="round"/>)";
const char* const kDeleteTask = R"(<rect x="5" y="3" width="19" height="25" rx="2" fill="#fff" stroke="#5a6f8a"
stroke-width="1.5"/><path d="M9 10h11M9 15h11M9 20h6" stroke="#8aa0bb" stroke-width="1.6"/>
<circle cx="24" cy="24" r="6.5" fill="#d83b2d"/><path d="M21.3 21.3l5.4 5.4M26.7 21.3l-5.4 5.4" stroke="#fff"
stroke-width="2.2" stroke-linecap="round"/>)";
const char* const kSummary = R"(<rect x="3" y="4" width="26" height="24" rx="2" fill="#fff" stroke="#5a6f8a"
stroke-width="1.5"/><path d="M3 11h26M11 4v24" stroke="#5a6f8a" stroke-width="1.2"/>
<rect x="14" y="20" width="3" height="5" fill="#2f6fc0"/><rect x="19" y="16" width="3" height="9" fill="#2f6fc0"/>
<rect x="24" y="13" width="3" height="12" fill="#2f6fc0"/>)";

} // namespace

QIcon WorkTimeIcon(const QString& name)
{
    // A function-local static, so the set is built once, on the first call, and C++ runs that
    // initialisation only once even if two threads call at the same time.
    static common::SvgIconSet icons({
        {QStringLiteral("newTask"), kNewTask},
        {QStringLiteral("editTask"), kEditTask},
        {QStringLiteral("deleteTask"), kDeleteTask},
        {QStringLiteral("summary"), kSummary},
    });
    return icons.icon(name);
}

} // namespace workflow
