#pragma once

#include "rtf/State.h"

#include <vector>

namespace rtf {

// The states of the open groups, innermost on top, with a bound on nesting so that hostile input
// cannot grow it without end. The bottom state stands for "outside every group".
class StateStack {
public:
    explicit StateStack(int maxDepth);

    // Opens a group with a copy of the current state; false (nothing opened) when too deep.
    bool push();
    // Closes the innermost group; false when no group is open.
    bool pop();
    GroupState& top() { return m_states.back(); }
    const GroupState& top() const { return m_states.back(); }
    // The state the innermost group will return to; the bottom state when none is open.
    const GroupState& parent() const;
    GroupState& parent();
    int depth() const { return int(m_states.size()) - 1; }

private:
    std::vector<GroupState> m_states;
    int m_maxDepth;
};

} // namespace rtf
