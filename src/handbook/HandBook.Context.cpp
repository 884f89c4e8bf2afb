/*
 * Keeps the handbooks' context in one function-local static that the program sets and the session
 * accessors read.
 */
#include "handbook/HandBook.Context.h"

#include <stdexcept>

namespace handbook {

namespace {

THandBookContext& context()
{
    static THandBookContext current;
    return current;
}

} // namespace

void SetHandBookContext(THandBookContext value)
{
    context() = value;
}

bool HandBookSessionExists()
{
    return context().session != nullptr;
}

session::TClientManager& HandBookSession()
{
    // Asking for the session before the program set it throws.
    if (!context().session)
        throw std::logic_error("the handbooks were opened before the program gave them its session");
    return *context().session;
}

} // namespace handbook
