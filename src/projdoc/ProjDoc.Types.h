#pragma once

namespace projdoc {

// The grids of the register module; each grid and the group box around it carry one of these.
enum TProjdocGridTag {
    gObject = 0,
    gBranche = 1,
    gBuilding = 2,
    gIsuies = 3,
    gAssignment = 4,
    sStady = 5,
    gType = 6,
};

// What a record editor's entry routine is asked to do.
enum TExecuteAction {
    eaAddRecord = 0,
    eaEditsRecord = 1,
    eaDeleteRecord = 2,
};

} // namespace projdoc
