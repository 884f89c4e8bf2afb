#pragma once

#include "report/PreparedPage.h"

#include <QPageLayout>

namespace report {

// The paper of a prepared page for printers and PDF writers: its size, its orientation, no margins (the
// template's margins are already in the page).
QPageLayout pageLayout(const PreparedPage& page);

} // namespace report
