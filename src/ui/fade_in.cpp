#include "ui/fade_in.h"

#include <algorithm>

namespace game {

void FadeIn::Play(float wait) {
  if (fading()) Apply(1);  // a fade cut short: back to the true opacities first
  _parts.clear();
  const eng::GameObject* shield = _shield.get();
  for (eng::Image* i : gameObject().GetComponentsInChildren<eng::Image>())
    if (&i->gameObject() != shield) _parts.push_back({i, nullptr, i->color.a});
  for (eng::UIText* t : gameObject().GetComponentsInChildren<eng::UIText>()) _parts.push_back({nullptr, t, t->color.a});
  _wait = std::max(0.f, wait);
  _pop = _wait > 0;  // an entrance after a moment to watch; a panel there at once holds still
  _left = _duration;
  if (auto* s = _shield.get()) s->SetActive(_wait > 0);
  Apply(0);
}

void FadeIn::Update() {
  float dt = eng::Time::unscaledDeltaTime();
  if (_wait > 0) {
    _wait -= dt;
    if (_wait > 0) return;
    dt = -_wait;  // what is left of this frame goes to the fade
    _wait = 0;
    if (auto* s = _shield.get()) s->SetActive(false);
  }
  if (_left <= 0) return;
  _left = std::max(0.f, _left - dt);
  const float u = _duration > 0 ? 1 - _left / _duration : 1;
  Apply(u * (2 - u));  // eases out
}

void FadeIn::Apply(float share) {
  for (Part& p : _parts) {
    if (p.image) p.image->color.a = p.alpha * share;
    if (p.text) p.text->color.a = p.alpha * share;
  }
  if (auto* c = _card.get(); c && (_pop || share >= 1)) {
    const float s = 0.9f + 0.1f * share;
    c->localScale = {s, s, 1};
  }
}

}  // namespace game
