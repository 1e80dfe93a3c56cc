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

// Generation per slot; odd generations are live. Plain and never freed, so it is ready before
// any object and still there after the last, and a handle check is two loads inline.
struct SlotTable {
  uint32_t* gens = nullptr;
  uint32_t size = 0;
  uint32_t capacity = 0;
};
inline SlotTable gSlots;

inline bool SlotAlive(Slot s) { return s.gen != 0 && s.index < gSlots.size && gSlots.gens[s.index] == s.gen; }
// Starts fetching the generation a later SlotAlive(s) reads, for walks over scattered handles.
inline void PrefetchSlot(Slot s) {
  if (s.index < gSlots.size) __builtin_prefetch(&gSlots.gens[s.index]);
}

}  // namespace eng::detail
