// Starts the outside analytics services and reports level starts, wins and losses to them.
// Lives in the start-up scene and is kept across every later scene load.
#pragma once

#include "core/level_state.h"
#include "core/singleton.h"

namespace game {

class Analytics : public Singleton<Analytics> {
 public:
  void Awake() override;
  void LevelEvent(int levelID, LevelState state);
};

}  // namespace game
