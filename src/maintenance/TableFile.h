#pragma once

#include "base/Result.h"
#include "db/Column.h"
#include "db/Value.h"

#include <QString>
#include <QTextStream>

#include <optional>
#include <vector>

class QIODevice;

namespace maintenance {

// The kinds of value a table file carries; each column is written and read as one of them.
enum class TableValueType { Integer, Decimal, Double, Text, Date, Time, Timestamp, Boolean };

struct TableFileColumn {
    QString name;
    TableValueType type = TableValueType::Text;
    int scale = 0; // digits after the point of a Decimal column
};

struct TableFileHeader {
    QString table;
    std::vector<TableFileColumn> columns;
};

// The column of the table file that stands for a statement's column; empty when the type cannot travel (blobs).
std::optional<TableFileColumn> tableFileColumn(const db::Column& column);

// Writes one table file: the header, then the rows, then the closing line with the row count (see README.md).
class TableFileWriter {
public:
    TableFileWriter(QIODevice& device, TableFileHeader header);

    void writeRow(const std::vector<db::Value>& values);
    // Writes the closing line; a file without it is taken as cut short.
    [[nodiscard]] vn::Status finish();

private:
    QTextStream m_out;
    TableFileHeader m_header;
    qint64 m_rows = 0;
};

// Reads a table file written by TableFileWriter: the header first, then the rows one by one.
class TableFileReader {
public:
    explicit TableFileReader(QIODevice& device);

    [[nodiscard]] vn::Status readHeader();
    const TableFileHeader& header() const { return m_header; }
    // The next row into `values`; false at the closing line. A malformed row or a missing closing line is an error.
    [[nodiscard]] vn::Result<bool> nextRow(std::vector<db::Value>& values);
    qint64 rowsRead() const { return m_rows; }
    // The line of the file read last (1 is the first line).
    qint64 line() const { return m_line; }

private:
    [[nodiscard]] vn::Status failure(const QString& what) const;

    QTextStream m_in;
    TableFileHeader m_header;
    qint64 m_rows = 0;
    qint64 m_line = 0;
};

} // namespace maintenance
