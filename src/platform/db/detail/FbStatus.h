#pragma once

#include "db/Error.h"

#include <firebird/Interface.h>

namespace db {

// A reusable status for Firebird calls and its translation into a db::Error.
class FbStatus {
public:
    FbStatus();
    ~FbStatus();
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;

    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void clear() { m_wrapper.init(); }

    // The error held now: codes, exception number and texts read from the status vector.
    Error toError() const;
    // Throws toError() when the last call failed (internal code; public entry points pass it to the ErrorHandler).
    void check() const;

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

} // namespace db
