// Handles: Ref<T> names an object or component and reports "gone" (null) once it has been
// destroyed (object.h tells how).
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "platform/slot.h"

namespace eng {

// A handle that notices destruction. Compares by identity.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), slot_(p ? p->slot() : detail::Slot{}) {}
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.Raw()), slot_(o.RawSlot()) {}

  T* get() const { return ptr_ && detail::SlotAlive(slot_) ? ptr_ : nullptr; }
  // Reaching through a handle whose object is gone is a fault of the caller: checked in debug
  // builds (test with get() or bool first).
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool Alive() const { return get() != nullptr; }
  // Same object named (also true for two stale handles of the same object).
  bool operator==(const Ref& o) const { return ptr_ == o.ptr_ && slot_ == o.slot_; }
  bool operator==(const T* p) const { return get() == p; }
  void Reset() { *this = Ref(); }

  T* Raw() const { return ptr_; }
  detail::Slot RawSlot() const { return slot_; }

 private:
  T* Checked() const {
    T* p = get();
    assert(p && "a handle reached through after its object was destroyed");
    return p;
  }
  T* ptr_ = nullptr;
  detail::Slot slot_{};
};

}  // namespace eng
