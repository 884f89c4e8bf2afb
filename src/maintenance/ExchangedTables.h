#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace maintenance {

// Rows with keys below this one are delivered with the program; users' rows lie above and never travel.
constexpr qint64 kFirstUserKey = 10000000;

// One reference table that travels as a table file.
struct ExchangedTable {
    QString name;         // also the file's base name
    QString keyColumn;
    QStringList columns;          // in the order of the file and of the statements
    QStringList referenceColumns; // keys of rows of other tables: a delivered row refers to delivered rows only
    QString loadSql;
    QString saveSql;
};

// The load statement inserts a new row and updates an existing one only where a value differs, so that loading an
// unchanged file leaves the rows (and their row versions) alone. The save leaves out users' rows and delivered rows
// that refer to a user's row.

// The four tables in the order of loading and saving: profiles before the two tables that refer to them.
const std::vector<ExchangedTable>& exchangedTables();

} // namespace maintenance
