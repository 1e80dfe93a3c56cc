// The page's input events reach the shared input rules unchanged: the same table of sequences
// as every front end, fed as the page numbers its events.
#include <gtest/gtest.h>

#include <memory>

#include "platform/web/pointer_input.h"
#include "../support/input_table.h"

using namespace eng;
using input_table::Raw;

// Feeds page events by number into an InputAccumulator and reads back the state that Fill
// produces. The table test hands RunAll three callbacks: one starts a fresh accumulator, one
// translates and feeds an event, one fills a frame. The second test feeds keys and an unknown kind
// directly.
TEST(PageInput, TableOfSequencesGivesItsFrames) {
  std::unique_ptr<InputAccumulator> acc;
  InputState in;
  input_table::RunAll(
      [&] { acc = std::make_unique<InputAccumulator>(); },
      [&](const input_table::Event& e) {
        PageEvent k = PageEvent::TouchStart;
        switch (e.kind) {
          case Raw::Down: k = PageEvent::TouchStart; break;
          case Raw::Move: k = PageEvent::TouchMove; break;
          case Raw::Up: k = PageEvent::TouchEnd; break;
          case Raw::Cancel: k = PageEvent::TouchCancel; break;
          case Raw::Press: k = PageEvent::MouseDown; break;
          case Raw::Drag: k = PageEvent::MouseMove; break;
          case Raw::Release: k = PageEvent::MouseUp; break;
          // A frame mark has no page event, so it returns before anything is fed.
          case Raw::Frame: return true;
        }
        FeedPageEvent(*acc, static_cast<int>(k), e.id, e.at);
        return true;
      },
      [&]() -> const InputState& {
        acc->Fill(in);
        return in;
      });
}

TEST(PageInput, KeysArriveByCharacterCodeAndUnknownKindsAreIgnored) {
  InputAccumulator acc;
  InputState in;
  FeedPageEvent(acc, static_cast<int>(PageEvent::Key), 'b', {});
  FeedPageEvent(acc, static_cast<int>(PageEvent::Key), 27, {});
  // The position is given so that a touch would show up if kind 42 were taken for one.
  FeedPageEvent(acc, 42, 0, {1, 1});
  acc.Fill(in);
  EXPECT_TRUE(in.KeyDown("B"));
  EXPECT_TRUE(in.KeyDown("escape"));
  EXPECT_TRUE(in.touches.empty());
  // A second Fill with no new events shows that a key press lasts a single frame.
  acc.Fill(in);
  EXPECT_TRUE(in.keysDown.empty());
}
