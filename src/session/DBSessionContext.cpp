/*
 * Reads the server's USER_SESSION context values for one attachment and keeps the non-empty ones
 * in a settings table under a single section. GetContext asks the cache first and queries the
 * server only on a miss. Count and Contains look only at the cache, so they see values already
 * read, not every value the server holds.
 */
#include "session/DBSessionContext.h"

#include "db/Statement.h"
#include "session/ClientManager.Components.h"

namespace session {

namespace {

const QString kSection = QStringLiteral("USER_SESSION");

} // namespace

TDBSessionContextStrings::TDBSessionContextStrings(TClientManagerComponents& components)
    : m_components(components)
{
}

void TDBSessionContextStrings::INIT_USERCONTEXT()
{
    m_components.ExecProc(QStringLiteral("execute procedure RSP_INIT_USERCONTEXT"));
}

QString TDBSessionContextStrings::GetContext(const QString& name)
{
    if (const auto cached = m_values.value(kSection, name))
        return *cached;
    const QString value = ReadFromServer(name);
    // An empty answer is not cached, so a value the server sets later is picked up on the next
    // call.
    if (!value.isEmpty())
        m_values.setValue(kSection, name, value);
    return value;
}

QString TDBSessionContextStrings::ReadFromServer(const QString& name)
{
    db::Statement query(m_components.pFIBTransaction, QStringLiteral("DBSessionContext"));
    query.prepare(QStringLiteral("select rdb$get_context('USER_SESSION', cast(:NAME as varchar(80))) "
                                 "from rdb$database"));
    query.setParam(u"NAME", name);
    query.execute();
    const QString value = query.fetch() ? query.value(0).toString() : QString();
    query.close();
    return value;
}

int TDBSessionContextStrings::Count() const
{
    return static_cast<int>(m_values.names(kSection).size());
}

bool TDBSessionContextStrings::Contains(const QString& name) const
{
    return m_values.value(kSection, name).has_value();
}

} // namespace session
