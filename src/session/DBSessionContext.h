#pragma once

#include "base/SettingsTable.h"

#include <QString>

namespace session {

class TClientManagerComponents;

// The session values the server keeps for this attachment (namespace USER_SESSION: CURRENT_USER,
// CURRENT_RUSERID, ...), cached on first read. Only non-empty values are cached, so a value the server has not set
// yet is asked for again at each use. The cache belongs to one attachment: it is cleared whenever the connection
// is closed or rebuilt.
class TDBSessionContextStrings {
public:
    explicit TDBSessionContextStrings(TClientManagerComponents& components);

    // Sets the session values of the attachment on the server.
    void INIT_USERCONTEXT();
    // The value of `name` (compared without regard to case); empty when the server has none.
    QString GetContext(const QString& name);

    void Clear() { m_values.clear(); }
    int Count() const;
    bool Contains(const QString& name) const;

private:
    QString ReadFromServer(const QString& name);

    TClientManagerComponents& m_components;
    vn::SettingsTable m_values;
};

} // namespace session
