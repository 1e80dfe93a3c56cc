// The real game drawn headless: the menu and a moment of play hold the expected widgets at the
// expected places, checked by the colours of regions (not pixel for pixel).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/game_state_controller.h"
#include "enemies/cube.h"
#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sdl/offscreen.h"
#include "player/ship_movement.h"
#include "scenes/game_scene.h"
#include "scenes/look.h"
#include "scenes/runtime.h"
#include "ui/grade_panel.h"
#include "ui/in_game_ui_controller.h"
#include "ui/menu_ui_controller.h"
#include "ui/progress_bar.h"

using namespace eng;

namespace {

constexpr int W = 540, H = 1110;

// A rectangle in picture pixels (top-left origin).
struct Box {
  int x0, y0, x1, y1;
};

Box FromScreen(Rect r) {  // screen pixels are y up
  return {static_cast<int>(r.x), static_cast<int>(H - (r.y + r.h)), static_cast<int>(r.x + r.w), static_cast<int>(H - r.y)};
}
Box Of(const Component& c) { return FromScreen(UISystem::ScreenRect(*c.gameObject().GetComponent<RectTransform>())); }

float Distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

class GamePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RuntimeOptions o;
    o.width = W;
    o.height = H;
    o.seed = 3;
    o.dataDir = CUBEFALL_DATA_DIR;  // the fixed copy: the moment of play shown depends on its timing
    rt = std::make_unique<game::GameRuntime>(o);
    h = std::make_unique<Headless>(rt->engine(), W, H);
    rt->Boot();
    ASSERT_TRUE(h->RunUntil([&] { return rt->engine().activeSceneName() == game::kGameSceneName; }, 10));
    h->Run(1.5f);
  }
  void Render() {
    rt->engine().BuildDrawListNow();
    picture = std::make_unique<OffscreenRenderer>(W, H, CUBEFALL_FONT_PATH);
    picture->Draw(rt->engine().drawList());
  }
  // Share of a region's pixels that pass a test.
  float Share(Box b, const std::function<bool(Color)>& test) const {
    int n = 0, hit = 0;
    for (int y = std::max(0, b.y0); y < std::min(H, b.y1); ++y)
      for (int x = std::max(0, b.x0); x < std::min(W, b.x1); ++x, ++n)
        if (test(picture->Pixel(x, y))) ++hit;
    return n ? static_cast<float>(hit) / static_cast<float>(n) : 0.f;
  }
  float Near(Box b, Color c, float tol = 0.25f) const {
    return Share(b, [&](Color p) { return Distance(p, c) < tol; });
  }
  float White(Box b) const {
    return Share(b, [](Color p) { return p.r > 0.9f && p.g > 0.9f && p.b > 0.9f; });
  }
  std::unique_ptr<game::GameRuntime> rt;
  std::unique_ptr<Headless> h;
  std::unique_ptr<OffscreenRenderer> picture;
};

}  // namespace

TEST_F(GamePicture, MenuShowsTitleLevelCoinsAndAYellowStartButtonLowInTheMiddle) {
  Render();
  auto* menu = rt->engine().FindObjectOfType<game::MenuUIController>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->_startGameButton);
  Box start = Of(*menu->_startGameButton);
  // Low in the middle of the screen.
  EXPECT_GT(start.y0, H / 2);
  EXPECT_NEAR((start.x0 + start.x1) / 2.f, W / 2.f, 4);
  // Its face is the accent yellow, with dark lettering inside.
  Box face{start.x0 + 10, start.y0 + 4, start.x1 - 10, start.y1 - 10};
  EXPECT_GT(Near(face, game::look::Accent), 0.5f);
  EXPECT_GT(Share(face, [](Color p) { return p.r < 0.35f && p.g < 0.3f; }), 0.04f);
  // The level number: white lettering in its box, in the upper half.
  Box level = Of(*menu->_levelText);
  EXPECT_LT(level.y1, H / 2);
  EXPECT_GT(White(level), 0.08f);
  // The title of cubes at the top, in the cubes' colours.
  Box title{0, 0, W, H / 4};
  for (uint32_t c : {0x36D1DCu, 0x4CD964u, 0xFF2D55u})
    EXPECT_GT(Near(title, Color::Hex(c), 0.3f), 0.002f) << std::hex << c;
  // Nothing of play on screen: the field behind is the deep navy background.
  Box sky{0, H / 4, W / 6, H / 2};
  EXPECT_GT(Share(sky, [](Color p) { return p.b > p.r && p.r < 0.15f; }), 0.9f);
}

TEST_F(GamePicture, PlayShowsTheHudAtTheTopCubesAndTheShipLow) {
  auto* menu = rt->engine().FindObjectOfType<game::MenuUIController>();
  ASSERT_NE(menu, nullptr);
  h->Click(*menu->_startGameButton);
  h->Run(3.5f);
  ASSERT_TRUE(game::GameStateController::IsGame());
  Render();
  auto* ui = rt->engine().FindObjectOfType<game::InGameUIController>();
  ASSERT_NE(ui, nullptr);
  // The level text on the left and the score on the right of the top strip.
  Box level = Of(*ui->_levelText), score = Of(*ui->_scoreText);
  EXPECT_LT(level.y1, H / 6);
  EXPECT_LT(score.y1, H / 6);
  EXPECT_LT(level.x0, W / 4);
  EXPECT_GT(score.x1, W * 3 / 4);
  EXPECT_GT(White({level.x0, level.y0, level.x0 + 150, level.y1}), 0.05f);
  EXPECT_GT(White({score.x1 - 60, score.y0, score.x1, score.y1}), 0.05f);
  // The progress bar under them: filled yellow from the left, the dark track to the right.
  Box bar = Of(*ui->_progressBar->_progressSlider);
  EXPECT_GT(bar.y0, level.y0);
  EXPECT_LT(bar.y1, H / 5);
  const float filled = ui->_progressBar->_progressSlider->Normalized();
  ASSERT_GT(filled, 0.1f);
  ASSERT_LT(filled, 0.9f);
  const int split = bar.x0 + static_cast<int>(filled * static_cast<float>(bar.x1 - bar.x0));
  const int midY = (bar.y0 + bar.y1) / 2;
  EXPECT_GT(Near({bar.x0 + 16, midY - 2, split - 6, midY + 2}, game::look::Accent), 0.7f);
  EXPECT_GT(Near({split + 6, midY - 2, bar.x1 - 16, midY + 2}, game::look::AccentBack, 0.2f), 0.7f);
  // The ship: bright, low on the screen, where the game put it.
  auto* ship = rt->engine().FindObjectOfType<game::ShipMovement>();
  ASSERT_NE(ship, nullptr);
  Vec3 s = Camera::main()->WorldToScreenPoint(ship->transform().position());
  EXPECT_LT(s.y, H * 0.3f);
  Box shipBox{static_cast<int>(s.x) - 12, static_cast<int>(H - s.y) - 12, static_cast<int>(s.x) + 12,
              static_cast<int>(H - s.y) + 12};
  EXPECT_GT(Share(shipBox, [](Color p) { return p.r > 0.75f && p.g > 0.85f && p.b > 0.85f; }), 0.15f);
  // Every cube in view is drawn in its own colour.
  int checked = 0;
  for (game::Cube* c : rt->engine().FindObjectsOfType<game::Cube>()) {
    Vec3 p = Camera::main()->WorldToScreenPoint(c->transform().position());
    if (p.x < 30 || p.x > W - 30 || p.y < 30 || p.y > H * 0.8f) continue;
    Color want = c->Sprite->color;
    int x = static_cast<int>(p.x), y = static_cast<int>(H - p.y);
    const int side = static_cast<int>(c->Sprite->size.x * static_cast<float>(H) / (2 * Camera::main()->orthographicSize));
    // A band below the label, inside the cube's rim.
    EXPECT_GT(Near({x - side / 4, y + side * 37 / 100, x + side / 4, y + side * 42 / 100}, want, 0.35f), 0.6f)
        << "cube at " << x << "," << y;
    ++checked;
  }
  EXPECT_GT(checked, 0);
  // The menu is gone: no yellow start button where it was.
  Box start = Of(*menu->_startGameButton);
  EXPECT_LT(Near({start.x0 + 10, start.y0 + 4, start.x1 - 10, start.y1 - 10}, game::look::Accent), 0.1f);
}

TEST_F(GamePicture, ACubeUnderTheTopStripLeavesTheLevelTextReadable) {
  auto* menu = rt->engine().FindObjectOfType<game::MenuUIController>();
  ASSERT_NE(menu, nullptr);
  h->Click(*menu->_startGameButton);
  h->Run(3.5f);
  auto* ui = rt->engine().FindObjectOfType<game::InGameUIController>();
  ASSERT_NE(ui, nullptr);
  std::vector<game::Cube*> cubes = rt->engine().FindObjectsOfType<game::Cube>();
  ASSERT_FALSE(cubes.empty());
  game::Cube& cube = *cubes.front();
  // The cube, as big as it is drawn, right behind the level text.
  Rect text = UISystem::ScreenRect(*ui->_levelText->gameObject().GetComponent<RectTransform>());
  const Camera& cam = *Camera::main();
  const float ppu = static_cast<float>(H) / (2 * cam.orthographicSize);
  const Vec3 cp = cam.transform().position();
  const float wx = cp.x + (text.x + 60 - W / 2.f) / ppu, wy = cp.y + (text.y + text.h / 2 - H / 2.f) / ppu;
  cube.transform().localPosition = {wx, wy, 0};
  const Color colour = cube.Sprite->color;
  Render();
  // Around the letters, the strip's dark backing, not the cube's colour.
  Box level = Of(*ui->_levelText);
  Box behind{level.x0, level.y0, level.x0 + 120, level.y1};
  EXPECT_LT(Near(behind, colour, 0.35f), 0.05f);
  EXPECT_GT(Share(behind, [](Color p) { return p.b >= p.r && p.r < 0.25f && p.g < 0.3f; }), 0.5f);
  EXPECT_GT(White(behind), 0.05f);
}

TEST_F(GamePicture, TheChoicePanelsTitleStandsOnItsOwnCardNotOnTheField) {
  auto* menu = rt->engine().FindObjectOfType<game::MenuUIController>();
  ASSERT_NE(menu, nullptr);
  h->Click(*menu->_startGameButton);
  h->Run(3.5f);
  game::GameStateController::Instance()->ShowUpgradePanel();
  h->Step();
  auto* ui = rt->engine().FindObjectOfType<game::InGameUIController>();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->_gradePanel->_upgradePanel->activeInHierarchy());
  // A green, yellow or red cube right under the title.
  game::Cube* cube = nullptr;
  for (game::Cube* c : rt->engine().FindObjectsOfType<game::Cube>())
    if (std::max(c->Sprite->color.r, c->Sprite->color.g) > c->Sprite->color.b + 0.3f) cube = c;
  ASSERT_NE(cube, nullptr);
  GameObject* title = nullptr;
  for (auto& o : rt->engine().objects())
    if (o->name == "ChooseText") title = o.get();
  ASSERT_NE(title, nullptr);
  Box t = Of(*title->GetComponent<UIText>());
  const int x = (t.x0 + t.x1) / 2, y = (t.y0 + t.y1) / 2;
  cube->transform().SetPosition(Camera::main()->ScreenToWorldPoint({static_cast<float>(x), static_cast<float>(H - y), 0}));
  Render();
  const int side = static_cast<int>(cube->Sprite->size.x * static_cast<float>(H) / (2 * Camera::main()->orthographicSize));
  // Under the dim alone the cube would show, darker but in its hue; on the card all is navy and
  // the white of the letters.
  Box under{x - side / 3, y - side / 3, x + side / 3, y + side / 3};
  EXPECT_LT(Share(under, [](Color p) { return std::max(p.r, p.g) > p.b + 0.06f; }), 0.05f);
}
