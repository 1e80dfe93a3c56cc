// Points of the level being played; shown after every change.
#pragma once

#include <functional>

#include "core/singleton.h"

namespace game {

class Score : public Singleton<Score> {
 public:
  void Start() override;
  void AddScore(int value);
  int GetScore() const { return _currentScore; }

  // Sees what the display is told (tests and tools).
  std::function<void(int score, bool isNewBest)> onShown;

 private:
  int _currentScore = 0;
  int _bestScore = 0;
  bool _isShowPanel = false;
};

}  // namespace game
