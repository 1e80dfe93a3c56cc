// Keeps exactly one canvas enabled: the menu's on OnMenu, the in-game one on OnGameStarted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

enum class Canvases : int32_t { Menu = 0, InGame = 1 };

class CanvasesController : public eng::Component {
 public:
  // Scene-set: entry Menu is the main menu's canvas, entry InGame the in-game one.
  std::vector<eng::Ref<eng::Canvas>> _canvases;

  void Awake() override;
  void SetEnableCanvas(int index);

 private:
  void MenuCanvasOpen();
  void InGameCanvasOpen();
  void CloseCanvases();
};

}  // namespace game
