// The engine's baked sprites: each look is baked once, pages open as they fill, and only a full
// set of pages starts over (once a frame at most).
#include <gtest/gtest.h>

#include <set>

#include "platform/sprite_atlas.h"

namespace {

eng::SpriteShape Disc(float radius, uint8_t red) {
  eng::SpriteShape s;
  s.kind = eng::SpriteShape::Kind::Disc;
  s.hw = radius;
  s.fill = {red, 40, 200, 255};
  return s;
}

TEST(SpriteAtlas, ALookIsBakedOnceAndCopiedAtItsPlace) {
  eng::SpriteAtlas atlas(512, 1);
  int uploads = 0;
  atlas.SetUploader([&](int, int, int, int, int, const uint32_t*) { ++uploads; });
  eng::SpriteAtlas::Placed a, b;
  ASSERT_TRUE(atlas.Place(Disc(6, 10), 100.f, 50.f, a));
  ASSERT_TRUE(atlas.Place(Disc(6, 10), 140.f, 70.f, b));
  EXPECT_EQ(atlas.bakes(), 1u);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(b.x - a.x, 40);  // the same sprite, moved by whole pixels
  EXPECT_EQ(b.y - a.y, 20);
  EXPECT_EQ(a.sx, b.sx);
}

TEST(SpriteAtlas, FullPagesOpenTheNextThenStartOverOnceAFrame) {
  // 512-pixel pages hold about 110 discs of radius 20 (45 x 45 with borders).
  eng::SpriteAtlas atlas(512, 3);
  std::set<int> pagesUploaded;
  eng::SpriteAtlas::Placed at;
  atlas.SetUploader([&](int page, int x, int y, int w, int h, const uint32_t*) {
    pagesUploaded.insert(page);
    EXPECT_LE(x + w, 512);
    EXPECT_LE(y + h, 512);
  });
  atlas.BeginFrame();
  int placed = 0;
  for (int i = 0; i < 256 && atlas.pages() < 3; ++i)
    for (int j = 0; j < 4; ++j) placed += atlas.Place(Disc(20, static_cast<uint8_t>(i)), static_cast<float>(j) * 0.25f, 0, at);
  EXPECT_EQ(atlas.pages(), 3);
  EXPECT_EQ(pagesUploaded, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(atlas.resets(), 0u);
  EXPECT_EQ(atlas.bakes(), static_cast<uint64_t>(placed));

  // Every page full: one start-over in this frame, then refusals until the next frame.
  auto fill = [&] {
    int refused = 0;
    for (int i = 0; i < 256; ++i)
      for (int j = 0; j < 4; ++j)
        refused += !atlas.Place(Disc(21, static_cast<uint8_t>(i)), static_cast<float>(j) * 0.25f, 0.5f, at);
    return refused;
  };
  EXPECT_GT(fill(), 0);
  EXPECT_EQ(atlas.resets(), 1u);
  atlas.BeginFrame();
  fill();
  EXPECT_EQ(atlas.resets(), 2u);
}

TEST(SpriteAtlas, KeptPixelsHoldTheSpriteAndItsRows) {
  eng::SpriteAtlas atlas(512, 2);
  atlas.KeepPixels();
  eng::SpriteAtlas::Placed at;
  ASSERT_TRUE(atlas.Place(Disc(6, 200), 20.f, 20.f, at));
  ASSERT_NE(at.argb, nullptr);
  EXPECT_EQ(at.cover, nullptr);
  EXPECT_EQ(at.argb[static_cast<size_t>(at.h / 2) * at.stride + at.w / 2], 0xFFC828C8u);  // opaque, in the disc's colour
  EXPECT_EQ(at.argb[0], 0u);  // the corner lies outside the disc
  // Each row's extent holds every pixel that is not clear, and only clear ones lie outside it,
  // up to the end of the row's room (copies run on into it).
  ASSERT_NE(at.rows, nullptr);
  ASSERT_GE(at.stride, at.w + 8);
  for (int j = 0; j < at.h; ++j)
    for (int i = 0; i < at.stride; ++i) {
      const bool inside = i >= at.rows[2 * j] && i < at.rows[2 * j + 1];
      const uint32_t px = at.argb[static_cast<size_t>(j) * at.stride + i];
      if (!inside) {
        EXPECT_EQ(px, 0u) << i << "," << j;
      } else if (i == at.rows[2 * j] || i + 1 == at.rows[2 * j + 1]) {
        EXPECT_NE(px, 0u) << i << "," << j;
      }
    }

  // A tinted look is kept as its opacity alone, the same for every colour and opacity.
  eng::SpriteShape white = Disc(6, 10);
  white.tinted = true;
  eng::SpriteAtlas::Placed t1, t2;
  ASSERT_TRUE(atlas.Place(white, 20.f, 20.f, t1));
  white.fill = {90, 200, 30, 40};
  ASSERT_TRUE(atlas.Place(white, 60.f, 20.f, t2));
  EXPECT_EQ(atlas.bakes(), 2u);
  ASSERT_NE(t2.cover, nullptr);
  EXPECT_EQ(t2.argb, nullptr);
  EXPECT_EQ(t2.cover[static_cast<size_t>(t2.h / 2) * t2.stride + t2.w / 2], 255);
  EXPECT_EQ(atlas.keptBytes(), static_cast<size_t>(at.stride * at.h * 4 + t2.stride * t2.h));
}

TEST(SpriteAtlas, TurnsShareALookWhileTheFarthestPointMovesUnderHalfAPixel) {
  // A spark of 5 pixels: 6 degrees move its corner by 0.37 pixels. A bullet's glow 40 pixels
  // long: one degree moves its end by 0.35 pixels, so each degree is its own look.
  struct TurnCase {
    eng::SpriteShape::Kind kind;
    float hw, hh, turnA, turnB;
    bool shared;
  } cases[] = {
      {eng::SpriteShape::Kind::Box, 2.5f, 2.5f, 30.f, 32.f, true},
      {eng::SpriteShape::Kind::Box, 2.5f, 2.5f, 30.f, 40.f, false},
      {eng::SpriteShape::Kind::Capsule, 10.f, 10.f, 30.f, 31.f, false},
      {eng::SpriteShape::Kind::Capsule, 10.f, 10.f, 30.f, 30.4f, true},
  };
  for (const TurnCase& c : cases) {
    eng::SpriteAtlas atlas(512, 1);
    eng::SpriteShape s;
    s.kind = c.kind;
    s.tinted = true;
    s.hw = c.hw;
    s.hh = c.hh;
    eng::SpriteAtlas::Placed at;
    s.rotation = c.turnA;
    ASSERT_TRUE(atlas.Place(s, 10.f, 10.f, at));
    s.rotation = c.turnB;
    ASSERT_TRUE(atlas.Place(s, 10.f, 10.f, at));
    EXPECT_EQ(atlas.bakes(), c.shared ? 1u : 2u) << c.hw << " turned " << c.turnA << " then " << c.turnB;
  }
}

}  // namespace

TEST(SpriteAtlas, AFrameBakesNoMoreThanItsLimitAndTheRestWaits) {
  eng::SpriteAtlas atlas(512, 1);
  atlas.SetFrameBakeLimit(2);
  eng::SpriteAtlas::Placed at;
  atlas.BeginFrame();
  EXPECT_TRUE(atlas.Place(Disc(5, 1), 10.f, 10.f, at));
  EXPECT_TRUE(atlas.Place(Disc(5, 2), 10.f, 10.f, at));
  EXPECT_FALSE(atlas.Place(Disc(5, 3), 10.f, 10.f, at));  // the caller draws it itself
  EXPECT_TRUE(atlas.Place(Disc(5, 1), 30.f, 10.f, at));   // baked ones still copy
  atlas.BeginFrame();
  EXPECT_TRUE(atlas.Place(Disc(5, 3), 10.f, 10.f, at));
  EXPECT_EQ(atlas.bakes(), 3u);
}
