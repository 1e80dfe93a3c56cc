#pragma once

#include <cstdint>
#include <string>

namespace game {

// The names go out letter for letter in the analytics events.
enum class LevelState : int32_t { start = 0, completeRound = 1, fail = 2 };

inline std::string LevelStateName(LevelState s) {
  switch (s) {
    case LevelState::start: return "start";
    case LevelState::completeRound: return "completeRound";
    case LevelState::fail: return "fail";
  }
  return std::to_string(static_cast<int32_t>(s));
}

}  // namespace game
