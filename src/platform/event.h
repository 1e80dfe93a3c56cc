// An ordered multicast list of callbacks: the shape of every game-wide event.
//
// Raising calls the subscribers in subscription order. A subscriber added or removed while the
// event is being raised takes effect from the next raise, so a callback may subscribe, unsubscribe
// or clear without invalidating the walk.
//
// A component subscribes as the owner of its callback: once it is destroyed the callback is
// skipped and forgotten, so no callback reaches a destroyed component whatever the order in
// which it and the event's owner go.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/slot.h"

namespace eng {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  using Token = uint64_t;

  // Returns a token for Unsubscribe.
  Token Subscribe(Callback cb) { return Add({}, std::move(cb)); }
  // A callback of `owner`'s (anything with a handle slot: a component, an object), dropped once
  // the owner is destroyed.
  template <class Owner>
  Token Subscribe(const Owner& owner, Callback cb) {
    return Add(owner.slot(), std::move(cb));
  }
  void Unsubscribe(Token t) {
    for (auto it = subs_.begin(); it != subs_.end(); ++it)
      if (it->token == t) {
        subs_.erase(it);
        return;
      }
  }
  void Clear() { subs_.clear(); }
  bool Empty() const { return Count() == 0; }
  // Subscriptions whose owner (if any) is still there.
  size_t Count() const {
    size_t n = 0;
    for (const auto& s : subs_) n += s.Live();
    return n;
  }

  void Raise(Args... args) const {
    if (subs_.empty()) return;
    // Copy so that a callback changing the list cannot break this walk; into a list kept for
    // the depth of this raise (a callback may raise the event again), so an event raised many
    // times a frame allocates nothing. The owner is asked again at each call: an earlier
    // callback may have destroyed it.
    if (snapshots_.size() <= depth_) snapshots_.emplace_back();
    std::vector<Sub>& snapshot = snapshots_[depth_];
    snapshot.assign(subs_.begin(), subs_.end());
    struct Depth {
      size_t& d;
      std::vector<Sub>& s;
      ~Depth() {
        s.clear();
        --d;
      }
    } depth{++depth_, snapshot};
    for (auto& s : snapshot)
      if (s.Live()) s.cb(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Sub {
    Token token;
    detail::Slot owner;  // gen 0: no owner, always live
    Callback cb;
    bool Live() const { return owner.gen == 0 || detail::SlotAlive(owner); }
  };
  Token Add(detail::Slot owner, Callback cb) {
    // Forget the callbacks of owners that are gone, so the list does not grow over reloads.
    std::erase_if(subs_, [](const Sub& s) { return !s.Live(); });
    Token t = ++nextToken_;
    subs_.push_back({t, owner, std::move(cb)});
    return t;
  }
  std::vector<Sub> subs_;
  Token nextToken_ = 0;
  mutable std::deque<std::vector<Sub>> snapshots_;  // a deque: deeper ones leave these in place
  mutable size_t depth_ = 0;
};

}  // namespace eng
