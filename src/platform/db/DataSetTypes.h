#pragma once

#include "db/Value.h"

#include <QString>

#include <functional>
#include <vector>

namespace db {

// The values of one dataset row, in field order.
using RecordValues = std::vector<Value>;

// One key of a local sort: a field name and its direction.
struct SortField {
    QString field;
    bool ascending = true;

    friend bool operator==(const SortField&, const SortField&) = default;
};

// How locate() compares text: without regard to case, and/or the row's text only has to start with the one sought.
struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// A local filter: true keeps the row. It gets the row's values in field order (look the indexes up once with
// DataSet::fieldIndex() before filtering).
using RowFilter = std::function<bool(const RecordValues& row)>;

} // namespace db
