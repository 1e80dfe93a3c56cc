// Drags by mouse and by touch become start, offset and end events in world units.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "player/swipe_detection.h"

using namespace game;

namespace {
struct Recorder {
  std::vector<float> offsets;
  int started = 0, finished = 0;
  void Attach() {
    SwipeDetection::OnSwiped.Subscribe([this](float d) { offsets.push_back(d); });
    SwipeDetection::OnSwipeStarted.Subscribe([this] { ++started; });
    SwipeDetection::OnSwipeFinished.Subscribe([this] { ++finished; });
  }
};

class Swipe : public game::testing::PlayFixture {
 protected:
  void SetUp() override {}
  void Play() {
    Boot();
    StopWaves();
    Start();
    SettleCamera();
    rec.Attach();
  }
  Recorder rec;
};
}  // namespace

TEST_F(Swipe, MouseDragHeldStillRepeatsTheSameOffsetEveryFrameUntilRelease) {
  Play();
  const float y = 500;
  hl().MouseDown({ScreenX(1.f), y});
  hl().Step();
  EXPECT_EQ(rec.started, 1);
  hl().MouseMove({ScreenX(-0.5f), y + 300});  // vertical movement plays no part
  for (int i = 0; i < 5; ++i) hl().Step();
  ASSERT_EQ(rec.offsets.size(), 5u);
  for (float d : rec.offsets) EXPECT_NEAR(d, -1.5f, 1e-3f);
  hl().MouseUp();
  hl().Step();
  EXPECT_EQ(rec.finished, 1);
  hl().Run(0.2f);
  EXPECT_EQ(rec.offsets.size(), 5u);
}

TEST_F(Swipe, PauseRaisesNothingAndAResumedDragContinuesFromItsOldStart) {
  Play();
  hl().MouseDown({ScreenX(0), 500});
  hl().Step();
  GameStateController::Instance()->ShowUpgradePanel();
  hl().MouseMove({ScreenX(2.f), 500});
  hl().Run(0.3f);
  EXPECT_TRUE(rec.offsets.empty());
  Start();
  hl().Step();
  ASSERT_EQ(rec.offsets.size(), 1u);
  EXPECT_NEAR(rec.offsets[0], 2.f, 1e-3f);
}

TEST_F(Swipe, ADragBegunBeforePlayReportsTheAbsoluteFingerPosition) {
  Boot();
  StopWaves();
  SettleCamera();
  rec.Attach();
  hl().MouseDown({ScreenX(1.25f), 500});
  hl().Step();
  Start();
  hl().Step();
  ASSERT_EQ(rec.offsets.size(), 1u);
  EXPECT_EQ(rec.started, 0);
  EXPECT_NEAR(rec.offsets[0], 1.25f, 1e-3f);
}

TEST_F(Swipe, OnlyTheFirstFingerCountsAndLiftingItEndsTheDrag) {
  mobile = true;
  Play();
  hl().TouchDown(0, {ScreenX(0), 400});
  hl().Step();
  hl().TouchDown(1, {ScreenX(3.f), 400});
  hl().TouchMove(0, {ScreenX(1.f), 400});
  hl().Step();
  hl().TouchMove(1, {ScreenX(-3.f), 400});
  hl().Step();  // first finger stationary
  EXPECT_EQ(rec.started, 1);
  ASSERT_EQ(rec.offsets.size(), 2u);
  EXPECT_NEAR(rec.offsets[0], 1.f, 1e-3f);
  EXPECT_NEAR(rec.offsets[1], 1.f, 1e-3f);
  hl().TouchUp(0);
  hl().Step();
  EXPECT_EQ(rec.finished, 1);
}
