#pragma once

#include "base/Result.h"
#include "maintenance/ExchangedTables.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace db {
class Attachment;
}

namespace maintenance {

// What the exchange tells its caller while it runs.
struct TableExchangeObserver {
    std::function<void(const QString& text)> step; // the current step ("Загрузка R06PROFILE.tbl .....")
    // Rows done so far, a few times a second at most, and the rows there are: the count the file declares, or the
    // count of rows the save selects (empty when it cannot be told).
    std::function<void(qint64 rows, const QString& of)> rows;
    std::function<void(const QString& path)> missingFile;     // a table whose file is not in the folder
};

// Loads the exchanged tables from their files in a folder and saves them there. Each file is one transaction:
// a file that fails leaves its table as it was, the tables loaded before it stay loaded.
class TableExchange {
public:
    TableExchange(db::Attachment& attachment, TableExchangeObserver observer);

    // Database errors raise db::Error; a file that cannot be read, or that holds a user's row, is a failure.
    [[nodiscard]] vn::Status load(const QString& folder);
    [[nodiscard]] vn::Status save(const QString& folder);

    // The table being loaded or saved, or the last one (empty before the first); after a failure, the failing one.
    const QString& currentTable() const { return m_currentTable; }
    // How many tables the last load or save has finished.
    int tablesDone() const { return m_tablesDone; }

    // How often the row count is passed on: often enough to move, rarely enough not to slow a long load.
    static constexpr qint64 kProgressIntervalMs = 250;

private:
    [[nodiscard]] vn::Status loadTable(const ExchangedTable& table, const QString& path);
    [[nodiscard]] vn::Status saveTable(const ExchangedTable& table, const QString& path);
    void reportRows(qint64 rows, const QString& of, bool last = false);
    void reportStep(const QString& text);

    db::Attachment& m_attachment;
    TableExchangeObserver m_observer;
    QElapsedTimer m_sinceReport;
    QString m_currentTable;
    int m_tablesDone = 0;
};

// The file of a table in a folder: folder/<TABLE>.tbl.
QString tableFilePath(const QString& folder, const QString& table);

} // namespace maintenance
