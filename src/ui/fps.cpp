#include "ui/fps.h"

#include <cmath>
#include <string>

namespace game {

void FPS::Start() { eng::Time::SetTargetFrameRate(300); }

void FPS::Update() {
  float unscaled = eng::Time::unscaledDeltaTime();
  if (unscaled > 0) current = 1.f / unscaled;
  float t = eng::mathf::Clamp01(2.f * eng::Time::deltaTime());
  avgFrameRate = avgFrameRate + (current - avgFrameRate) * t;
  // The "0" format: rounded to a whole number, no decimals.
  if (auto* text = display_Text.get()) text->text = std::to_string(static_cast<long long>(std::lround(avgFrameRate)));
}

}  // namespace game
