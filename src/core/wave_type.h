/*
 * Names the kinds of wave and turns them into text for the trace.
 */
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class WaveType : int32_t { Easy = 0, Normal = 1, Boss = 2, Win = 9, Defauld = 10 };

inline std::string WaveTypeName(WaveType t) {
  switch (t) {
    case WaveType::Easy: return "Easy";
    case WaveType::Normal: return "Normal";
    case WaveType::Boss: return "Boss";
    case WaveType::Win: return "Win";
    case WaveType::Defauld: return "Defauld";
  }
  // A value outside the enumerators, such as 5, comes out as its number.
  return std::to_string(static_cast<int32_t>(t));
}

}  // namespace game
