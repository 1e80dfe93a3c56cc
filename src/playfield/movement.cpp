/*
 * Gives each kind of mover its direction; Step turns the speed into this frame's distance and
 * Advance applies it.
 */
#include "playfield/movement.h"

#include "enemies/cube.h"
#include "platform/engine.h"
#include "weapons/bullet.h"

namespace game {

float Movement::Distance(float speed) { return eng::Time::deltaTime() * speed; }

// The direction is not normalised: (1, 1) covers about 1.41 times the distance of (1, 0).
void Movement::Step(eng::Transform& t, float x, float y, float speed) { Advance(t, x, y, Distance(speed)); }

void Movement::Move(Bullet& bullet, float speed) {
  Step(bullet.Transform ? *bullet.Transform : bullet.transform(), bullet.Horizontal, bullet.Vertical, speed);
}

void Movement::MoveParticle(eng::Transform& particle, float speed) { Step(particle, 0, -1, speed); }

void Movement::Move(Cube& cube, float speed) {
  // Straight down, at 3 units a second 0.05 in 1/60 s.
  Step(cube.Transform ? *cube.Transform : cube.transform(), 0, -1, speed);
}

void Movement::BossMove(eng::Transform& transform, float horizontal, float vertical, float speed) {
  Step(transform, horizontal, vertical, speed);
}

}  // namespace game
