/*
 * Owns its callbacks through raw pointers and walks a copy of the list for each raise. Removal
 * takes an entry off the list at once, but while depth_ is above zero the callback itself waits in
 * dropped_, since a copy may still point to it.
 */
#include "platform/event.h"

#include <algorithm>

namespace eng::detail {

EventCore::~EventCore() {
  for (const Sub& s : subs_) delete s.cb;
  for (Callable* cb : dropped_) delete cb;
}

EventCore::Token EventCore::Add(Slot owner, std::unique_ptr<Callable> cb, Invoke invoke) {
  // Forget the callbacks of owners that are gone, so the list does not grow over reloads.
  DropIf([](const Sub& s) { return !s.Live(); });
  // Tokens start at 1, so 0 is never handed out.
  Token t = ++nextToken_;
  subs_.push_back({t, owner, cb.get(), invoke});
  // Given up only after push_back has succeeded; if that throws, cb still frees the callback.
  cb.release();
  return t;
}

void EventCore::Unsubscribe(Token t) {
  auto it = std::find_if(subs_.begin(), subs_.end(), [t](const Sub& s) { return s.token == t; });
  if (it == subs_.end()) return;
  Callable* cb = it->cb;
  subs_.erase(it);
  Drop(cb);
}

void EventCore::Clear() {
  DropIf([](const Sub&) { return true; });
}

size_t EventCore::Count() const {
  size_t n = 0;
  for (const Sub& s : subs_) n += s.Live();
  return n;
}

void EventCore::Raise(void* args) const {
  if (subs_.empty()) return;
  // A copy, so that a callback changing the list cannot break this walk.
  if (snapshots_.size() <= depth_) snapshots_.emplace_back();
  // A callback raising this event again runs at depth_ 1 and fills snapshots_[1], leaving the
  // outer walk's snapshots_[0] untouched.
  std::vector<Sub>& snapshot = snapshots_[depth_];
  snapshot.assign(subs_.begin(), subs_.end());
  struct Depth {
    const EventCore& e;
    std::vector<Sub>& s;
    // Runs on an exception from a callback too, so depth_ still comes back down.
    ~Depth() {
      s.clear();
      if (--e.depth_ == 0) {
        for (Callable* cb : e.dropped_) delete cb;
        e.dropped_.clear();
      }
    }
  };
  ++depth_;
  Depth depth{*this, snapshot};
  for (const Sub& s : snapshot)
    if (s.Live()) s.invoke(*s.cb, args);
}

void EventCore::Drop(Callable* cb) {
  if (depth_ == 0)
    delete cb;
  else
    dropped_.push_back(cb);
}

void EventCore::DropIf(bool (*gone)(const Sub&)) {
  std::erase_if(subs_, [this, gone](const Sub& s) {
    if (!gone(s)) return false;
    Drop(s.cb);
    return true;
  });
}

}  // namespace eng::detail
