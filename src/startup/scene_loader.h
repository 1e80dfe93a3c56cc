// The start-up gate: waits for the social-platform service to report its initialisation, then
// loads the game scene. It does not wait for ever: after kGateTimeout seconds of unscaled time
// the game scene is loaded anyway.
#pragma once

#include <cstdint>
#include <string>

#include "core/singleton.h"

namespace game {

class SceneLoader : public Singleton<SceneLoader> {
 public:
  enum class InitSDKFlag : int32_t { Facebook = 0, GameAnalytics = 1, IAP = 2 };
  static constexpr float kGateTimeout = 5.f;
  static constexpr int kGameSceneIndex = 1;

  void Start() override;

  void LoadScene(const std::string& name);
  void LoadScene(int id);
  void SetInitFlag(InitSDKFlag sdk);

  bool _isFavebookInit = false;
  bool _isGAInit = false;
  bool _isIAPInit = false;

 private:
  void WaitForSDKInit();
  void OpenGate();
  bool _gateOpened = false;
};

}  // namespace game
