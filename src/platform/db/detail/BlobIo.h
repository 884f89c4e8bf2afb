#pragma once

#include "db/detail/FbStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <firebird/Interface.h>

// Whole-blob reads and writes; failures throw db::Error.
namespace db::blob {

QByteArray read(FbStatus& status, Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, ISC_QUAD id);
ISC_QUAD write(FbStatus& status, Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
               QByteArrayView data);

} // namespace db::blob
