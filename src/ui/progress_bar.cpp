/*
 * Sets the level slider and places or hides the bonus markers along it. Marker positions use the
 * width read in Start, so Start must run first: until then the width is 0.
 */
#include "ui/progress_bar.h"

namespace game {

void ProgressBar::Start() {
  if (auto* slider = _progressSlider.get())
    if (auto* rt = slider->GetComponent<eng::RectTransform>()) _sliderWidth = rt->RectSize().x;
}

void ProgressBar::SetSliderValue(float value) {
  if (auto* slider = _progressSlider.get()) slider->value = value;
}

// Hides one marker per call, the first in list order still active; a boss kill uses up none.
void ProgressBar::CollectBonus(bool isKillBoss) {
  if (isKillBoss) return;
  for (auto& marker : _bonusImage) {
    eng::RectTransform* rt = marker.get();
    if (rt && rt->gameObject().activeSelf()) {
      rt->gameObject().SetActive(false);
      return;
    }
  }
}

void ProgressBar::ActiveBonusImage(int index, float position) {
  if (index < 0 || static_cast<size_t>(index) >= _bonusImage.size()) {
    eng::Log::Write("ActiveBonusImage: no bonus marker " + std::to_string(index));
    return;
  }
  eng::RectTransform* rt = _bonusImage[static_cast<size_t>(index)].get();
  if (!rt) return;
  rt->gameObject().SetActive(true);
  // On a slider 400 wide, position 0.5 gives x = 200.
  rt->anchoredPosition = {_sliderWidth * position, 0};
}

}  // namespace game
