// One trigger-contact step with many small moving boxes (bullets) against larger boxes (cubes)
// and long walls, all in one view, through the real engine.
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"

using namespace eng;

namespace {
constexpr int kBullet = 8, kCube = 9, kWall = 11;

void ContactStep(benchmark::State& state) {
  const int bullets = static_cast<int>(state.range(0));
  Engine e;
  // Pairs within one layer are switched off, so overlapping bullets, cubes or walls add no
  // contacts among themselves.
  e.physics().SetLayerCollision(kBullet, kBullet, false);
  e.physics().SetLayerCollision(kWall, kWall, false);
  e.physics().SetLayerCollision(kCube, kCube, false);
  // The fixed seed puts the bullets in the same places on every run with the same count.
  RandomSource rnd(42);
  // A view of 10 x 20 units around the origin.
  std::vector<Transform*> moving;
  for (int i = 0; i < bullets; ++i) {
    auto& g = e.CreateObject("bullet");
    g.SetLayer(kBullet);
    g.transform().localPosition = {rnd.Value() * 10 - 5, rnd.Value() * 20 - 10, 0};
    g.AddComponent<BoxCollider>().SetSize({0.12f, 0.3f});
    moving.push_back(&g.transform());
  }
  for (int i = 0; i < 300; ++i) {
    auto& g = e.CreateObject("cube");
    g.SetLayer(kCube);
    // Ten columns by thirty rows; the integer division picks the row, so i = 299 lands at (4.5,
    // 8.4). Rows are 0.6 apart and boxes 0.9 tall, so neighbouring rows overlap.
    g.transform().localPosition = {(i % 10) - 4.5f, (i / 10) * 0.6f - 9.f, 0};
    g.AddComponent<BoxCollider>().SetSize({0.9f, 0.9f});
  }
  for (int i = 0; i < 13; ++i) {
    auto& g = e.CreateObject("wall");
    g.SetLayer(kWall);
    bool vertical = i % 2 == 0;
    // Even i stand left (0, 2, 4) or right (6 to 12), odd i lie at the top (1, 3, 5) or bottom (7
    // to 11), so walls on one side coincide.
    g.transform().localPosition = vertical ? Vec3(i < 6 ? -5.5f : 5.5f, 0, 0) : Vec3(0, i < 6 ? 10.5f : -10.5f, 0);
    g.AddComponent<BoxCollider>().SetSize(vertical ? Vec2{1, 22} : Vec2{12, 1});
  }
  Physics& physics = e.physics();
  for (auto _ : state) {
    // Moving the bullets is timed along with the step.
    for (size_t i = 0; i < moving.size(); ++i) {
      Vec3& p = moving[i]->localPosition;
      p.y += 0.05f;
      // Wrapping by the view's height, 10.02 to -9.98, keeps the bullet density steady however
      // many iterations run.
      if (p.y > 10) p.y -= 20;
    }
    physics.Step();
    benchmark::DoNotOptimize(physics.ContactCount());
  }
  state.SetItemsProcessed(state.iterations() * bullets);
}
}  // namespace

BENCHMARK(ContactStep)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
