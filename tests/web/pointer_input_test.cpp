// Browser pointer events, which come at any moment, become whole frames of input.
#include <gtest/gtest.h>

#include "platform/web/pointer_input.h"

using namespace eng;

namespace {
std::vector<TouchPhase> Phases(const InputState& in) {
  std::vector<TouchPhase> out;
  for (const Touch& t : in.touches) out.push_back(t.phase);
  return out;
}
using P = TouchPhase;
}  // namespace

TEST(PointerInput, AFingerGoesThroughBeganMovedStationaryEnded) {
  PointerInput p;
  InputState in;
  p.Push(PointerEvent::TouchStart, 7, {100, 200});
  p.Fill(in);
  ASSERT_EQ(Phases(in), std::vector<P>{P::Began});
  EXPECT_EQ(in.touches[0].fingerId, 7);
  EXPECT_EQ(in.touches[0].position, Vec2(100, 200));
  p.Push(PointerEvent::TouchMove, 7, {130, 190});
  p.Fill(in);
  EXPECT_EQ(Phases(in), std::vector<P>{P::Moved});
  EXPECT_EQ(in.touches[0].position, Vec2(130, 190));
  p.Fill(in);
  EXPECT_EQ(Phases(in), std::vector<P>{P::Stationary});
  p.Push(PointerEvent::TouchEnd, 7, {131, 190});
  p.Fill(in);
  EXPECT_EQ(Phases(in), std::vector<P>{P::Ended});
  p.Fill(in);
  EXPECT_TRUE(in.touches.empty());
}

TEST(PointerInput, ATapBetweenTwoFramesIsStillBeganThenEnded) {
  PointerInput p;
  InputState in;
  p.Push(PointerEvent::TouchStart, 1, {10, 10});
  p.Push(PointerEvent::TouchMove, 1, {12, 10});
  p.Push(PointerEvent::TouchEnd, 1, {12, 10});
  p.Fill(in);
  ASSERT_EQ(Phases(in), std::vector<P>{P::Began});
  EXPECT_EQ(in.touches[0].position, Vec2(10, 10));  // where it went down, for the press
  p.Fill(in);
  ASSERT_EQ(Phases(in), std::vector<P>{P::Ended});
  EXPECT_EQ(in.touches[0].position, Vec2(12, 10));  // where it lifted, for the release
  p.Fill(in);
  EXPECT_TRUE(in.touches.empty());
}

TEST(PointerInput, FingersKeepTheirOrderAndACancelIsReported) {
  PointerInput p;
  InputState in;
  p.Push(PointerEvent::TouchStart, 4, {1, 1});
  p.Fill(in);
  p.Push(PointerEvent::TouchStart, 2, {2, 2});
  p.Push(PointerEvent::TouchCancel, 4, {1, 1});
  p.Fill(in);
  ASSERT_EQ(in.touches.size(), 2u);
  EXPECT_EQ(in.touches[0].fingerId, 4);
  EXPECT_EQ(in.touches[0].phase, P::Canceled);
  EXPECT_EQ(in.touches[1].fingerId, 2);
  EXPECT_EQ(in.touches[1].phase, P::Began);
  p.Fill(in);
  EXPECT_EQ(Phases(in), std::vector<P>{P::Stationary});
  EXPECT_TRUE(p.anyFingerDown());
}

TEST(PointerInput, AnIdReusedBeforeItsEndArrivedStartsANewFinger) {
  PointerInput p;
  InputState in;
  p.Push(PointerEvent::TouchStart, 0, {1, 1});
  p.Fill(in);
  p.Push(PointerEvent::TouchStart, 0, {50, 50});  // the end of the first one was lost
  p.Fill(in);
  EXPECT_EQ(Phases(in), (std::vector<P>{P::Ended, P::Began}));
  p.Fill(in);
  EXPECT_EQ(Phases(in), std::vector<P>{P::Stationary});
  EXPECT_EQ(in.touches[0].position, Vec2(50, 50));
}

TEST(PointerInput, MouseEdgesSurviveAClickBetweenTwoFrames) {
  struct Frame {
    bool down, held, up;
  };
  PointerInput p;
  InputState in;
  auto fill = [&] {
    p.Fill(in);
    return Frame{in.mouseDown[0], in.mouseHeld[0], in.mouseUp[0]};
  };
  auto same = [](Frame a, Frame b) { return a.down == b.down && a.held == b.held && a.up == b.up; };
  p.Push(PointerEvent::MouseDown, 0, {5, 6});
  p.Push(PointerEvent::MouseUp, 0, {5, 6});
  EXPECT_TRUE(same(fill(), {true, true, false}));
  EXPECT_EQ(in.mousePosition, Vec2(5, 6));
  EXPECT_TRUE(same(fill(), {false, false, true}));
  EXPECT_TRUE(same(fill(), {false, false, false}));
  // Held, then released and pressed again between two frames: a release, then a press.
  p.Push(PointerEvent::MouseDown, 0, {1, 1});
  EXPECT_TRUE(same(fill(), {true, true, false}));
  EXPECT_TRUE(same(fill(), {false, true, false}));
  p.Push(PointerEvent::MouseUp, 0, {1, 1});
  p.Push(PointerEvent::MouseDown, 0, {2, 2});
  EXPECT_TRUE(same(fill(), {false, false, true}));
  EXPECT_TRUE(same(fill(), {true, true, false}));
  p.Push(PointerEvent::MouseMove, 0, {9, 9});
  EXPECT_TRUE(same(fill(), {false, true, false}));
  EXPECT_EQ(in.mousePosition, Vec2(9, 9));
}

TEST(PointerInput, KeysLastOneFrame) {
  PointerInput p;
  InputState in;
  p.PushKey("b");
  p.Fill(in);
  EXPECT_TRUE(in.KeyDown("B"));
  p.Fill(in);
  EXPECT_TRUE(in.keysDown.empty());
}
