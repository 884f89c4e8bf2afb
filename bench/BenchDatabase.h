#pragma once

#include "db/Attachment.h"

#include <QTemporaryDir>

namespace bench {

// A throw-away embedded database for one benchmark program.
struct BenchDatabase {
    QTemporaryDir dir;
    db::Attachment attachment;

    BenchDatabase();

    // Runs a statement without parameters in a transaction of its own and commits it.
    void run(const char* sql);
    // Reads every row of select once, so that no measured run pays for reading the file into the page cache.
    void warmUp(const char* select);
};

// 100,000 rows (id, name, code, amount, doc_date, qty) for sorting and filtering: names repeat (5,000 distinct,
// mixed case, with ё), so a second sort column matters.
void createSortableRows(BenchDatabase& database, const char* table);

} // namespace bench
