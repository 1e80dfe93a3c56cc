// A hook through which the game reports what happens (wave decisions, spawns, the boss, bonus
// points, offers and picks, level ends, writes of the save record, ...), for the simulation's
// event trace. Nothing listens unless a sink is set; the game never depends on it.
#pragma once

#include <functional>
#include <string>

#include "platform/json.h"

namespace game::trace {

using Sink = std::function<void(const std::string& event, const eng::Json& fields)>;

void SetSink(Sink sink);  // an empty sink turns the trace off
bool Enabled();
void Emit(const std::string& event, const eng::Json& fields = eng::Json::object());

}  // namespace game::trace
