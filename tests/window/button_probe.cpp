// Prints where the menu's start button sits in a window of the given size, in window pixels
// from the top-left, so the window test clicks it wherever the layout puts it.
#include <cstdio>
#include <cstdlib>

#include "platform/headless/headless.h"
#include "scenes/game_scene.h"
#include "scenes/runtime.h"
#include "ui/menu_ui_controller.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
  game::RuntimeOptions o;
  o.width = w;
  o.height = h;
  game::GameRuntime rt(o);
  eng::Headless head(rt.engine(), w, h);
  rt.Boot();
  if (!head.RunUntil([&] { return rt.engine().activeSceneName() == game::kGameSceneName; }, 10)) return 1;
  head.Run(1);
  auto* menu = rt.engine().FindObjectOfType<game::MenuUIController>();
  if (!menu || !menu->_startGameButton) return 1;
  eng::Vec2 c = eng::Headless::CentreOf(*menu->_startGameButton);
  std::printf("%d %d\n", static_cast<int>(c.x), static_cast<int>(static_cast<float>(h) - c.y));
  return 0;
}
