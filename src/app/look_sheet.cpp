/*
 * Builds a fixed scene with sample shapes, texts and interface pieces laid out by hand. Sprite
 * places things in world units under the camera; Widget and Label place them on a canvas, relative
 * to a parent's anchor. The helpers return what they made, so the scene code can hang children on
 * it or adjust it. Shapes are chosen by name, so a name changed in the look must change here too.
 * Apart from the repeating particle burst, positions and values are constants or computed from
 * loop indices.
 */
#include "app/look_sheet.h"

#include <string>

#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/look.h"

namespace app {

namespace {
using eng::Color;
using eng::Vec2;

// Fires a fresh death burst every second, as cubes would.
class BurstLoop : public eng::Component {
 public:
  // Read at each burst, the first one from Start, so it must be set before Start runs.
  Color colour;
  void Start() override { Burst(); }

 private:
  void Burst() {
    auto& g = engine().CreateObject("burst");
    g.transform().localPosition = transform().position();
    auto& p = g.AddComponent<eng::ParticleSystem>();
    p.startColor = colour;
    p.count = 12;
    p.lifetime = 0.55f;
    // Each burst schedules just the next one, which keeps a single chain going. Particles live
    // 0.55 s and the next burst comes after 1 s, so bursts do not overlap.
    Invoke([this] { Burst(); }, 1.f);
  }
};

eng::GameObject& Sprite(eng::Engine& e, const std::string& shape, Vec2 at, Vec2 size, Color c, float rot = 0) {
  auto& g = e.CreateObject(shape);
  g.transform().localPosition = {at.x, at.y, 0};
  g.transform().localRotation = rot;
  auto& s = g.AddComponent<eng::SpriteRenderer>();
  s.shape = shape;
  s.size = size;
  s.color = c;
  return g;
}

// The anchor is a fraction of the parent's box, with y upwards: {0.5, 1} is the middle of the top
// edge, so a negative y in `pos` moves down from there.
eng::GameObject& Widget(eng::Engine& e, eng::Transform& parent, const std::string& sprite, Vec2 anchor, Vec2 pos, Vec2 size,
                        Color c = Color()) {
  auto& g = e.CreateObject(sprite, &parent);
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  auto& img = g.AddComponent<eng::Image>();
  img.sprite = sprite;
  img.color = c;
  return g;
}

// Returns the text component, not the object, so a caller can set align or shadow in the same
// statement.
eng::UIText& Label(eng::Engine& e, eng::Transform& parent, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
                   float fontSize, Color c = Color()) {
  auto& g = e.CreateObject("text", &parent);
  g.AddComponent<eng::RectTransform>().Place(anchor, pos, size);
  auto& t = g.AddComponent<eng::UIText>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = c;
  return t;
}
}  // namespace

void RegisterLookSheet(eng::Engine& engine) {
  engine.RegisterScene(0, "shapes", [](eng::Engine& e) {
    auto& camObj = e.CreateObject("camera");
    auto& cam = camObj.AddComponent<eng::Camera>();
    // The stars below span y from -10 to 10 and the glow lines are 20 tall; change this size and
    // those numbers together.
    cam.orthographicSize = 10;
    // Star field.
    for (int i = 0; i < 70; ++i) {
      // Scatters the stars without a random source, so the sheet looks the same on every run. 97
      // and 89 are primes above 70, so no two stars share an x or a y. For i = 1, x is 73/97 * 10
      // - 5, about 2.53, and y is 41/89 * 20 - 10, about -0.79.
      float x = static_cast<float>((i * 73) % 97) / 97.f * 10.f - 5.f;
      float y = static_cast<float>((i * 41) % 89) / 89.f * 20.f - 10.f;
      bool near = i % 3 == 0;
      float s = near ? 0.09f : 0.055f;
      Sprite(e, "star", {x, y}, {s, s}, near ? game::look::NearStar : game::look::FarStar);
    }
    // Cubes across the gradient with their labels.
    const Color colours[] = {Color::Hex(0x36D1DC), Color::Hex(0x4CD964), Color::Hex(0xFFCC00), Color::Hex(0xFF2D55),
                             Color::Hex(0x8FD14F)};
    const char* labels[] = {"1", "12", "250", "1.2k", "99"};
    // Five is the length of both arrays. The cubes stand 1.8 apart and are 1.6 wide, which leaves
    // gaps of 0.2.
    for (int i = 0; i < 5; ++i) {
      auto& g = Sprite(e, "cube", {-3.6f + 1.8f * i, 6.5f}, {1.6f, 1.6f}, colours[i]);
      auto& t = g.AddComponent<eng::TextMesh>();
      t.text = labels[i];
      t.fontSize = 0.72f;
      t.maxWidth = 1.35f;
    }
    // Seven cubes of width 1 at a spacing of 1, from x = -3 to 3, so they touch edge to edge.
    // Their labels run 3, 10, 17 up to 45.
    for (int i = 0; i < 7; ++i) {
      auto& g = Sprite(e, "cube", {-3.f + 1.f * i, 4.4f}, {1, 1}, colours[i % 4]);
      auto& t = g.AddComponent<eng::TextMesh>();
      t.text = std::to_string(3 + i * 7);
      t.fontSize = 0.45f;
      t.maxWidth = 0.85f;
    }
    auto& burst = e.CreateObject("bursts");
    burst.transform().localPosition = {3.2f, 2.6f, 0};
    burst.AddComponent<BurstLoop>().colour = Color::Hex(0xFFCC00);
    Sprite(e, "boss_core", {-3.2f, 2.6f}, {1.4f, 1.4f}, game::look::Danger);
    // Bullets and turrets around the ship.
    for (int i = -2; i <= 2; ++i) Sprite(e, "bullet", {0.45f * i, -2.2f + std::abs(i) * 0.3f}, {0.16f, 0.5f}, game::look::ShipBullet, -12.f * i);
    Sprite(e, "turret_bullet", {-2.2f, -3.f}, {0.14f, 0.42f}, game::look::TurretBullet);
    Sprite(e, "turret_bullet", {2.2f, -3.f}, {0.14f, 0.42f}, game::look::TurretBullet);
    Sprite(e, "ship", {0, -5.f}, {1, 1}, Color(1, 1, 1));
    Sprite(e, "turret", {-1.2f, -5.3f}, {0.5f, 0.5f}, Color::Hex(0xA8F0FF));
    Sprite(e, "turret", {1.2f, -5.3f}, {0.5f, 0.5f}, Color::Hex(0xA8F0FF));
    Sprite(e, "glow_line", {-4.75f, 0}, {0.08f, 20.f}, game::look::Glow);
    Sprite(e, "glow_line", {4.75f, 0}, {0.08f, 20.f}, game::look::Glow);
    Sprite(e, "particle", {3.2f, 0.9f}, {0.25f, 0.25f}, Color::Hex(0xFF2D55), 30);

    // Interface.
    auto& canvasObj = e.CreateObject("canvas");
    canvasObj.AddComponent<eng::Canvas>();
    auto& root = canvasObj.transform();
    Widget(e, root, "title_cubes", {0.5f, 1}, {0, -150}, {820, 200});
    Label(e, root, "Level 7-2", {0, 1}, {230, -330}, {400, 80}, 56).align = eng::TextAlign::Left;
    Label(e, root, "12.5k", {1, 1}, {-200, -330}, {300, 90}, 72).align = eng::TextAlign::Right;
    auto& sliderObj = e.CreateObject("progress", &root);
    sliderObj.AddComponent<eng::RectTransform>().Place({0.5f, 1}, {0, -410}, {900, 26});
    sliderObj.AddComponent<eng::Slider>().value = 0.42f;
    // 900 is the slider's width, so the markers sit at 270 and 558 from its left edge. The value
    // 0.42 falls between them, showing one marker passed and one still ahead.
    for (float x : {0.3f, 0.62f}) Widget(e, sliderObj.transform(), "marker_star", {0, 0.5f}, {900 * x, 0}, {56, 56});

    auto& panel = Widget(e, root, "panel", {0.5f, 0}, {0, 560}, {980, 700});
    Label(e, panel.transform(), "Choose an upgrade", {0.5f, 1}, {0, -70}, {900, 80}, 58);
    const char* icons[] = {"icon_damage", "icon_spawnrate", "icon_front", "icon_side", "icon_bounce", "icon_turret"};
    const char* names[] = {"Damage", "Fire rate", "Front", "Side", "Bounce", "Turret"};
    // Fills two rows of three; icons and names pair up by index. Card 4 lands at x = 0, y = -450.
    // Steps of 320 across and 220 down leave gaps of 40 and 20 between cards of 280 by 200.
    for (int i = 0; i < 6; ++i) {
      float x = -320.f + 320.f * static_cast<float>(i % 3);
      float y = i < 3 ? -230.f : -450.f;
      auto& card = Widget(e, panel.transform(), "button", {0.5f, 1}, {x, y}, {280, 200});
      Widget(e, card.transform(), icons[i], {0.5f, 0.5f}, {0, 22}, {110, 110});
      Label(e, card.transform(), names[i], {0.5f, 0}, {0, 38}, {260, 50}, 34);
    }
    auto& buy = Widget(e, panel.transform(), "button_accent", {0.5f, 0}, {-200, 90}, {340, 120});
    Label(e, buy.transform(), "START", {0.5f, 0.5f}, {0, 4}, {320, 100}, 60, Color::Hex(0x3A2A00)).shadow = false;
    auto& dimmed = Widget(e, panel.transform(), "button_accent", {0.5f, 0}, {200, 90}, {340, 120});
    // Shows the accent button in its non-interactable state, beside START, which is a bare widget
    // with no Button component.
    dimmed.AddComponent<eng::Button>().interactable = false;
    Widget(e, dimmed.transform(), "coin", {0, 0.5f}, {70, 4}, {64, 64});
    Label(e, dimmed.transform(), "1,280", {0.5f, 0.5f}, {30, 4}, {240, 100}, 52, Color::Hex(0x3A2A00)).shadow = false;
    Widget(e, panel.transform(), "icon_close", {1, 1}, {-60, -60}, {60, 60});
    Widget(e, root, "bar", {0.5f, 0}, {0, 150}, {600, 36});
    Widget(e, root, "coin", {0.5f, 0}, {-380, 150}, {70, 70});
  });
}

}  // namespace app
