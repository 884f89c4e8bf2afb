#pragma once

namespace handbook {

class TEditFrameRegistry;

// Registers the editor frame of every handbook that can be added to or edited.
void RegisterHandBookEditors(TEditFrameRegistry& registry);

} // namespace handbook
