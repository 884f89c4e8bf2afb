/*
 * Wraps one select Statement. open prepares it when its text differs, binds each parameter by name
 * from a callback (an empty parameter binds as null) and executes. read then pulls rows in batches
 * or all at once, and m_open tells whether more rows may come.
 */
#include "db/detail/SelectCursor.h"

#include "db/Statement.h"
#include "db/Transaction.h"

namespace db {

SelectCursor::SelectCursor() = default;

SelectCursor::~SelectCursor() = default;

void SelectCursor::setTransaction(Transaction& transaction)
{
    // With no statement yet, nothing happens; open() takes the transaction later. Otherwise the
    // cursor is closed before the statement moves.
    if (m_select && &m_select->transaction() != &transaction) {
        close();
        m_select->setTransaction(transaction);
    }
}

void SelectCursor::open(Transaction& transaction, const QString& raiser, const QString& sql, const ParamSource& params)
{
    if (!m_select)
        m_select = std::make_unique<Statement>(transaction, raiser);
    m_select->setRaiser(raiser);
    if (m_select->sql() != sql)
        m_select->prepare(sql);
    const QStringList& names = m_select->paramNames();
    for (int i = 0; i < names.size(); ++i) {
        // The callback is asked once for each parameter name, in the statement's order.
        Value value = params(names[i]);
        m_select->setParam(i, value.isEmptyParameter() ? Value::null() : std::move(value));
    }
    m_select->execute();
    m_open = m_select->isOpen();
}

const ColumnList& SelectCursor::columns() const
{
    // Only valid after open() has made the statement.
    return m_select->columns();
}

std::vector<RecordValues> SelectCursor::read(int limit)
{
    std::vector<RecordValues> rows;
    if (!m_open)
        return rows;
    // A negative limit fetches every remaining row and marks the cursor as done.
    if (limit < 0) {
        std::vector<Row> fetched = m_select->fetchAll();
        rows.reserve(fetched.size());
        for (Row& row : fetched)
            rows.push_back(std::move(row.values()));
        m_open = false;
        return rows;
    }
    rows.reserve(static_cast<size_t>(limit));
    // Returns at most limit rows; for example, limit 100 with 40 rows left returns 40.
    for (int i = 0; i < limit && m_select->fetch(); ++i)
        rows.push_back(m_select->row().values());
    m_open = m_select->isOpen();
    return rows;
}

void SelectCursor::close()
{
    if (m_select)
        m_select->close();
    m_open = false;
}

} // namespace db
