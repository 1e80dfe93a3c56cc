// Steady fire allocates nothing: with every weapon upgrade on, bullets are fired, bounce and die
// at the walls each frame, cubes are shot down, and the heap is not asked for memory once play
// has settled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../player/play_fixture.h"
#include "enemies/enemy_controller.h"
#include "upgrades/grades_in_game.h"
#include "weapons/bullet_controller.h"

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocationsCounted{0};
}  // namespace

// GCC, inlining these into callers, takes free() of what operator new returned for a mismatch;
// here both sides are malloc and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Counts every allocation of this test program while `countingAllocations` is set.
void* operator new(std::size_t n) {
  if (countingAllocations.load(std::memory_order_relaxed)) allocationsCounted.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (std::stable_sort's buffer uses them): left to the library, their memory
// would come from its allocator and go back through the free() above, which ASan calls a mismatch.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using namespace game;

namespace {
class SteadyFire : public game::testing::PlayFixture {
 protected:
  void ArmEverything() {
    GradesInGame& grades = *GradesInGame::Instance();
    for (int i = 0; i < 3; ++i) grades.UpgradeTurel();
    for (int i = 0; i < 4; ++i) grades.UpgradeSideBulled();
    for (int i = 0; i < 2; ++i) grades.UpgradeFrontBulled();
    for (int i = 0; i < 4; ++i) grades.UpgradeSpeedBulled();
    grades.UseBounces();
    // The turret volleys' log lines fill a short log soon; from then on it writes over itself.
    e().log().capacity = 400;
  }
  // Runs until the field holds no cube and their death bursts are over.
  void ShootAll() {
    EnemyController& enemies = *EnemyController::Instance();
    ASSERT_TRUE(hl().RunUntil([&] { return enemies.cubes().empty(); }, 20.f));
    ASSERT_TRUE(hl().RunUntil([&] { return enemies.deathParticles().empty(); }, 5.f));
  }
};
}  // namespace

TEST_F(SteadyFire, FramesOfFireBouncesAndDeathsAtTheWallsAllocateNothing) {
  StopWaves();
  Start();
  ArmEverything();
  hl().Run(6.f);
  BulletController& gun = *BulletController::Instance();
  const uint64_t firstShot = BulletController::NextSerial();
  const size_t objects = e().ObjectCount(), flying = gun.bullets().size();

  countingAllocations = true;
  allocationsCounted = 0;
  hl().Run(2.f);
  countingAllocations = false;
  EXPECT_EQ(allocationsCounted.load(), 0);
  // Fire went on all along, and bullets died at the walls to be fired again.
  const uint64_t shots = BulletController::NextSerial() - firstShot;
  EXPECT_GT(shots, 100u);
  EXPECT_GT(flying + shots - gun.bullets().size(), 100u);  // died
  EXPECT_EQ(e().ObjectCount(), objects);
}

TEST_F(SteadyFire, ShootingCubesDownAllocatesNothingOnceTheirBurstsHaveBeenSeen) {
  StopWaves();
  Start();
  ArmEverything();
  hl().Run(2.f);
  EnemyController& enemies = *EnemyController::Instance();
  // Three waves shot down, so every kind of death has happened and its burst was kept.
  for (int i = 0; i < 3; ++i) enemies.SpawnNewEnemyWave(WaveType::Normal);
  ShootAll();
  enemies.SpawnNewEnemyWave(WaveType::Normal);  // making cubes may allocate; their deaths may not
  hl().Step();                                  // nor may their first contacts
  const size_t cubes = enemies.cubes().size();
  ASSERT_GT(cubes, 0u);

  countingAllocations = true;
  allocationsCounted = 0;
  ShootAll();
  countingAllocations = false;
  EXPECT_EQ(allocationsCounted.load(), 0) << "while " << cubes << " cubes died";
}
