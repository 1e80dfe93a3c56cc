/*
 * Runs two paths to OpenGate side by side: a wait on the flag that SetInitFlag raises, and an
 * unscaled timer. Neither cancels the other, so OpenGate must tolerate a second call.
 */
#include "startup/scene_loader.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace game {

void SceneLoader::Start() { WaitForSDKInit(); }

void SceneLoader::WaitForSDKInit() {
  WaitUntil([this] { return _isFavebookInit; }, [this] { OpenGate(); });
  InvokeUnscaled(
      [this] {
        if (_gateOpened) return;
        eng::Log::Write("SceneLoader: the social platform did not report its initialisation within 5 s; loading the game anyway");
        OpenGate();
      },
      kGateTimeout);
}

void SceneLoader::OpenGate() {
  if (_gateOpened) return;
  // Set before loading, so a flag that arrives after the timeout cannot load the game scene again.
  _gateOpened = true;
  LoadScene(kGameSceneIndex);
}

void SceneLoader::LoadScene(const std::string& name) { engine().LoadScene(name); }
void SceneLoader::LoadScene(int id) { engine().LoadScene(id); }

void SceneLoader::SetInitFlag(InitSDKFlag sdk) {
  switch (sdk) {
    case InitSDKFlag::Facebook: _isFavebookInit = true; break;
    case InitSDKFlag::GameAnalytics: _isGAInit = true; break;
    case InitSDKFlag::IAP: _isIAPInit = true; break;
  }
}

}  // namespace game
