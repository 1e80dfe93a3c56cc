/*
 * Instantiates one boss template picked at random.
 */
#include "enemies/boss_spawn.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace game {

void BossSpawn::Spawn() {
  if (_bosses.empty()) return;
  int index = eng::Random::Range(0, static_cast<int>(_bosses.size()));
  eng::Vec3 at{};
  // Height 1 is the view's top edge, so 1.1 lies a tenth of the view above it.
  if (eng::Camera* cam = eng::Camera::main()) at = cam->ViewportToWorldPoint({0, 1.1f, 0});
  engine().Instantiate(_bosses[static_cast<size_t>(index)], at);
}

}  // namespace game
