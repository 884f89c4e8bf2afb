#include "db/detail/FbStatus.h"

#include "db/detail/FbClient.h"

#include <array>

namespace db {

namespace {

// The first error code of the vector; for a user exception that is isc_except.
qint64 firstErrorCode(const ISC_STATUS* vector)
{
    return vector[0] == isc_arg_gds ? vector[1] : 0;
}

// Walks the vector for "isc_except, isc_arg_number, n": the number of the exception the server raised.
int exceptionNumberOf(const ISC_STATUS* vector)
{
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = p[0];
        if (kind == isc_arg_gds && p[1] == isc_except && p[2] == isc_arg_number)
            return static_cast<int>(p[3]);
        // isc_arg_cstring carries a length and a pointer; every other item one value.
        p += kind == isc_arg_cstring ? 3 : 2;
    }
    return -1;
}

QString sqlMessageOf(int sqlCode)
{
    std::array<char, 512> buffer{};
    isc_sql_interprete(static_cast<short>(sqlCode), buffer.data(), static_cast<short>(buffer.size()));
    return QString::fromUtf8(buffer.data()).trimmed();
}

QString sqlStateOf(const ISC_STATUS* vector)
{
    std::array<char, 6> state{};
    fb_sqlstate(state.data(), vector);
    return QString::fromLatin1(state.data());
}

} // namespace

FbStatus::FbStatus()
    : m_status(fb::master()->getStatus())
    , m_wrapper(m_status)
{
}

FbStatus::~FbStatus()
{
    m_status->dispose();
}

Error FbStatus::toError() const
{
    // formatStatus is not const in the interface, but does not change the status.
    auto* wrapper = const_cast<Firebird::CheckStatusWrapper*>(&m_wrapper);
    const ISC_STATUS* vector = wrapper->getErrors();
    std::array<char, 8192> text{};
    fb::util()->formatStatus(text.data(), static_cast<unsigned>(text.size() - 1), wrapper);
    const QString serverMessage = QString::fromUtf8(text.data()).trimmed();
    const int sqlCode = static_cast<int>(isc_sqlcode(vector));

    Error error(serverMessage, sqlCode, firstErrorCode(vector));
    error.setExceptionNumber(exceptionNumberOf(vector));
    error.setSqlState(sqlStateOf(vector));
    error.setSqlMessage(sqlMessageOf(sqlCode));
    return error;
}

void FbStatus::check() const
{
    if (failed())
        throw toError();
}

} // namespace db
