#pragma once

#include <vector>

#include "platform/object.h"

namespace game {

// Makes a random boss above the view. Not part of the level flow; a scene control may use it.
class BossSpawn : public eng::Component {
 public:
  void Spawn();
  std::vector<eng::Template> _bosses;  // scene-set
};

}  // namespace game
