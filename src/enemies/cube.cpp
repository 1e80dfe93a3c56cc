#include "enemies/cube.h"

#include <cmath>
#include <cstdint>

#include "core/game_state_controller.h"
#include "core/score.h"
#include "enemies/boss.h"
#include "enemies/cube_kinds.h"
#include "enemies/enemy_controller.h"
#include "playfield/wall_behaviours.h"
#include "player/ship_movement.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet.h"

namespace game {

void Cube::Start() {
  if (IsBoss) _boss = GetComponentInParent<Boss>();
}

void Cube::OnTriggerEnter(eng::BoxCollider& other) {
  eng::Vec3 pos = transform().position();
  // A bullet is only a bullet: its object's other components are not looked through.
  if (Bullet* b = BulletOf(other)) {
    Hit(b->Damage);
    GradesInGame* grades = GradesInGame::Instance();
    if (grades && grades->IsBounces)
      b->Bounce(pos.xy());
    else
      b->Kill();
    return;
  }
  eng::GameObject& obj = other.gameObject();
  if (ShipMovement* s = obj.GetComponent<ShipMovement>()) {
    eng::Vec2 d = (pos - s->transform().position()).xy().Normalized();
    if (std::fabs(d.x) < std::fabs(d.y)) {
      if (d.y > 0)
        if (GameStateController* gs = GameStateController::Instance()) gs->KillPlayer();
    } else {
      s->AddEnemy(&transform());
    }
  }
  if (IsBoss && _boss && obj.GetComponent<CollisionDetectionForBossBounceWall>()) {
    // The wall as this cube meets it, moved to the boss's centre: the boss turns away from the
    // side this cube is on, wherever in the boss the cube sits and whatever is left of the boss.
    eng::Vec2 across = PointAcross(other, pos.xy()) - pos.xy();
    _boss->Bounce(_boss->transform().position().xy() + across);
  }
}

void Cube::OnTriggerExit(eng::BoxCollider& other) {
  if (ShipMovement* s = other.gameObject().GetComponent<ShipMovement>()) s->RemoveEnemy(&transform());
}

void Cube::Hit(int damage) {
  if (Score* score = Score::Instance()) score->AddScore(damage);
  // Saturating: a huge damage must not wrap the lifes around to a positive value.
  int64_t left = static_cast<int64_t>(CurrentLifes) - damage;
  CurrentLifes = left < INT32_MIN ? INT32_MIN : static_cast<int>(left);
  if (CurrentLifes > 0) {
    CalculateColor();
    EnemyController::OnCubeHit.Raise(*this);
  } else if (EnemyController* enemies = EnemyController::Instance())
    enemies->AddCubeForDestroy(*this);
}

void Cube::CalculateColor() {
  const CubeKind& kind = KindOf(baseColor);
  const float f = static_cast<float>(CurrentLifes) / static_cast<float>(Lifes) * kind.bandTop;
  EnemyController* enemies = EnemyController::Instance();
  if (Sprite && enemies) Sprite->color = enemies->GetColor(f);
  // The band also shows by a mark, for eyes that cannot tell its colour from the next band's.
  if (Sprite && !(Sprite->shape == kind.shape)) Sprite->shape = kind.shape;
}

}  // namespace game
