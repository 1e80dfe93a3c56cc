/*
 * Hooks a derived front end into the engine through callbacks that capture this, and takes back
 * just the hooks recorded in parts_.
 */
#include "platform/front_end.h"

namespace eng {

FrontEnd::~FrontEnd() { Disconnect(); }

void FrontEnd::Disconnect() {
  if (parts_.screen) engine_.sceneLoading.Unsubscribe(loading_);
  if (parts_.draws) engine_.presenter = nullptr;
  if (parts_.sounds) engine_.audio().SetOutput({});
  // Cleared so that a second call, from the destructor, leaves the engine's hooks alone.
  parts_ = {};
}

void FrontEnd::Connect(Parts parts) {
  parts_ = parts;
  if (parts.screen) {
    loading_ = engine_.sceneLoading.Subscribe([this] { FixScreen(); });
    FixScreen();
  }
  if (parts.draws) engine_.presenter = [this](const DrawList& list) { Present(list); };
  if (parts.sounds) engine_.audio().SetOutput([this](AudioService& audio, float dt) { Sound(audio, dt); });
}

void FrontEnd::RunFrame(float dt) {
  input_.Fill(engine_.input());
  // Fill leaves this flag alone, so the front end's own value is written back each frame.
  engine_.input().isMobile = mobile_;
  engine_.Frame(dt);
  // A key counts in the frame it was pressed in only.
  engine_.input().keysDown.clear();
}

}  // namespace eng
