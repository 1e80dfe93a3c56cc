// The game's event trace as JSON, for the simulation.
#pragma once

#include <functional>
#include <string>

#include "platform/json.h"

namespace game {

// Every event the game reports goes to `listener` with its fields as a JSON object; an empty
// listener turns the trace off.
void SetTraceListener(std::function<void(const std::string& event, const eng::Json& fields)> listener);

}  // namespace game
