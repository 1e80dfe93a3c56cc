#include "app/screenshot.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/autopilot.h"
#include "app/commands.h"
#include "app/launch.h"
#include "app/look_sheet.h"
#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/game_scene.h"
#include "scenes/look.h"
#include "scenes/scene_view.h"

#ifdef CUBEFALL_HAVE_SDL
#include "platform/sdl/offscreen.h"
#include "platform/sdl/text_cache.h"
#endif

namespace app {

namespace {
// The scripts of the moments in play: the game started from the menu, the picture's moment
// reached with the autopilot at the controls. Each returns why it could not, or "".
struct PlayScript {
  eng::Headless& h;
  game::SceneView& view;
  Autopilot& pilot;
};

std::string ToPlayOrPause(PlayScript& p, const std::string& scene) {
  p.pilot.RunUntil([] { return false; }, 9);
  if (!game::InPlay()) return "the level ended before the picture";
  if (scene == "play") return "";
  p.pilot.Release();
  p.h.PressKey("p");
  p.h.Run(0.5f);
  return p.h.engine().paused ? "" : "the game did not pause";
}

std::string ToLoss(PlayScript& p) {
  // Steers into the cubes: a ship left alone may survive well-made waves.
  p.pilot.seek = true;
  auto lost = [&] {
    p.view.Search();
    auto hud = p.view.Hud();
    return hud && hud->lost;
  };
  if (!p.pilot.RunUntil(lost, 240)) return "the ship was never hit";
  p.h.Run(1.6f);  // the burst, then the panel's entrance
  return "";
}

std::string ToFight(PlayScript& p) {
  auto shown = [&] {
    p.view.Search();
    auto hud = p.view.Hud();
    return hud && hud->bannerFight && hud->bannerTime > 0.6f;
  };
  return p.pilot.RunUntil(shown, 240) ? "" : "no boss fight began";
}

std::string ToChoice(PlayScript& p) {
  p.pilot.answerChoices = false;
  if (!p.pilot.RunUntil([] { return game::UpgradeChoiceOpen(); }, 120)) return "no upgrade choice came up";
  p.pilot.Release();
  p.h.Run(0.6f);
  // Pick the middle card: it grows, its description shows and the continue button appears.
  p.view.Search();
  auto choice = p.view.Choice();
  if (choice && choice->cards.size() > 1 && choice->cards[1]) p.h.Click(*choice->cards[1]);
  p.h.Run(0.5f);
  return "";
}

// A boss fight: the boss well inside the view, bullets flying; for "kill", the moment after.
std::string ToBoss(PlayScript& p, const std::string& scene) {
  bool seen = p.pilot.RunUntil(
      [&] {
        auto boss = p.view.BossPosition();
        auto* cam = eng::Camera::main();
        if (!boss || !cam) return false;
        return boss->y < cam->transform().position().y + cam->orthographicSize * 0.45f;
      },
      240);
  if (!seen) return "no boss came into view";
  if (scene != "kill") return "";
  p.pilot.answerChoices = false;
  // A second of the fight, then the boss goes down at once: how long a pilot would take over a
  // boss, or whether it lives through the fight, depends on the level data, not on the picture.
  // The kill opens the choice, or ends the level when it was the level's last boss.
  auto killed = [&] {
    p.view.Search();
    return game::UpgradeChoiceOpen() || !game::InPlay() || !p.view.BossPosition();
  };
  p.pilot.RunUntil(killed, 1);
  if (!killed() && !game::DestroyBoss()) return "the boss was gone before its kill";
  if (!p.pilot.RunUntil(killed, 5)) return "the boss was never killed";
  p.pilot.Release();
  p.h.Run(0.3f);  // the burst under way, the choice still waiting
  return "";
}

// Opens a panel of the menu with its button.
std::string OpenMenuPanel(eng::Headless& h, eng::Button* button, const char* missing, float settle) {
  if (!button) return missing;
  h.Click(*button);
  h.Run(settle);
  return "";
}

// Drives the real game to the asked moment; returns why it could not, or "".
std::string Script(eng::Headless& h, const std::string& scene) {
  eng::Engine& e = h.engine();
  if (!h.RunUntil([&] { return e.activeSceneName() == game::kGameSceneName; }, 10))
    return "the game scene did not load";
  h.Run(1.2f);  // the menu settles
  if (scene == "menu") return "";
  game::SceneView view(e);
  view.Search();
  const auto menu = view.Menu();
  if (scene == "upgrades")
    return OpenMenuPanel(h, menu ? menu->openUpgrades : nullptr, "no upgrades button in the menu", 1.f);
  if (scene == "settings") return OpenMenuPanel(h, menu ? menu->settings : nullptr, "no settings button in the menu", 0.5f);
  if (!menu || !menu->start) return "no start button in the menu";
  h.Click(*menu->start);
  Autopilot pilot(h);
  PlayScript p{h, view, pilot};
  if (scene == "play" || scene == "pause") return ToPlayOrPause(p, scene);
  if (scene == "lose") return ToLoss(p);
  if (scene == "fight") return ToFight(p);
  if (scene == "choice") return ToChoice(p);
  return ToBoss(p, scene);
}

}  // namespace

int ScreenshotMain(int argc, char** argv) {
  ShotOptions o;
  if (auto stop = ReadShotOptions({argv + (argc > 0 ? 1 : 0), argv + argc}, o)) return *stop;
#ifdef CUBEFALL_HAVE_SDL
  const Report report = ToStderr("cubefall: ");
  return Launch(report, [&] {
    eng::Engine* engine = nullptr;
    std::unique_ptr<eng::Engine> sheet;
    std::unique_ptr<game::GameRuntime> rt;
    std::unique_ptr<eng::Headless> h;
    const Resources found = FindResources(o.dataDir, o.fontPath, true);
    if (o.scene == "shapes") {
      sheet = std::make_unique<eng::Engine>();
      engine = sheet.get();
      game::RegisterLook();
      h = std::make_unique<eng::Headless>(*engine, o.size.w, o.size.h);
      RegisterLookSheet(*engine);
      engine->LoadScene(0);
      h->Run(static_cast<float>(o.at) + 0.5f);
    } else {
      game::RuntimeOptions ro;
      ro.seed = o.seed;
      ro.debug = o.debug;
      ro.width = o.size.w;
      ro.height = o.size.h;
      rt = StartRuntime(ro, found);
      engine = &rt->engine();
      h = std::make_unique<eng::Headless>(*engine, o.size.w, o.size.h);
      rt->Boot();
      std::string why = Script(*h, o.scene);
      if (!why.empty()) {
        report("screenshot: " + why);
        return kExitFailed;
      }
      Autopilot pilot(*h);
      pilot.answerChoices = o.scene != "choice";
      pilot.RunUntil([] { return false; }, static_cast<float>(o.at));
    }
    engine->BuildDrawListNow();
    std::unique_ptr<eng::OffscreenRenderer> r;
    try {
      r = std::make_unique<eng::OffscreenRenderer>(o.size.w, o.size.h, RequireFont(found));
    } catch (const eng::FontError& e) {
      if (!found.fontFrom.empty()) throw UsageError(found.fontFrom + ": " + e.what());
      throw;
    }
    r->Draw(engine->drawList());
    std::string err;
    if (!r->SavePng(o.out, &err)) {
      report(err);
      return kExitFailed;
    }
    return 0;
  });
#else
  std::fprintf(stderr, "cubefall: built without SDL; screenshots are not available\n");
  return kExitFailed;
#endif
}

}  // namespace app
