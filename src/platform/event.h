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

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/slot.h"

namespace eng {

namespace detail {

// What every event does whatever its arguments (the list, the walk, the owners), compiled once:
// only the call itself is typed, in Event below.
class EventCore {
 public:
  using Token = uint64_t;
  // A subscriber's callback, of a type only its Invoke knows.
  struct Callable {
    virtual ~Callable() = default;
  };
  // Calls `cb` with the arguments that `args` points to.
  using Invoke = void (*)(Callable& cb, void* args);

  EventCore() = default;
  EventCore(const EventCore&) = delete;
  EventCore& operator=(const EventCore&) = delete;
  ~EventCore();

  Token Add(Slot owner, std::unique_ptr<Callable> cb, Invoke invoke);
  void Unsubscribe(Token t);
  void Clear();
  size_t Count() const;
  // Calls every live subscriber of a copy of the list taken now.
  void Raise(void* args) const;

 private:
  struct Sub {
    Token token;
    Slot owner;  // gen 0: no owner, always live
    Callable* cb;
    Invoke invoke;
    bool Live() const { return owner.gen == 0 || SlotAlive(owner); }
  };
  // Frees a removed callback now, or once the outermost raise is over if a walk may still hold it.
  void Drop(Callable* cb);
  void DropIf(bool (*gone)(const Sub&));

  std::vector<Sub> subs_;
  Token nextToken_ = 0;
  // One copy of the list per depth of raising (a callback may raise the event again), kept, so an
  // event raised many times a frame allocates nothing; a deque: deeper ones leave these in place.
  mutable std::deque<std::vector<Sub>> snapshots_;
  mutable size_t depth_ = 0;
  // Callbacks removed during a raise, freed when it is over.
  mutable std::vector<Callable*> dropped_;
};

}  // namespace detail

template <class... Args>
class Event {
 public:
  using Token = detail::EventCore::Token;

  // Returns a token for Unsubscribe.
  template <class F>
  Token Subscribe(F&& cb) {
    return Add({}, std::forward<F>(cb));
  }
  // A callback of `owner`'s (anything with a handle slot: a component, an object), dropped once
  // the owner is destroyed.
  template <class Owner, class F>
  Token Subscribe(const Owner& owner, F&& cb) {
    return Add(owner.slot(), std::forward<F>(cb));
  }
  void Unsubscribe(Token t) { core_.Unsubscribe(t); }
  void Clear() { core_.Clear(); }
  bool Empty() const { return Count() == 0; }
  // Subscriptions whose owner (if any) is still there.
  size_t Count() const { return core_.Count(); }

  // The owner is asked again at each call: an earlier callback may have destroyed it.
  void Raise(Args... args) const {
    std::tuple<Args&...> pack(args...);
    core_.Raise(&pack);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  template <class F>
  struct Held final : detail::EventCore::Callable {
    explicit Held(F f) : fn(std::move(f)) {}
    static void Invoke(detail::EventCore::Callable& cb, void* args) {
      std::apply(static_cast<Held&>(cb).fn, *static_cast<std::tuple<Args&...>*>(args));
    }
    F fn;
  };
  template <class F>
  Token Add(detail::Slot owner, F&& cb) {
    using H = Held<std::decay_t<F>>;
    return core_.Add(owner, std::make_unique<H>(std::forward<F>(cb)), &H::Invoke);
  }
  detail::EventCore core_;
};

}  // namespace eng
