// The subscriptions one component holds, undone together when it goes: a subscriber that
// does not own the event must not outlive its callbacks.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace eng {

class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { Clear(); }

  // The event must outlive this holder or be cleared by its owner first (both are harmless).
  template <class E, class F>
  void Add(E& event, F fn) {
    auto token = event.Subscribe(std::move(fn));
    undo_.push_back([&event, token] { event.Unsubscribe(token); });
  }
  void Clear() {
    for (auto& off : undo_) off();
    undo_.clear();
  }

 private:
  std::vector<std::function<void()>> undo_;
};

}  // namespace eng
