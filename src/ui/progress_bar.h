// The level's progress slider and the bonus markers along it.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace game {

class ProgressBar : public eng::Component {
 public:
  // Scene-set. Each marker is anchored at the bar's left end.
  eng::Ref<eng::Slider> _progressSlider;
  std::vector<eng::Ref<eng::RectTransform>> _bonusImage;

  void Start() override;

  void SetSliderValue(float value);
  void CollectBonus(bool isKillBoss);
  void ActiveBonusImage(int index, float position);

  float sliderWidth() const { return _sliderWidth; }

 private:
  float _sliderWidth = 0;
};

}  // namespace game
