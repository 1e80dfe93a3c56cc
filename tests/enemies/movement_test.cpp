// Straight moves per frame: direction x speed x frame time.
#include <gtest/gtest.h>

#include "enemies/cube.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "playfield/movement.h"
#include "weapons/bullet.h"

using namespace game;

// Each kind of mover is checked by its displacement in a single frame, once with a real frame time
// and once with none.
TEST(Movement, StepsByDirectionSpeedAndFrameTime) {
  eng::Engine e;
  // Makes a new object for each call, so no move builds on an earlier one. A name other than the
  // first three falls through to MoveParticle.
  auto run = [&](const char* what, float dt, float speed) {
    e.time().deltaTime = dt;
    eng::GameObject& obj = e.CreateObject(what);
    obj.transform().localPosition = {1, 2, 3};
    std::string w = what;
    if (w == "cube") {
      auto& c = obj.AddComponent<Cube>();
      c.Transform = &obj.transform();
      Movement::Move(c, speed);
    } else if (w == "bullet") {
      auto& b = obj.AddComponent<Bullet>();
      b.Transform = &obj.transform();
      b.Horizontal = 0.6f;
      b.Vertical = 0.8f;
      Movement::Move(b, speed);
    } else if (w == "boss") {
      Movement::BossMove(obj.transform(), 0.5f, -0.5f, speed);
    } else {
      Movement::MoveParticle(obj.transform(), speed);
    }
    return obj.transform().position() - eng::Vec3{1, 2, 3};
  };
  // x and y get a tolerance for float rounding, but z must match exactly, as these moves stay in
  // the plane.
  auto near = [](eng::Vec3 a, eng::Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && a.z == b.z;
  };
  EXPECT_TRUE(near(run("cube", 0.5f, 2), {0, -1, 0}));
  // Speed 10 for 0.1 s covers 1 unit, so the result is the direction itself.
  EXPECT_TRUE(near(run("bullet", 0.1f, 10), {0.6f, 0.8f, 0}));
  EXPECT_TRUE(near(run("boss", 0.25f, 4), {0.5f, -0.5f, 0}));
  EXPECT_TRUE(near(run("particle", 0.5f, 3), {0, -1.5f, 0}));
  for (const char* w : {"cube", "bullet", "boss", "particle"}) EXPECT_EQ(run(w, 0, 10), (eng::Vec3{0, 0, 0})) << w;
}
