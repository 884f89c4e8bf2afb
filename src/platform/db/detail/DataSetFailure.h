#pragma once

#include <QString>

namespace db {

class DataSet;

// A refusal of the dataset itself (no such field, no insert text): a db::Error raised by the dataset, passed
// through the error handler of its attachment like any database failure.
[[noreturn]] void failDataSet(const DataSet& dataSet, const QString& message);

} // namespace db
