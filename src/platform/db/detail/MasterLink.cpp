/*
 * Keeps the two-way links between a dataset and its master and details. Each link points up to its
 * master and keeps raw pointers to its details, so the destructor and setMaster clear both sides.
 * The master's owner calls postDetails, tellDetails and tellDetailsClosed around row moves and
 * closes, and each detail then opens, reopens or closes its own DataSet.
 */
#include "db/detail/MasterLink.h"

#include "db/DataSet.h"

#include <algorithm>

namespace db {

MasterLink::~MasterLink()
{
    // Details lose their master pointer so they never reach this link once it is gone.
    for (MasterLink* detail : m_details)
        detail->m_master = nullptr;
    if (m_master)
        m_master->removeDetail(this);
}

DataSet* MasterLink::master() const
{
    return m_master ? &m_master->m_owner : nullptr;
}

bool MasterLink::setMaster(MasterLink* master)
{
    if (master == m_master)
        return true;
    // Walks up the chain from the new master. Meeting this link means the master already follows
    // it, directly or through others, so the tie is refused.
    for (const MasterLink* ancestor = master; ancestor; ancestor = ancestor->m_master) {
        if (ancestor == this)
            return false;
    }
    if (m_master)
        m_master->removeDetail(this);
    m_master = master;
    if (m_master)
        m_master->m_details.push_back(this);
    // Bindings taken under the old master are cleared so the next comparison cannot match them.
    m_boundValues.clear();
    return true;
}

void MasterLink::removeDetail(MasterLink* detail)
{
    m_details.erase(std::remove(m_details.begin(), m_details.end(), detail), m_details.end());
}

std::vector<Value> MasterLink::bindings() const
{
    std::vector<Value> values;
    if (!m_master)
        return values;
    for (const QString& name : m_owner.selectParamNames())
        values.push_back(m_owner.selectParamValue(name));
    return values;
}

void MasterLink::rememberBindings()
{
    m_boundValues = bindings();
}

void MasterLink::postDetails()
{
    // Works on a copy, since a detail's post may change the list.
    const std::vector<MasterLink*> details = m_details;
    for (MasterLink* detail : details) {
        if (detail->m_master != this || !detail->m_owner.isOpen())
            continue;
        detail->postDetails();
        detail->m_owner.checkBrowseMode();
    }
}

void MasterLink::tellDetails(bool masterReopened)
{
    // A detail may detach itself while it reopens.
    const std::vector<MasterLink*> details = m_details;
    for (MasterLink* detail : details) {
        if (detail->m_master == this)
            detail->masterChanged(masterReopened);
    }
}

void MasterLink::tellDetailsClosed()
{
    const std::vector<MasterLink*> details = m_details;
    for (MasterLink* detail : details) {
        if (detail->m_master == this)
            detail->masterClosed();
    }
}

void MasterLink::masterChanged(bool masterReopened)
{
    if (!m_owner.isOpen()) {
        // A closed detail opens only when the master reopened and it either opens with the master
        // or was closed by it.
        if (masterReopened && (m_openWithMaster || m_closedWithMaster))
            m_owner.open();
        return;
    }
    // A row move that leaves the select's parameter values as they were at open keeps the detail
    // as it is.
    if (!masterReopened && bindings() == m_boundValues)
        return;
    m_owner.checkBrowseMode();
    m_owner.reopen();
}

void MasterLink::masterClosed()
{
    if (!m_owner.isOpen() || m_ignoreMasterClose)
        return;
    m_owner.close();
    // Marks the close as the master's, so the master's next reopen opens the detail again.
    m_closedWithMaster = true;
}

} // namespace db
