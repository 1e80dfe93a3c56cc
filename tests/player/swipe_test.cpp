// Drags by mouse and by touch become start, offset and end events in world units.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "player/swipe_detection.h"

using namespace game;

namespace {
// Counts swipe events and keeps the offsets in arrival order. Attach captures `this`, so the
// recorder must stay at one address while subscribed. Assigning a fresh Recorder to it clears the
// counts without moving it.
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
  // Leaves out the base class's SetUp, so a test can choose `mobile` before it boots the game.
  void SetUp() override {}
  // The camera settles before any drag, because ScreenX turns world units into pixels through the
  // view, and a zoom under way would change the offsets. The recorder attaches last and so sees
  // the test's own input only.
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
  // One offset per frame, each measured from the press and not from the last frame: -0.5 - 1 =
  // -1.5 five times over.
  ASSERT_EQ(rec.offsets.size(), 5u);
  for (float d : rec.offsets) EXPECT_NEAR(d, -1.5f, 1e-3f);
  hl().MouseUp();
  hl().Step();
  EXPECT_EQ(rec.finished, 1);
  hl().Run(0.2f);
  EXPECT_EQ(rec.offsets.size(), 5u);
}

// A finger or button held from before play, or through a pause, moves nothing once play runs:
// a pause ends the drag, and only a new press starts one.
TEST_F(Swipe, AHoldFromBeforePlayOrThroughAPauseMovesNothingUntilPressedAgain) {
  for (bool touch : {false, true})
    for (bool throughPause : {false, true}) {
      SCOPED_TRACE(std::string(touch ? "touch" : "mouse") + (throughPause ? ", through a pause" : ", before play"));
      mobile = touch;
      rec = Recorder{};
      Boot();
      StopWaves();
      SettleCamera();
      rec.Attach();
      auto press = [&](float x) { touch ? hl().TouchDown(0, {ScreenX(x), 500}) : hl().MouseDown({ScreenX(x), 500}); };
      auto move = [&](float x) { touch ? hl().TouchMove(0, {ScreenX(x), 500}) : hl().MouseMove({ScreenX(x), 500}); };
      auto lift = [&] { touch ? hl().TouchUp(0) : hl().MouseUp(); };
      if (throughPause) Start();
      press(0);
      hl().Step();
      if (throughPause) {
        // The panel pauses play while the finger or button is still down.
        GameStateController::Instance()->ShowUpgradePanel();
        hl().Step();
        EXPECT_EQ(rec.finished, 1) << "the pause ends the drag";
      }
      move(2.f);
      hl().Run(0.3f);
      // Play runs again with the press still held at 2, yet no offset may come.
      Start();
      hl().Run(0.3f);
      EXPECT_TRUE(rec.offsets.empty());
      lift();
      hl().Step();
      press(2.f);
      hl().Step();
      move(3.f);
      hl().Step();
      ASSERT_FALSE(rec.offsets.empty());
      // Measured from the new press: 3 - 2 = 1. Had the old press at 0 survived, this would be 3.
      EXPECT_NEAR(rec.offsets.back(), 1.f, 1e-3f);
    }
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
  // The frame of the press gives no offset; the two frames after it give one each. The second
  // finger's move to -3 changes neither.
  ASSERT_EQ(rec.offsets.size(), 2u);
  EXPECT_NEAR(rec.offsets[0], 1.f, 1e-3f);
  EXPECT_NEAR(rec.offsets[1], 1.f, 1e-3f);
  hl().TouchUp(0);
  hl().Step();
  EXPECT_EQ(rec.finished, 1);
}
