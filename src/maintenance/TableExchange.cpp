#include "maintenance/TableExchange.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "maintenance/TableFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace maintenance {

namespace {

const QString kFileSuffix = QStringLiteral(".tbl");

// The position in the file's row of each of the statement's parameters; a missing column is a failure.
vn::Result<std::vector<size_t>> parameterColumns(const db::Statement& statement, const TableFileHeader& header)
{
    std::vector<size_t> positions;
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

vn::Status userRowFailure(const QString& path, qint64 key)
{
    return vn::Status::fail(QStringLiteral("Файл %1 содержит строку с ключом %2: загружаются только строки "
                                           "справочника с ключами меньше %3")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(key)
                                .arg(kFirstUserKey));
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
    for (const ExchangedTable& table : exchangedTables()) {
        const QString path = tableFilePath(folder, table.name);
        if (!QFile::exists(path)) {
            if (m_observer.missingFile)
                m_observer.missingFile(path);
            continue;
        }
        if (vn::Status status = loadTable(table, path); !status.ok())
            return status;
    }
    return {};
}

vn::Status TableExchange::loadTable(const ExchangedTable& table, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return vn::Status::fail(QStringLiteral("Не удалось открыть файл ") + QDir::toNativeSeparators(path),
                                file.errorString());
    TableFileReader reader(file);
    if (vn::Status status = reader.readHeader(); !status.ok())
        return vn::Status::fail(QDir::toNativeSeparators(path) + QStringLiteral(": ") + status.error());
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
    const size_t keyPosition = positions->front();

    std::vector<db::Value> values;
    m_sinceReport.start();
    for (;;) {
        const vn::Result<bool> more = reader.nextRow(values);
        if (!more.ok())
            return vn::Status::fail(QDir::toNativeSeparators(path) + QStringLiteral(": ") + more.error());
        if (!*more)
            break;
        if (const qint64 key = values[keyPosition].toInt64(); key >= kFirstUserKey)
            return userRowFailure(path, key);
        for (size_t i = 0; i < positions->size(); ++i)
            statement.setParam(static_cast<int>(i), std::move(values[(*positions)[i]]));
        statement.execute();
        reportRows(reader.rowsRead(), table.expectedRows);
    }
    reportRows(reader.rowsRead(), table.expectedRows, true);
    reportStep(QStringLiteral("Загрузка файла завершена"));
    transaction.commit();
    return {};
}

vn::Status TableExchange::save(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return vn::Status::fail(QStringLiteral("Не удалось создать папку ") + QDir::toNativeSeparators(folder));
    for (const ExchangedTable& table : exchangedTables())
        if (vn::Status status = saveTable(table, tableFilePath(folder, table.name)); !status.ok())
            return status;
    return {};
}

vn::Status TableExchange::saveTable(const ExchangedTable& table, const QString& path)
{
    reportStep(QStringLiteral("Экспорт в ") + table.name + kFileSuffix + QStringLiteral(" ....."));
    db::Transaction transaction(m_attachment, db::TransactionOptions::read());
    db::Statement statement(transaction, table.name);
    statement.prepare(table.saveSql);
    statement.execute();

    TableFileHeader header{table.name, {}};
    for (int i = 0; i < statement.columnCount(); ++i) {
        const std::optional<TableFileColumn> column = tableFileColumn(statement.columns().at(i));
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
        reportRows(++rows, {});
    }
    reportRows(rows, {}, true);
    if (vn::Status status = writer.finish(); !status.ok())
        return status;
    if (!file.commit())
        return vn::Status::fail(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path),
                                file.errorString());
    return {};
}

void TableExchange::reportRows(qint64 rows, const QString& of, bool last)
{
    if (!m_observer.rows || (!last && m_sinceReport.elapsed() < kProgressIntervalMs))
        return;
    m_sinceReport.restart();
    m_observer.rows(rows, of);
}

void TableExchange::reportStep(const QString& text)
{
    if (m_observer.step)
        m_observer.step(text);
}

} // namespace maintenance
