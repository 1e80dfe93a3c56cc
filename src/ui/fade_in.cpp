#include "ui/fade_in.h"

#include <algorithm>

namespace game {

void FadeIn::Play() {
  if (_left > 0) Apply(1);  // a fade cut short: back to the true opacities first
  _parts.clear();
  for (eng::Image* i : gameObject().GetComponentsInChildren<eng::Image>()) _parts.push_back({i, nullptr, i->color.a});
  for (eng::UIText* t : gameObject().GetComponentsInChildren<eng::UIText>()) _parts.push_back({nullptr, t, t->color.a});
  _left = _duration;
  Apply(0);
}

void FadeIn::Update() {
  if (_left <= 0) return;
  _left = std::max(0.f, _left - eng::Time::unscaledDeltaTime());
  const float u = _duration > 0 ? 1 - _left / _duration : 1;
  Apply(u * (2 - u));  // eases out
}

void FadeIn::Apply(float share) {
  for (Part& p : _parts) {
    if (p.image) p.image->color.a = p.alpha * share;
    if (p.text) p.text->color.a = p.alpha * share;
  }
}

}  // namespace game
