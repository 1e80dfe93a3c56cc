// JSON through nlohmann/json: objects keep their insertion order; dump() is compact.
#pragma once

#include <nlohmann/json.hpp>

namespace eng {
using Json = nlohmann::ordered_json;
}  // namespace eng
