// cubefall in the browser: the game on the web front end, with localStorage and console
// analytics. The browser keeps calling the frame after main returns.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/platform.h"
#include "platform/web/local_storage_store.h"
#include "platform/web/web_analytics.h"
#include "platform/web/web_front_end.h"

extern "C" void cf_fail(const char* msg);

namespace {

// Stand-in scenes until the game's runtime is in: a menu, a start button, a ship that follows
// drags and a score that counts.
struct DemoPlay : eng::Component {
  eng::Ref<eng::GameObject> menu, hud, ship;
  eng::Ref<eng::UIText> score;
  bool playing = false;
  float points = 0, startX = 0, dragFrom = 0;
  void Update() override {
    if (!playing) return;
    points += 37 * eng::Time::deltaTime();
    score->text = std::to_string(static_cast<int>(points));
    auto& in = engine().input();
    if (in.touches.empty()) return;
    const eng::Touch& t = in.touches.front();
    float x = eng::Camera::main()->ScreenToWorldPoint({t.position.x, t.position.y, 0}).x;
    if (t.phase == eng::TouchPhase::Began) {
      dragFrom = x;
      startX = ship->transform().position().x;
    } else {
      ship->transform().SetPosition({startX + x - dragFrom, ship->transform().position().y, 0});
    }
  }
};

void BuildDemo(eng::Engine& e) {
  e.RegisterScene(0, "Start", [](eng::Engine& en) {
    struct Gate : eng::Component {
      void Start() override {
        engine().analytics().social->Initialize([this] { engine().LoadScene(1); });
      }
    };
    en.CreateObject("Gate").AddComponent<Gate>();
    if (!en.store().HasKey("Save"))
      en.store().SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":1})");
  });
  e.RegisterScene(1, "Game", [](eng::Engine& en) {
    auto& cam = en.CreateObject("Main Camera").AddComponent<eng::Camera>();
    cam.orthographicSize = 9;
    auto& ship = en.CreateObject("Ship");
    ship.transform().SetPosition({0, -6, 0});
    auto& sr = ship.AddComponent<eng::SpriteRenderer>();
    sr.shape = "diamond";
    sr.size = {1, 1};
    auto& canvasObj = en.CreateObject("Canvas");
    canvasObj.AddComponent<eng::Canvas>();
    canvasObj.AddComponent<eng::RectTransform>().Stretch();
    auto& menu = en.CreateObject("Menu", &canvasObj.transform());
    menu.AddComponent<eng::RectTransform>().Stretch();
    auto& level = en.CreateObject("LevelText", &menu.transform());
    level.AddComponent<eng::RectTransform>().Place({0.5f, 0.6f}, {0, 0}, {800, 160});
    level.AddComponent<eng::UIText>().text = "LEVEL 1";
    level.GetComponent<eng::UIText>()->fontSize = 120;
    auto& button = en.CreateObject("StartButton", &menu.transform());
    button.AddComponent<eng::RectTransform>().Place({0.5f, 0.25f}, {0, 0}, {560, 180});
    auto& img = button.AddComponent<eng::Image>();
    img.raycastTarget = true;
    img.color = eng::Color::Hex(0xFFC83D);
    img.sprite = "round";
    auto& btn = button.AddComponent<eng::Button>();
    auto& label = en.CreateObject("StartLabel", &button.transform());
    label.AddComponent<eng::RectTransform>().Stretch();
    label.AddComponent<eng::UIText>().text = "START";
    auto& hud = en.CreateObject("Hud", &canvasObj.transform());
    hud.AddComponent<eng::RectTransform>().Stretch();
    auto& scoreObj = en.CreateObject("ScoreText", &hud.transform());
    scoreObj.AddComponent<eng::RectTransform>().Place({0.8f, 0.95f}, {0, 0}, {300, 100});
    auto& score = scoreObj.AddComponent<eng::UIText>();
    score.text = "0";
    score.fontSize = 80;
    hud.SetActive(false);
    auto& play = en.CreateObject("Play").AddComponent<DemoPlay>();
    play.menu = &menu;
    play.hud = &hud;
    play.ship = &ship;
    play.score = &score;
    btn.AddListener([&en, p = eng::Ref<DemoPlay>(play)] {
      p->playing = true;
      p->menu->SetActive(false);
      p->hud->SetActive(true);
      en.store().SetString("Save", R"({"DamageGrade":1,"SpawnRateGrade":1,"BestScore":0,"Coins":0,"Level":1})");
      en.analytics().appMetrics->ReportEvent("level_start", {{"level", int64_t{1}}});
      en.analytics().appMetrics->SendEventsBuffer();
    });
  });
}

}  // namespace

int main() {
  static eng::LocalStorageStore store;
  static eng::WebAnalytics analytics;
  static eng::Engine engine;
  try {
    engine.SetStore(&store);
    engine.analytics() = analytics.Services();
    analytics.Attach(engine);
    engine.log().echo = [](const std::string& line) { std::puts(line.c_str()); };
    static eng::WebFrontEnd front(engine);
    BuildDemo(engine);
    engine.LoadScene(0);
    front.Start();
  } catch (const std::exception& ex) {
    cf_fail((std::string("cubefall could not start: ") + ex.what()).c_str());
  }
  return 0;
}
