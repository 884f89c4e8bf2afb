#pragma once

#include "db/Column.h"
#include "db/Value.h"

namespace db {

// Turns a value set into a field into the field's type, as an editor gives it: text into numbers, dates and bytes,
// anything into text; empty text into null for non-text fields (and for text fields when `emptyAsNull`). False,
// with `value` untouched, when the value does not fit the field.
[[nodiscard]] bool convertForColumn(const Column& column, Value& value, bool emptyAsNull);

} // namespace db
