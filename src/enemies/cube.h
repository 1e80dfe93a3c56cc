// One enemy block: its lifes, its colour, and its contacts with bullets, the ship and, for boss
// cubes, the boss walls. The enemy controller moves it, labels it and destroys it.
#pragma once

#include "enemies/enemy_pattern_data.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace game {

class Boss;

class Cube final : public eng::Component {
 public:
  void Start() override;
  void OnTriggerEnter(eng::BoxCollider& other) override;
  void OnTriggerExit(eng::BoxCollider& other) override;

  void CalculateColor();
  float GetCurretnColor() const { return static_cast<float>(CurrentLifes) / static_cast<float>(Lifes); }

  // Set in the template (baseColor by the spawner for wave cubes).
  bool IsBoss = false;
  eng::Ref<eng::SpriteRenderer> Sprite;
  eng::Ref<eng::BoxCollider> Body;
  eng::Ref<eng::Transform> Transform;
  eng::Ref<eng::TextMesh> Text;
  EnemyBaseColor baseColor = EnemyBaseColor::Green;
  int Lifes = 1;
  int CurrentLifes = 1;

 private:
  void Hit(int damage);
  eng::Ref<Boss> _boss;
};

}  // namespace game
