/*
 * Keeps what() in step with the user message by storing its UTF-8 bytes.
 */
#include "db/Error.h"

namespace db {

Error::Error(QString message, int sqlCode, qint64 gdsCode)
    : m_sqlCode(sqlCode)
    , m_gdsCode(gdsCode)
{
    // Copied before message is moved away.
    m_serverMessage = message;
    setMessage(std::move(message));
}

void Error::setMessage(QString message)
{
    m_message = std::move(message);
    m_what = m_message.toUtf8();
}

} // namespace db
