// Feedback you can see and feel: a cube flashes light for a moment when a bullet hits it, a
// boss kill and the loss burst into coloured pieces, the picture shakes at both, and the phone
// vibrates at those moments (when the settings allow; reduced motion turns off the shake and
// the flashes). The shake moves only what is drawn of the world (the engine's picture
// offset), never the camera the game measures with; nothing here feeds back into play.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/subscriptions.h"

namespace game {

class Feedback : public eng::Component {
 public:
  static constexpr float kFlashSeconds = 0.12f;
  static constexpr float kBossShakeSeconds = 0.6f, kLossShakeSeconds = 0.5f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Shake(float seconds, float strength);
  bool shaking() const { return _shakeLeft > 0; }

 private:
  struct Ring {
    eng::Color color;
    int count;
    float speed, size, lifetime;
    const char* name = nullptr;
  };
  // The player's setting: no shake, no flashes.
  static bool ReducedMotion();
  void BurstShip();
  void BurstBoss();
  void Burst(eng::Vec3 at, std::initializer_list<Ring> rings);
  void Buzz(int milliseconds);
  eng::Subscriptions _subscriptions;
  std::vector<eng::Ref<eng::SpriteRenderer>> _flashing;
  float _shakeLeft = 0, _shakeLength = 0, _shakeStrength = 0, _shakeClock = 0;
};

// A one-off spray of particles that frees its object when the last one has faded: the cubes'
// deaths and the bursts above are made alike.
eng::ParticleSystem& AddBurst(eng::GameObject& obj, int count, float lifetime, float speed, float size, float drag);

}  // namespace game
