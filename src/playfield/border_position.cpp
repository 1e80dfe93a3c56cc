/*
 * Measures the main camera's view in world units and lays the walls around it. Awake first reads
 * the wall thicknesses and the camera's height, since ChangeBordersPosition, which it calls last,
 * works out the places from them. Later calls measure the view anew but keep those first values.
 */
#include "playfield/border_position.h"

#include "platform/camera.h"
#include "upgrades/grades_in_game.h"

namespace game {

namespace {
void Place(const eng::Ref<eng::Transform>& t, float x, float y) {
  if (t) t->SetPosition({x, y, 0});
}
void Place(const eng::Ref<eng::Transform>& t, float x, float y, float rotation) {
  if (!t) return;
  t->SetPosition({x, y, 0});
  t->localRotation = rotation;
}
// An index past the end gives an empty reference, which Place skips, so a group may have fewer
// walls.
eng::Ref<eng::Transform> At(const std::vector<eng::Ref<eng::Transform>>& list, size_t i) {
  return i < list.size() ? list[i] : eng::Ref<eng::Transform>();
}
}  // namespace

void BorderPosition::Awake() {
  if (auto k = At(_killBorders, 0)) _killBorderSize = k->localScale.y;
  if (auto b = At(_bounceBorders, 0)) _bounceBorderSize = b->localScale.y;
  if (eng::Camera* cam = eng::Camera::main()) _cameraOffsetY = cam->transform().position().y;
  _bounceToken = GradesInGame::OnUseBounce.Subscribe(*this, [this](bool value) { Grades_OnUseBounce(value); });
  ChangeBordersPosition();
}

// The upgrades empty their events when they go; this covers walls that go alone.
void BorderPosition::OnDestroy() { GradesInGame::OnUseBounce.Unsubscribe(_bounceToken); }

void BorderPosition::ChangeBordersPosition() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  _screenSize = cam->ViewportToWorldPoint({1, 1, 0}) - cam->ViewportToWorldPoint({0, 0, 0});
  SetKillBorderPosition(_screenSize);
  SetKillEnemyBorderPosition(_screenSize);
  SetBounceBorderPosition(_screenSize);
  SetBounceBossBorderPosition(_screenSize);
}

// Switches the plain bounce walls only; the boss walls are left as they are.
void BorderPosition::Grades_OnUseBounce(bool value) {
  for (auto& t : _bounceBorders)
    if (t) t->gameObject().SetActive(value);
}

void BorderPosition::SetKillBorderPosition(eng::Vec3 s) {
  const float K = _killBorderSize, c = _cameraOffsetY;
  // Half the view, half the wall, and 5% of the view as a gap: for a width of 10 and K = 2, x is
  // 0.5 + 6 = 6.5, so the inner face is at 5.5, half a unit outside the edge.
  float x = s.x * 0.05f + (K + s.x) * 0.5f;
  float y = s.y * 0.05f + (K + s.y) * 0.5f;
  Place(At(_killBorders, 0), x, 0, 90);
  Place(At(_killBorders, 1), -x, 0, 90);
  Place(At(_killBorders, 2), 0, c + y, 0);
  Place(At(_killBorders, 3), 0, c - y, 0);
}

void BorderPosition::SetKillEnemyBorderPosition(eng::Vec3 s) {
  const float K = _killBorderSize, c = _cameraOffsetY;
  // The gap here is 10% of the height, twice that of the bottom kill wall.
  Place(At(_killEnemyBorders, 0), 0, c - ((K + s.y) * 0.5f + s.y * 0.1f), 0);
}

void BorderPosition::SetBounceBorderPosition(eng::Vec3 s) {
  const float B = _bounceBorderSize, c = _cameraOffsetY;
  // No gap: the inner face lies on the view's edge, so bullets turn before they reach the kill
  // walls.
  Place(At(_bounceBorders, 0), (B + s.x) * 0.5f, 0);
  Place(At(_bounceBorders, 1), (B + s.x) * -0.5f, 0);
  Place(At(_bounceBorders, 2), 0, c + (B + s.y) * 0.5f);
  Place(At(_bounceBorders, 3), 0, c + (B + s.y) * -0.5f);
}

void BorderPosition::SetBounceBossBorderPosition(eng::Vec3 s) {
  const float B = _bounceBorderSize, c = _cameraOffsetY;
  Place(At(_bounceBossBorders, 0), (B + s.x) * 0.5f, 0);
  Place(At(_bounceBossBorders, 1), (B + s.x) * -0.5f, 0);
  // These two reach into the view. For a height of 20 and B = 2 the upper wall is at c + 7 and the
  // lower at c - 5, so their inner faces are at c + 6 and c - 4, 20% and 30% of the height inside
  // the edges.
  Place(At(_bounceBossBorders, 2), 0, c + (s.y * -0.2f + (B + s.y) * 0.5f));
  Place(At(_bounceBossBorders, 3), 0, c - (s.y * -0.3f + (B + s.y) * 0.5f));
}

}  // namespace game
