#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace db {
class Statement;
class Transaction;
} // namespace db

namespace common {

// The shared query `qry` that modules run their ad-hoc selects through. Whoever uses it holds a lease while
// reading its rows; the lease closes the query when it ends. A nested call that needs the query while a caller
// still reads it (a handler run from inside the caller's loop) gets a second statement of its own instead of
// silently closing the caller's cursor: the caller's rows stay intact.
//
//   QueryLease q = dm.qry.acquire();
//   ExecQueryWithCond(*q, sql, {objectId}, {});
//   while (q->fetch()) use(q->value(0));
//
// The statements are kept for reuse; one exists unless calls were nested. The leases must end before the pool.
class SharedQuery {
public:
    class Lease;

    SharedQuery(db::Transaction& transaction, QString name);
    ~SharedQuery();
    SharedQuery(const SharedQuery&) = delete;
    SharedQuery& operator=(const SharedQuery&) = delete;

    // The first statement not in use, made when every one is.
    Lease acquire();

    // The transaction its statements run in (the read transaction).
    db::Transaction& transaction() const { return m_transaction; }
    // Whether any lease is held now.
    bool isBusy() const;
    // How many statements the pool has made so far (more than one only after nested use).
    int statementCount() const { return static_cast<int>(m_slots.size()); }

private:
    struct Slot {
        std::unique_ptr<db::Statement> statement;
        bool busy = false;
    };

    db::Transaction& m_transaction;
    QString m_name;
    std::vector<std::unique_ptr<Slot>> m_slots;
};

// The use of one statement of the pool. Move-only; ending it (or release()) closes the statement and gives it back.
class SharedQuery::Lease {
public:
    Lease() = default;
    ~Lease();
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Using a released lease raises a db::Error.
    db::Statement& statement() const;
    db::Statement& operator*() const { return statement(); }
    db::Statement* operator->() const { return &statement(); }
    explicit operator bool() const { return m_slot != nullptr; }

    void release() noexcept;

private:
    friend class SharedQuery;
    explicit Lease(Slot* slot)
        : m_slot(slot)
    {
    }

    Slot* m_slot = nullptr;
};

using QueryLease = SharedQuery::Lease;

} // namespace common
