/*
 * Maps action names to icons drawn from SVG fragments kept in this file. The icon set is built
 * once from a fixed table of names and markup and reused; WayBillIcon only looks the name up.
 */
#include "workflow/WayBill.Images.h"

#include "common/SvgIcons.h"

#include <QByteArray>
#include <QHash>

namespace workflow {

namespace {

// The fragments are element markup without a root. The report icon is this sheet with the lines
// fragment appended, so one picture is layered from two.
const char* const kSheet = R"(<path d="M7 3h13l6 6v20H7z" fill="#fff" stroke="#4a5a6a" stroke-width="1.5"/>
<path d="M20 3v6h6" fill="none" stroke="#4a5a6a" stroke-width="1.5"/>)";
const char* const kLines = R"(<path d="M11 14h11M11 18h11M11 22h8" stroke="#2f6fc0" stroke-width="2"/>)";
const char* const kSolveAll = R"(<path d="M4 6h24M4 13h24M4 20h24M4 27h24" stroke="#2e9d48" stroke-width="3"
stroke-linecap="round"/>)";
const char* const kSolveObject = R"(<path d="M5 28V12l11-8 11 8v16z" fill="#e0a020" stroke="#9a6a08"
stroke-width="1.5"/><path d="M13 28v-8h6v8" fill="#fff"/>)";
const char* const kSolveGroup = R"(<rect x="3" y="5" width="12" height="10" fill="#2f6fc0"/>
<rect x="17" y="5" width="12" height="10" fill="#2f6fc0"/><rect x="10" y="18" width="12" height="10"
fill="#2e9d48"/>)";
const char* const kRequests = R"(<rect x="4" y="4" width="18" height="24" fill="#fff" stroke="#4a5a6a"
stroke-width="1.5"/><path d="M8 10h10M8 15h10M8 20h6" stroke="#4a5a6a" stroke-width="2"/>
<circle cx="24" cy="23" r="6" fill="#e0a020"/><path d="M24 19.5v4l2.5 1.5" stroke="#fff" stroke-width="1.8"
fill="none"/>)";
const char* const kPrinter = R"(<rect x="9" y="3" width="14" height="9" fill="#fff" stroke="#4a5a6a"
stroke-width="1.5"/><rect x="3" y="11" width="26" height="12" rx="2" fill="#6b7b8b"/>
<rect x="9" y="19" width="14" height="10" fill="#fff" stroke="#4a5a6a" stroke-width="1.5"/>
<path d="M12 23h8M12 26h6" stroke="#2f6fc0" stroke-width="1.5"/>)";

} // namespace

QIcon WayBillIcon(const QString& name)
{
    // As a function-local static, the set is built on the first call and shared by all later
    // calls. The language makes that initialization run once, even if first calls come at the same
    // time.
    static common::SvgIconSet icons({
        {QStringLiteral("aclSolveAll"), kSolveAll},
        {QStringLiteral("aclSolveObject"), kSolveObject},
        {QStringLiteral("aclSolveGroup"), kSolveGroup},
        {QStringLiteral("aclShowWayBillReportl"), QByteArray(kSheet) + kLines},
        {QStringLiteral("aclShowProcessPrintBills"), kRequests},
        {QStringLiteral("aclPrintKit"), kPrinter},
    });
    return icons.icon(name);
}

} // namespace workflow
