/*
 * Group states sit in a vector whose first entry is the outside state, so depth is the size minus
 * one and each push copies the top.
 */
#include "rtf/StateStack.h"

namespace rtf {

StateStack::StateStack(int maxDepth)
    : m_states(1)
    , m_maxDepth(maxDepth)
{
}

bool StateStack::push()
{
    // With maxDepth 2, a third push fails and leaves the stack unchanged.
    if (depth() >= m_maxDepth)
        return false;
    m_states.push_back(m_states.back());
    return true;
}

bool StateStack::pop()
{
    if (depth() == 0)
        return false;
    m_states.pop_back();
    return true;
}

const GroupState& StateStack::parent() const
{
    return m_states.size() > 1 ? m_states[m_states.size() - 2] : m_states.front();
}

GroupState& StateStack::parent()
{
    return m_states.size() > 1 ? m_states[m_states.size() - 2] : m_states.front();
}

} // namespace rtf
