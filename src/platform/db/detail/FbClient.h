#pragma once

#include <firebird/Interface.h>

// The process-wide entry points of the Firebird client library.
namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
// The dispatcher: routes "host:path" to the remote provider and a plain path to the embedded engine.
Firebird::IProvider* provider();

} // namespace db::fb
