/*
 * Carries one request to play across a scene reload. Begin makes the kept object and asks for the
 * load; Update then waits until the old component is gone, a menu exists and the camera is still.
 */
#include "ui/quick_start.h"

#include "core/camera_controller.h"
#include "ui/menu_ui_controller.h"

namespace game {

void QuickStart::Begin(eng::Engine& engine, const eng::Component& fromOldScene) {
  eng::GameObject& holder = engine.CreateObject("QuickStart");
  engine.DontDestroyOnLoad(holder);
  holder.AddComponent<QuickStart>()._old = &fromOldScene;
  engine.LoadScene(engine.activeSceneName());
}

void QuickStart::Update() {
  if (_old) return;  // the reload comes at the end of this frame
  MenuUIController* menu = engine().FindObjectOfType<MenuUIController>();
  CameraController* camera = CameraController::Instance();
  if (!menu || (camera && camera->changing())) return;
  // A missing or disabled button is not retried: the object goes either way.
  if (eng::Button* start = menu->_startGameButton.get(); start && start->interactable) start->Click();
  engine().Destroy(gameObject());
}

}  // namespace game
