// The generation table behind handles: every object takes a slot, and destroying it bumps the
// slot's generation, so whatever kept the slot can tell that its object is gone.
#pragma once

#include <cstdint>

namespace eng::detail {

struct Slot {
  uint32_t index = 0;
  uint32_t gen = 0;  // 0: no object
  bool operator==(const Slot&) const = default;
};
Slot AcquireSlot();
void ReleaseSlot(Slot s);
bool SlotAlive(Slot s);

}  // namespace eng::detail
