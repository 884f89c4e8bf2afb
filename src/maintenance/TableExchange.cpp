/*
 * Moves the exchanged tables between the database and one text file per table in a folder. load
 * and save walk exchangedTables() in order, keeping the current table name and the count done, and
 * hand each table to loadTable or saveTable, which use one transaction per file. Loading reads the
 * file through TableFileReader, checks each value against the server's column type and rejects
 * user-range keys before running the table's statement row by row. Saving counts and selects the
 * rows and writes them through TableFileWriter into a QSaveFile. Row counts go to the observer,
 * throttled by m_sinceReport.
 */
#include "maintenance/TableExchange.h"

#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "maintenance/TableFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace maintenance {

namespace {

// Table files are named after their table with this suffix, both when saving and when looking for
// files to load.
const QString kFileSuffix = QStringLiteral(".tbl");

// The position in the file's row of each of the statement's parameters; a missing column is a failure.
vn::Result<std::vector<size_t>> parameterColumns(const db::Statement& statement, const TableFileHeader& header)
{
    std::vector<size_t> positions;
    // For each parameter, in the statement's order, finds the header column of the same name
    // ignoring case; parameters ID, NAME against file columns NAME, ID give positions 1, 0.
    for (const QString& name : statement.paramNames()) {
        const auto found = std::find_if(header.columns.begin(), header.columns.end(), [&](const TableFileColumn& c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == header.columns.end())
            return vn::Failure{QStringLiteral("В файле таблицы %1 нет столбца %2").arg(header.table, name), {}};
        positions.push_back(static_cast<size_t>(found - header.columns.begin()));
    }
    return positions;
}

QString rowPlace(const QString& path, qint64 line)
{
    return QStringLiteral("Файл %1, строка %2").arg(QDir::toNativeSeparators(path)).arg(line);
}

// Used for a key column holding a value at or above kFirstUserKey; the message names the column,
// the key and the limit.
vn::Status userRowFailure(const QString& path, qint64 line, const QString& column, qint64 key)
{
    return vn::Status::fail(rowPlace(path, line) +
                            QStringLiteral(": столбец %1 содержит ключ %2 строки пользователя; загружаются только "
                                           "строки справочника, ссылающиеся на ключи меньше %3")
                                .arg(column)
                                .arg(key)
                                .arg(kFirstUserKey));
}

// Decimals are turned to text through db::Decimal; other kinds use the value's own conversion.
QString valueText(const db::Value& value)
{
    if (value.kind() == db::Value::Kind::Decimal)
        return value.toDecimal().toString();
    return value.toString();
}

// Why a value of the file would not be stored as it is in a column of that type (empty: it would). The server would
// convert a decimal into an integer column by rounding, or text into a number; neither is what the file says.
QString conversionProblem(const db::Value& value, const db::Column& column)
{
    using Kind = db::Value::Kind;
    // A null passes every column type here; a refusal of null is left to the server, which
    // refusedRow reports.
    if (value.isNullOrUnassigned())
        return {};
    const Kind kind = value.kind();
    switch (column.type) {
    case db::ColumnType::Integer:
        if (kind == Kind::Int64)
            return {};
        if (kind == Kind::Decimal) {
            const db::Decimal decimal = value.toDecimal();
            // An integer column takes a decimal only when rescaling it to zero places leaves it
            // equal: 12.00 passes, 12.50 does not, and a rescale that gives no value counts as a
            // change.
            const std::optional<db::Decimal> whole = decimal.rescaled(0);
            if (whole && *whole == decimal)
                return {};
        }
        return QStringLiteral("не является целым числом");
    case db::ColumnType::Decimal:
        if (kind == Kind::Int64)
            return {};
        if (kind == Kind::Decimal) {
            const db::Decimal decimal = value.toDecimal();
            // The same test against the column's scale: with scale 2, 3.1 passes, 3.105 fails
            // because rescaling would change it.
            const std::optional<db::Decimal> fitted = decimal.rescaled(column.scale);
            if (fitted && *fitted == decimal)
                return {};
            return QStringLiteral("имеет больше %1 знаков после запятой").arg(column.scale);
        }
        return QStringLiteral("не является числом");
    case db::ColumnType::Double:
        return kind == Kind::Int64 || kind == Kind::Decimal || kind == Kind::Double ? QString()
                                                                                      : QStringLiteral("не является "
                                                                                                       "числом");
    case db::ColumnType::String:
    case db::ColumnType::TextBlob:
        return kind == Kind::String ? QString() : QStringLiteral("не является текстом");
    case db::ColumnType::Date:
        return kind == Kind::Date ? QString() : QStringLiteral("не является датой");
    case db::ColumnType::Time:
        return kind == Kind::Time ? QString() : QStringLiteral("не является временем");
    case db::ColumnType::Timestamp:
        return kind == Kind::DateTime ? QString() : QStringLiteral("не является датой и временем");
    case db::ColumnType::Boolean:
        return kind == Kind::Bool ? QString() : QStringLiteral("не является логическим значением");
    // These types have no file form, so a non-null value for them ends at the generic refusal
    // below.
    case db::ColumnType::Null:
    case db::ColumnType::Bytes:
    case db::ColumnType::BinaryBlob:
        break;
    }
    return QStringLiteral("не может быть записано в этот столбец");
}

// The table's columns as the server describes them, by name.
std::vector<db::Column> tableColumns(db::Transaction& transaction, const ExchangedTable& table)
{
    // The select matches no rows and is only prepared, never executed, to learn the column
    // descriptions.
    db::Statement statement(transaction, table.name);
    statement.prepare(QStringLiteral("select %1 from %2 where 1 = 0").arg(table.columns.join(u", "), table.name));
    std::vector<db::Column> columns;
    for (int i = 0; i < statement.columnCount(); ++i)
        columns.push_back(statement.columns().at(i));
    return columns;
}

// A row the server refused, said in Russian with the place in the file; the server's own text is the detail.
vn::Status refusedRow(const QString& path, qint64 line, const db::Error& error)
{
    // The error's general message stands in when the server's own text is empty.
    const QString server = error.serverMessage().isEmpty() ? error.message() : error.serverMessage();
    QString why;
    // The listed codes get a Russian explanation; any other code is quoted by number.
    switch (error.sqlCode()) {
    case -303:
    case -802:
        why = QStringLiteral("значение не помещается в столбец таблицы или не преобразуется к его типу");
        break;
    case -530:
        why = QStringLiteral("строка ссылается на строку другого справочника, которой нет в базе данных");
        break;
    case -625:
        why = QStringLiteral("пустое значение в обязательном столбце");
        break;
    default:
        why = QStringLiteral("база данных не приняла строку (код %1)").arg(error.sqlCode());
    }
    return vn::Status::fail(rowPlace(path, line) + QStringLiteral(": ") + why, server);
}

// The row count a table file declares on its closing line ("END n"), read from the file's end; empty when the file
// has none (it is then cut short, which the load itself reports).
QString declaredRows(const QString& path)
{
    QFile file(path);
    // Any trouble opening the file only leaves the total unknown; the load itself reports an
    // unreadable file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the last 64 bytes are read, room enough for the END line, so a large file is not read
    // twice; a shorter file is read from its start.
    file.seek(std::max<qint64>(0, file.size() - 64));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.last();
    bool ok = false;
    // A tail ending in "END 1500" and a line break gives "1500"; text after END that is not a
    // number gives empty.
    const qint64 rows = last.startsWith("END ") ? last.mid(4).toLongLong(&ok) : 0;
    return ok ? QString::number(rows) : QString();
}

} // namespace

QString tableFilePath(const QString& folder, const QString& table)
{
    return QDir(folder).filePath(table + kFileSuffix);
}

TableExchange::TableExchange(db::Attachment& attachment, TableExchangeObserver observer)
    : m_attachment(attachment)
    , m_observer(std::move(observer))
{
}

vn::Status TableExchange::load(const QString& folder)
{
    m_tablesDone = 0;
    m_currentTable.clear();
    for (const ExchangedTable& table : exchangedTables()) {
        const QString path = tableFilePath(folder, table.name);
        // A table without a file is reported and skipped rather than failing the load, and it does
        // not count toward tablesDone.
        if (!QFile::exists(path)) {
            if (m_observer.missingFile)
                m_observer.missingFile(path);
            continue;
        }
        m_currentTable = table.name;
        // The first failing table stops the load, leaving m_currentTable on it and tablesDone not
        // counting it.
        if (vn::Status status = loadTable(table, path); !status.ok())
            return status;
        ++m_tablesDone;
    }
    return {};
}

vn::Status TableExchange::loadTable(const ExchangedTable& table, const QString& path)
{
    QFile file(path);
    // The file, header and table-name checks all come before the transaction is opened, so a bad
    // file touches nothing in the database.
    if (!file.open(QIODevice::ReadOnly))
        return vn::Status::fail(QStringLiteral("Не удалось открыть файл ") + QDir::toNativeSeparators(path),
                                file.errorString());
    TableFileReader reader(file);
    if (vn::Status status = reader.readHeader(); !status.ok())
        return vn::Status::fail(QDir::toNativeSeparators(path) + QStringLiteral(": ") + status.error());
    // The name inside the file must match the table being loaded, ignoring case, so a file
    // carrying another table's name is refused.
    if (reader.header().table.compare(table.name, Qt::CaseInsensitive) != 0)
        return vn::Status::fail(QStringLiteral("Файл %1 содержит таблицу %2, а не %3")
                                    .arg(QDir::toNativeSeparators(path), reader.header().table, table.name));

    reportStep(QStringLiteral("Загрузка ") + table.name + kFileSuffix + QStringLiteral(" ....."));
    // Destroying the transaction without a commit rolls the whole file back, whatever stopped it.
    db::Transaction transaction(m_attachment, db::TransactionOptions::write());
    db::Statement statement(transaction, table.name);
    statement.prepare(table.loadSql);
    const vn::Result<std::vector<size_t>> positions = parameterColumns(statement, reader.header());
    if (!positions.ok())
        return positions.failure();
    // The statement's parameters are the table's columns in the same order.
    const std::vector<db::Column> columns = tableColumns(transaction, table);
    std::vector<size_t> keyPositions; // the parameters holding keys: the row's own and its references
    for (size_t i = 0; i < columns.size(); ++i)
        if (i == 0 || table.referenceColumns.contains(table.columns.at(static_cast<qsizetype>(i)), Qt::CaseInsensitive))
            keyPositions.push_back(i);

    // The declared total comes from a separate read of the same path, before any row, so progress
    // can show rows out of that total.
    const QString of = declaredRows(path);
    std::vector<db::Value> values;
    m_sinceReport.start();
    for (;;) {
        const vn::Result<bool> more = reader.nextRow(values);
        if (!more.ok())
            return vn::Status::fail(QDir::toNativeSeparators(path) + QStringLiteral(": ") + more.error());
        // false means the END line was reached and its count matched the rows read.
        if (!*more)
            break;
        // Every value of the row is checked before the key check and the execute, so a type
        // mismatch is reported with the file's line instead of being converted by the server.
        for (size_t i = 0; i < positions->size(); ++i) {
            const db::Value& value = values[(*positions)[i]];
            if (const QString problem = conversionProblem(value, columns[i]); !problem.isEmpty())
                return vn::Status::fail(rowPlace(path, reader.line()) +
                                        QStringLiteral(", столбец %1: значение \"%2\" %3")
                                            .arg(columns[i].name, valueText(value), problem));
        }
        for (const size_t i : keyPositions) {
            const db::Value& value = values[(*positions)[i]];
            // A null key is not checked against the limit.
            if (!value.isNullOrUnassigned() && value.toInt64() >= kFirstUserKey)
                return userRowFailure(path, reader.line(), columns[i].name, value.toInt64());
        }
        for (size_t i = 0; i < positions->size(); ++i)
            statement.setParam(static_cast<int>(i), std::move(values[(*positions)[i]]));
        try {
            // The execute runs while an ErrorHandler::Suspension is alive; a db::Error it raises
            // is caught here and turned into a failure naming the file line.
            const db::ErrorHandler::Suspension quiet;
            statement.execute();
        } catch (const db::Error& error) {
            return refusedRow(path, reader.line(), error);
        }
        // Called for every row; reportRows itself drops calls that come within kProgressIntervalMs
        // of the last report.
        reportRows(reader.rowsRead(), of);
    }
    // The final count is passed on regardless of the interval.
    reportRows(reader.rowsRead(), of, true);
    reportStep(QStringLiteral("Загрузка файла завершена"));
    // The commit comes only after the END line was read and its count matched.
    transaction.commit();
    return {};
}

vn::Status TableExchange::save(const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return vn::Status::fail(QStringLiteral("Не удалось создать папку ") + QDir::toNativeSeparators(folder));
    m_tablesDone = 0;
    m_currentTable.clear();
    // Unlike load, every table in the list gets a file; the first failure stops the rest.
    for (const ExchangedTable& table : exchangedTables()) {
        m_currentTable = table.name;
        if (vn::Status status = saveTable(table, tableFilePath(folder, table.name)); !status.ok())
            return status;
        ++m_tablesDone;
    }
    return {};
}

vn::Status TableExchange::saveTable(const ExchangedTable& table, const QString& path)
{
    reportStep(QStringLiteral("Экспорт в ") + table.name + kFileSuffix + QStringLiteral(" ....."));
    db::Transaction transaction(m_attachment, db::TransactionOptions::read());
    // The rows there are, counted in the same transaction as the rows then read.
    QString of;
    {
        db::Statement count(transaction, table.name);
        // saveSql is wrapped as a derived table to count its rows; when the count yields no row,
        // the total stays empty.
        count.prepare(QStringLiteral("select count(*) from (%1)").arg(table.saveSql));
        count.execute();
        if (count.fetch())
            of = QString::number(count.value(0).toInt64());
    }
    db::Statement statement(transaction, table.name);
    statement.prepare(table.saveSql);
    statement.execute();

    // The header takes its column names and types from the select's result columns, in the
    // select's order.
    TableFileHeader header{table.name, {}};
    for (int i = 0; i < statement.columnCount(); ++i) {
        const std::optional<TableFileColumn> column = tableFileColumn(statement.columns().at(i));
        // A column with no file type, such as a blob, fails the table before the file is opened.
        if (!column)
            return vn::Status::fail(QStringLiteral("Столбец %1 таблицы %2 не может быть записан в файл")
                                        .arg(statement.columns().at(i).name, table.name));
        header.columns.push_back(*column);
    }
    // The old file stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return vn::Status::fail(QStringLiteral("Не удалось создать файл ") + QDir::toNativeSeparators(path),
                                file.errorString());
    TableFileWriter writer(file, std::move(header));
    std::vector<db::Value> values(static_cast<size_t>(statement.columnCount()));
    qint64 rows = 0;
    m_sinceReport.start();
    while (statement.fetch()) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = statement.value(static_cast<int>(i));
        writer.writeRow(values);
        reportRows(++rows, of);
    }
    reportRows(rows, of, true);
    // finish writes the END line and flushes; when it fails, commit is never reached, so nothing
    // replaces the old file.
    if (vn::Status status = writer.finish(); !status.ok())
        return status;
    if (!file.commit())
        return vn::Status::fail(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path),
                                file.errorString());
    return {};
}

void TableExchange::reportRows(qint64 rows, const QString& of, bool last)
{
    // Does nothing without a rows callback; other calls within kProgressIntervalMs of the last
    // report are dropped, while last always passes.
    if (!m_observer.rows || (!last && m_sinceReport.elapsed() < kProgressIntervalMs))
        return;
    // Restarting on each report spaces them out: at 250 ms, a one-second load reports about four
    // times, plus the final count.
    m_sinceReport.restart();
    m_observer.rows(rows, of);
}

void TableExchange::reportStep(const QString& text)
{
    if (m_observer.step)
        m_observer.step(text);
}

} // namespace maintenance
