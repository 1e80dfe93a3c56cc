// The trace's fields as a JSON object, for listeners that write or read them.
#pragma once

#include "core/trace.h"
#include "platform/json.h"

namespace game::trace {

eng::Json ToJson(const Fields& fields);

}  // namespace game::trace
