/*
 * Keeps a growing pool of statements prepared under one name in one transaction, and hands them
 * out as leases. acquire reuses the first idle slot or makes a new one. A lease's release closes
 * that statement and marks its slot idle again. Slots are never removed, so a lease's raw slot
 * pointer stays valid as long as the pool lives.
 */
#include "common/SharedQuery.h"

#include "db/Error.h"
#include "db/Statement.h"

#include <algorithm>
#include <utility>

namespace common {

SharedQuery::SharedQuery(db::Transaction& transaction, QString name)
    : m_transaction(transaction)
    , m_name(std::move(name))
{
}

SharedQuery::~SharedQuery() = default;

SharedQuery::Lease SharedQuery::acquire()
{
    auto free = std::find_if(m_slots.begin(), m_slots.end(), [](const auto& slot) { return !slot->busy; });
    if (free == m_slots.end()) {
        // Each slot sits behind a unique_ptr, so push_back can move the vector without moving a
        // slot that a live lease points to.
        auto slot = std::make_unique<Slot>();
        slot->statement = std::make_unique<db::Statement>(m_transaction, m_name);
        m_slots.push_back(std::move(slot));
        free = std::prev(m_slots.end());
    }
    (*free)->busy = true;
    return Lease(free->get());
}

bool SharedQuery::isBusy() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot->busy; });
}

SharedQuery::Lease::~Lease()
{
    release();
}

SharedQuery::Lease::Lease(Lease&& other) noexcept
    : m_slot(std::exchange(other.m_slot, nullptr))
{
}

SharedQuery::Lease& SharedQuery::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        release();
        m_slot = std::exchange(other.m_slot, nullptr);
    }
    return *this;
}

db::Statement& SharedQuery::Lease::statement() const
{
    if (!m_slot)
        throw db::Error(QStringLiteral("The shared query was used after it had been closed"), -804);
    return *m_slot->statement;
}

void SharedQuery::Lease::release() noexcept
{
    if (!m_slot)
        return;
    try {
        // The statement is closed before busy is cleared, so it returns to the pool only after its
        // cursor has ended.
        m_slot->statement->close();
    } catch (...) {
        // A cursor that cannot be closed belongs to a lost connection; the next prepare starts afresh anyway.
    }
    m_slot->busy = false;
    m_slot = nullptr;
}

} // namespace common
