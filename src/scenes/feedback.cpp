#include "scenes/feedback.h"

#include <algorithm>
#include <cmath>

#include "core/game_state_controller.h"
#include "enemies/boss.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "persistence/settings.h"
#include "player/ship_movement.h"

namespace game {

void Feedback::Awake() {
  _subscriptions.Add(EnemyController::OnCubeHit, [this](const Cube& cube) {
    if (ReducedMotion()) return;
    eng::SpriteRenderer* s = cube.Sprite.get();
    if (!s) return;
    if (s->flash <= 0) _flashing.emplace_back(s);
    s->flash = 1;
  });
  _subscriptions.Add(EnemyController::OnBossDestroyed, [this] {
    BurstBoss();
    Shake(kBossShakeSeconds, 0.012f);
    Buzz(60);
  });
  _subscriptions.Add(GameStateController::OnKillPlayer, [this] {
    BurstShip();
    Shake(kLossShakeSeconds, 0.02f);
    Buzz(180);
  });
}

void Feedback::OnDestroy() {
  _subscriptions.Clear();
  engine().pictureOffset = {};
}

bool Feedback::ReducedMotion() {
  SettingsManager* s = SettingsManager::Instance();
  return s && s->Get().ReducedMotion;
}

void Feedback::Shake(float seconds, float strength) {
  if (ReducedMotion()) return;
  // A stronger or longer shake takes over; a weaker one does not cut a strong one short.
  if (_shakeLeft > 0 && _shakeStrength * _shakeLeft >= strength * seconds) return;
  _shakeLeft = _shakeLength = seconds;
  _shakeStrength = strength;
}

void Feedback::Update() {
  const float dt = eng::Time::unscaledDeltaTime();
  for (auto& s : _flashing)
    if (s) s->flash = std::max(0.f, s->flash - dt / kFlashSeconds);
  std::erase_if(_flashing, [](const eng::Ref<eng::SpriteRenderer>& s) { return !s || s->flash <= 0; });

  if (_shakeLeft <= 0) return;
  _shakeLeft = std::max(0.f, _shakeLeft - dt);
  _shakeClock += dt;
  // Fading out; two unrelated frequencies so it does not swing on a line. Strength is a share
  // of the screen's width, so it looks the same at every size.
  const float fade = _shakeLength > 0 ? _shakeLeft / _shakeLength : 0;
  const float px = _shakeStrength * fade * fade * static_cast<float>(engine().screenWidth());
  engine().pictureOffset = _shakeLeft > 0 ? eng::Vec2{px * std::sin(_shakeClock * 71.f), px * std::cos(_shakeClock * 53.f)}
                                          : eng::Vec2{};
}

void Feedback::BurstShip() {
  ShipMovement* ship = engine().FindObjectOfType<ShipMovement>();
  if (!ship) return;
  eng::GameObject& obj = ship->gameObject();
  eng::Color color = eng::Color::Hex(0xFFFFFF);
  // Only its pictures go: the ship itself, which the game may still ask about, stays.
  for (eng::SpriteRenderer* s : obj.GetComponentsInChildren<eng::SpriteRenderer>()) {
    if (&s->gameObject() == &obj) color = s->color;
    s->SetEnabled(false);
  }
  // Three rings: the hull's own colour, its cyan glow, and hot sparks of the danger red, so the
  // loss reads at a glance even small on a phone.
  Burst(obj.transform().position(), {{color, 34, 9.f, 0.34f, 1.2f, "ShipBurst"},
                                     {eng::Color::Hex(0x36D1DC), 30, 12.f, 0.26f, 1.0f, "ShipBurst"},
                                     {eng::Color::Hex(0xFF3D5A), 26, 15.f, 0.2f, 0.8f, "ShipBurst"}});
}

void Feedback::BurstBoss() {
  // Where the boss's disc was (its cubes are gone by now); the view's centre without one.
  eng::Vec3 at;
  if (Boss* boss = engine().FindObjectOfType<Boss>())
    at = boss->transform().position();
  else if (eng::Camera* cam = eng::Camera::main())
    at = cam->transform().position();
  // The cube colours from full to faded, and white sparks: the biggest burst of the game.
  Burst(at, {{eng::Color::Hex(0xFF2D55), 40, 14.f, 0.42f, 1.3f, "BossBurst"},
             {eng::Color::Hex(0xFFCC00), 36, 10.f, 0.36f, 1.2f, "BossBurst"},
             {eng::Color::Hex(0x36D1DC), 30, 6.f, 0.32f, 1.1f, "BossBurst"},
             {eng::Color::Hex(0xFFFFFF), 24, 18.f, 0.18f, 0.7f, "BossBurst"}});
}

void Feedback::Burst(eng::Vec3 at, std::initializer_list<Ring> rings) {
  for (const Ring& r : rings) {
    eng::GameObject& burst = engine().CreateObject(r.name ? r.name : "Burst");
    burst.transform().localPosition = at;
    auto& ps = AddBurst(burst, r.count, r.lifetime, r.speed, r.size, 2.2f);
    ps.startColor = r.color;
    ps.sortingOrder = 4;
  }
}

void Feedback::Buzz(int milliseconds) {
  SettingsManager* s = SettingsManager::Instance();
  if (s && s->Get().Vibration) engine().haptics().Vibrate(milliseconds);
}

eng::ParticleSystem& AddBurst(eng::GameObject& obj, int count, float lifetime, float speed, float size, float drag) {
  auto& ps = obj.AddComponent<eng::ParticleSystem>();
  ps.count = count;
  ps.lifetime = lifetime;
  ps.speed = speed;
  ps.size = size;
  ps.drag = drag;
  ps.destroyOnEnd = true;
  return ps;
}

}  // namespace game
