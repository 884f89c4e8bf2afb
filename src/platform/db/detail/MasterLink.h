#pragma once

#include "db/Value.h"

#include <vector>

namespace db {

class DataSet;

// The tie of a dataset to its master and its details. A detail remembers what its select took from the master when
// it opened, so that a move of the master that leaves those values alone does not reopen it.
class MasterLink {
public:
    explicit MasterLink(DataSet& owner)
        : m_owner(owner)
    {
    }
    // Detaches from the master and from every detail.
    ~MasterLink();
    MasterLink(const MasterLink&) = delete;
    MasterLink& operator=(const MasterLink&) = delete;

    DataSet* master() const;
    // False (and nothing changes) when the master follows this dataset already: the tie would make a loop.
    bool setMaster(MasterLink* master);
    void setOpenWithMaster(bool on) { m_openWithMaster = on; }
    void setIgnoreMasterClose(bool on) { m_ignoreMasterClose = on; }
    bool hasDetails() const { return !m_details.empty(); }

    // The owner opened: what its select takes from the master now.
    void rememberBindings();
    // The owner opened or closed by itself, not following its master.
    void forgetMasterClose() { m_closedWithMaster = false; }

    // Before the owner's current row moves: each detail (and theirs) posts its edit, so that a post that fails
    // leaves the owner where it was instead of on a row whose details still show the old one's.
    void postDetails();
    // The owner's current row changed (or it reopened): each detail reopens when it has to.
    void tellDetails(bool masterReopened);
    void tellDetailsClosed();

private:
    void masterChanged(bool masterReopened);
    void masterClosed();
    std::vector<Value> bindings() const;
    void removeDetail(MasterLink* detail);

    DataSet& m_owner;
    MasterLink* m_master = nullptr;
    std::vector<MasterLink*> m_details;
    bool m_openWithMaster = false;
    bool m_ignoreMasterClose = false;
    bool m_closedWithMaster = false;
    std::vector<Value> m_boundValues;
};

} // namespace db
