#pragma once

#include "db/DataSetTypes.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class ColumnList;
class Statement;
class Transaction;

// The select statement of a dataset and its cursor: prepared again only when the text changed, read in batches.
class SelectCursor {
public:
    using ParamSource = std::function<Value(QStringView name)>;

    SelectCursor();
    ~SelectCursor();
    SelectCursor(const SelectCursor&) = delete;
    SelectCursor& operator=(const SelectCursor&) = delete;

    // Closes an open cursor when the transaction is another one.
    void setTransaction(Transaction& transaction);
    // Runs the text; each parameter takes what `params` gives for its name (an empty parameter binds null).
    void open(Transaction& transaction, const QString& raiser, const QString& sql, const ParamSource& params);
    // Rows not read yet remain.
    bool isOpen() const { return m_open; }
    // The columns of the last text run.
    const ColumnList& columns() const;
    // Up to `limit` rows, every remaining one when negative; the cursor closes after the last.
    std::vector<RecordValues> read(int limit);
    void close();

private:
    std::unique_ptr<Statement> m_select;
    bool m_open = false;
};

} // namespace db
