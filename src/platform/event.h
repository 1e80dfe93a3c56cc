// An ordered multicast list of callbacks: the shape of every game-wide event.
//
// Raising calls the subscribers in subscription order. A subscriber added or removed while the
// event is being raised takes effect from the next raise, so a callback may subscribe, unsubscribe
// or clear without invalidating the walk.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  using Token = uint64_t;

  // Returns a token for Unsubscribe.
  Token Subscribe(Callback cb) {
    Token t = ++nextToken_;
    subs_.push_back({t, std::move(cb)});
    return t;
  }
  void Unsubscribe(Token t) {
    for (auto it = subs_.begin(); it != subs_.end(); ++it)
      if (it->token == t) {
        subs_.erase(it);
        return;
      }
  }
  void Clear() { subs_.clear(); }
  bool Empty() const { return subs_.empty(); }
  size_t Count() const { return subs_.size(); }

  void Raise(Args... args) const {
    if (subs_.empty()) return;
    // Copy so that a callback changing the list cannot break this walk.
    auto snapshot = subs_;
    for (auto& s : snapshot) s.cb(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Sub {
    Token token;
    Callback cb;
  };
  std::vector<Sub> subs_;
  Token nextToken_ = 0;
};

}  // namespace eng
