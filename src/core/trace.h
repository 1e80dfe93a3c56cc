// A hook through which the game reports what happens (wave decisions, spawns, the boss, bonus
// points, offers and picks, level ends, writes of the save record, ...), for the simulation's
// event trace. Nothing listens unless a sink is set; the game never depends on it.
//
// Fields are a small value type, so that reporting costs the game no JSON; a listener turns them
// into JSON with ToJson (core/trace_json.h).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game::trace {

// A truth value, a whole number (signed or not), a number, a text or a list of texts. Whole
// numbers of any width are taken, so a size is welcome on a 32-bit target too.
struct Value {
  std::variant<bool, int64_t, uint64_t, double, std::string, std::vector<std::string>> v;

  Value(bool b) : v(b) {}

  template <std::signed_integral T>
    requires(!std::same_as<T, bool>)
  Value(T x) : v(static_cast<int64_t>(x)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  Value(T x) : v(static_cast<uint64_t>(x)) {}
  Value(double x) : v(x) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(std::vector<std::string> list) : v(std::move(list)) {}
};
using Fields = std::vector<std::pair<std::string, Value>>;  // in the order given
using Sink = std::function<void(const std::string& event, const Fields& fields)>;

void SetSink(Sink sink);  // an empty sink turns the trace off
bool Enabled();
void Emit(const std::string& event, const Fields& fields = {});

}  // namespace game::trace
