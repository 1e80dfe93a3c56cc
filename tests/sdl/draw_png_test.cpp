// The draw list executed by SDL's software renderer, read back from the PNG it wrote.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

#include "platform/sdl/draw_executor.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/pixel_rows.h"
#include "platform/sdl/text_cache.h"

using namespace eng;

namespace {

struct Png {
  SDL_Surface* s = nullptr;
  explicit Png(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw) s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
  }
  ~Png() { SDL_FreeSurface(s); }
  // 0xRRGGBB at (x, y) from the top-left.
  uint32_t At(int x, int y) const { return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF; }
  float Brightness(int x, int y) const {
    uint32_t v = At(x, y);
    return (((v >> 16) & 0xff) + ((v >> 8) & 0xff) + (v & 0xff)) / (3 * 255.f);
  }
  // Bounding box of pixels brighter than a threshold within a region.
  SDL_Rect Bright(SDL_Rect in, float threshold) const {
    int x0 = in.x + in.w, y0 = in.y + in.h, x1 = -1, y1 = -1;
    for (int y = in.y; y < in.y + in.h; ++y)
      for (int x = in.x; x < in.x + in.w; ++x)
        if (Brightness(x, y) > threshold) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
};

std::string TmpPng(const std::string& name) {
  std::filesystem::create_directories(CUBEFALL_TEST_TMP);
  return std::string(CUBEFALL_TEST_TMP) + "/" + name;
}

}  // namespace

TEST(DrawPng, FilledRectangleAndTextLandWhereTheListPutsThem) {
  DrawList list;
  list.width = 200;
  list.height = 120;
  list.clear = Color::Hex(0x000000);
  list.AddRect({20, 10, 60, 40}, Color::Hex(0xFF0000));
  list.AddText({140, 90}, "HELLO", 24, Color::Hex(0xFFFFFF));

  OffscreenRenderer r(200, 120, CUBEFALL_FONT_PATH);
  r.Draw(list);
  const std::string path = TmpPng("draw_png_basic.png");
  std::string err;
  ASSERT_TRUE(r.SavePng(path, &err)) << err;

  Png png(path);
  ASSERT_NE(png.s, nullptr) << IMG_GetError();
  ASSERT_EQ(png.s->w, 200);
  ASSERT_EQ(png.s->h, 120);
  // The rectangle: solid inside, background just outside each side.
  EXPECT_EQ(png.At(50, 30), 0xFF0000u);
  EXPECT_EQ(png.At(21, 11), 0xFF0000u);
  EXPECT_EQ(png.At(78, 48), 0xFF0000u);
  EXPECT_EQ(png.At(17, 30), 0x000000u);
  EXPECT_EQ(png.At(83, 30), 0x000000u);
  EXPECT_EQ(png.At(50, 7), 0x000000u);
  EXPECT_EQ(png.At(50, 53), 0x000000u);
  // The text: centred on its anchor, capitals about 0.73 of the size tall, nothing elsewhere.
  SDL_Rect text = png.Bright({90, 60, 110, 60}, 0.5f);
  ASSERT_GT(text.w, 0);
  EXPECT_NEAR(text.x + text.w / 2.f, 140, 3);
  EXPECT_NEAR(text.y + text.h / 2.f, 90, 2);
  EXPECT_NEAR(text.h, 0.73f * 24, 3);
  EXPECT_GT(text.w, 60);
  SDL_Rect stray = png.Bright({0, 60, 90, 60}, 0.2f);
  EXPECT_EQ(stray.w, 0);
}

TEST(DrawPng, ShapesAreAntialiasedRoundedRotatedAndShadedAsAsked) {
  DrawList list;
  list.width = 200;
  list.height = 200;
  list.clear = Color::Hex(0x000000);
  // A rounded square with an outline: the corner is cut, the outline darker than the fill.
  DrawCmd& r = list.AddRect({10, 10, 80, 80}, Color::Hex(0x00FF00), 20);
  r.stroke = Color::Hex(0x004400);
  r.strokeWidth = 4;
  // A vertical gradient, white at the top to black at the bottom.
  DrawCmd& g = list.AddRect({110, 10, 80, 80}, Color::Hex(0xFFFFFF));
  g.gradient = true;
  g.color2 = Color::Hex(0x000000);
  // A square turned 45 degrees: its corners reach past the unrotated sides.
  list.AddRect({30, 130, 40, 40}, Color::Hex(0x0000FF), 0, 45);
  // A round-capped line and a circle.
  list.AddLine({120, 150}, {180, 150}, 10, Color::Hex(0xFFFFFF));
  list.AddCircle({150, 185}, 8, Color::Hex(0xFFFF00));

  OffscreenRenderer out(200, 200, CUBEFALL_FONT_PATH);
  out.Draw(list);
  auto at = [&](int x, int y) { return out.Pixel(x, y); };
  EXPECT_EQ(at(50, 50), Color::Hex(0x00FF00));
  EXPECT_LT(at(12, 12).g, 0.05f);          // the cut corner
  EXPECT_NEAR(at(50, 12).g, 0x44 / 255.f, 0.02f);  // the outline
  // Edges get partial coverage instead of a hard step somewhere on the slope of the corner arc.
  int partial = 0;
  for (int k = 10; k < 30; ++k) {
    float v = at(k, k).g;
    if (v > 0.02f && v < 0x40 / 255.f) ++partial;
  }
  EXPECT_GE(partial, 1);
  EXPECT_GT(at(150, 15).r, 0.9f);
  EXPECT_NEAR(at(150, 50).r, 0.5f, 0.05f);
  EXPECT_LT(at(150, 86).r, 0.1f);
  EXPECT_GT(at(50, 128).b, 0.9f);  // top corner of the diamond, above the square's own top
  EXPECT_LT(at(32, 132).b, 0.1f);  // the square's own corner, now outside
  EXPECT_GT(at(118, 150).r, 0.9f); // the round cap reaches past the end point
  EXPECT_LT(at(117, 143).r, 0.2f); // but is round, not square
  EXPECT_GT(at(150, 185).g, 0.9f);
}

TEST(DrawPng, TextShrinksToItsMaxWidthAndIsRenderedOncePerSize) {
  DrawList list;
  list.width = 200;
  list.height = 100;
  list.clear = Color::Hex(0x000000);
  DrawCmd& t = list.AddText({100, 50}, "123456789", 40, Color::Hex(0xFFFFFF));
  t.maxWidth = 80;
  t.shadow = Color(0, 0, 0, 0.5f);
  list.AddText({10, 20}, "left", 16, Color::Hex(0xFFFFFF), TextAlign::Left);

  OffscreenRenderer out(200, 100, CUBEFALL_FONT_PATH);
  out.Draw(list);
  int x0 = 200, x1 = -1;
  for (int y = 30; y < 70; ++y)
    for (int x = 0; x < 200; ++x)
      if (out.Pixel(x, y).r > 0.5f) x0 = std::min(x0, x), x1 = std::max(x1, x);
  ASSERT_GE(x1, 0);
  EXPECT_LE(x1 - x0 + 1, 82);
  EXPECT_GE(x1 - x0 + 1, 70);
  EXPECT_NEAR((x0 + x1) / 2.f, 100, 2);
  int left = 200;
  for (int y = 10; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if (out.Pixel(x, y).r > 0.5f) left = std::min(left, x);
  EXPECT_NEAR(left, 11, 2);
}

TEST(DrawPng, TextCacheReusesTexturesAndDropsUnusedOnes) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  {
    TextCache cache(r, CUBEFALL_FONT_PATH);
    TextCache::Entry* a = cache.Get("12", 20, false);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(cache.Get("12", 20, false), a);
      cache.EndFrame();
    }
    EXPECT_EQ(cache.size(), 1u);
    cache.Get("13", 20, false);
    for (int i = 0; i < 400; ++i) {
      cache.Get("12", 20, false);
      cache.EndFrame();
    }
    EXPECT_EQ(cache.size(), 1u);  // "13" went unused and was dropped
    // A text growing through a hundred sizes (a banner popping in) still renders at each.
    for (int px = 20; px < 120; ++px) ASSERT_NE(cache.Get("FIGHT", px, true), nullptr) << px;
    EXPECT_GT(cache.Measure("FIGHT", 100), cache.Measure("FIGHT", 50));
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
}

TEST(DrawPng, AMissingFontFailsWithItsPath) {
  try {
    OffscreenRenderer r(10, 10, "/nonexistent/font.ttf");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
  }
}

TEST(DrawPng, TranslucentShapesAreEvenInsideWithNoSeams) {
  // Capsules and circles meet their arcs at repeated points; those must not show as lines.
  DrawList list;
  list.width = 160;
  list.height = 60;
  list.clear = Color::Hex(0x000000);
  list.AddRect({5, 4, 110, 12}, Color(1, 1, 1, 0.5f), 6);
  list.AddRect({5, 24, 60, 30}, Color(1, 1, 1, 0.5f), 15);
  list.AddCircle({130, 30}, 20, Color(1, 1, 1, 0.5f));
  OffscreenRenderer out(160, 60, CUBEFALL_FONT_PATH);
  out.Draw(list);
  auto inside = [](int x, int y) {
    return (x >= 12 && x <= 108 && y >= 6 && y <= 13) || (x >= 20 && x <= 50 && y >= 26 && y <= 51) ||
           ((x - 130) * (x - 130) + (y - 30) * (y - 30) < 17 * 17);
  };
  int uneven = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 160; ++x)
      if (inside(x, y) && std::fabs(out.Pixel(x, y).r - 0.5f) > 0.02f) ++uneven;
  EXPECT_EQ(uneven, 0);
}

TEST(DrawPng, ShapesCoverTheirAreaAboutTheirCentreWhereverTheyLand) {
  // White on black, a shape's light adds up to its area and its centroid is where the list put
  // it, at whole and fractional positions alike (sprites land on quarter pixels). The software
  // renderer puts triangles half a pixel up and left of the list's pixels, and sprites go with
  // them; only upright rectangles on whole pixels are filled in place.
  struct Case {
    const char* what;
    DrawCmd::Kind kind;
    float x, y, w, h, radius, rotation;
    float area;
    bool outlined = false, shaded = false;
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {"whole rect", DrawCmd::Kind::Rect, 20, 20, 50, 30, 0, 0, 50 * 30},
      {"half-pixel rect", DrawCmd::Kind::Rect, 20.5f, 20.5f, 50, 30, 0, 0, 50 * 30},
      {"quarter-pixel odd rect", DrawCmd::Kind::Rect, 20.25f, 20.75f, 21.5f, 9.5f, 0, 0, 21.5f * 9.5f},
      {"large rect off whole pixels", DrawCmd::Kind::Rect, 10.3f, 20.6f, 70.5f, 60.25f, 0, 0, 70.5f * 60.25f},
      {"rounded rect", DrawCmd::Kind::Rect, 20.3f, 20.6f, 40, 40, 10, 0, 40 * 40 - (4 - pi) * 100},
      {"turned rect", DrawCmd::Kind::Rect, 30.4f, 30.2f, 30, 12, 0, 30, 30 * 12},
      {"outlined shaded rounded rect", DrawCmd::Kind::Rect, 21.3f, 20.6f, 50, 50, 7, 0, 50 * 50 - (4 - pi) * 49, true, true},
      {"outlined circle", DrawCmd::Kind::Circle, 50.3f, 50.8f, 14, 0, 0, 0, pi * 14 * 14, true},
      {"circle", DrawCmd::Kind::Circle, 50.3f, 50.8f, 14, 0, 0, 0, pi * 14 * 14},
      {"small circle", DrawCmd::Kind::Circle, 50.5f, 50.5f, 2.5f, 0, 0, 0, pi * 2.5f * 2.5f},
      {"level line", DrawCmd::Kind::Line, 20.2f, 50.5f, 80.2f, 50.5f, 8, 0, 60 * 8 + pi * 16},
      {"slanted line", DrawCmd::Kind::Line, 25.5f, 30.1f, 75.3f, 70.4f, 6, 0, 64.04f * 6 + pi * 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList list;
    list.width = list.height = 100;
    list.clear = Color::Hex(0x000000);
    DrawCmd& d = list.cmds.emplace_back();
    d.kind = c.kind;
    d.color = Color::Hex(0xFFFFFF);
    d.x = c.x, d.y = c.y, d.w = c.w, d.h = c.h, d.radius = c.radius, d.rotation = c.rotation;
    // An outline and a gradient of the fill's own colour change nothing of the light.
    if (c.outlined) d.stroke = d.color, d.strokeWidth = 2.5f;
    if (c.shaded) d.gradient = true, d.color2 = d.color;
    OffscreenRenderer out(100, 100, CUBEFALL_FONT_PATH);
    out.Draw(list);
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const double v = out.Pixel(x, y).r;
        sum += v, sx += v * (x + 0.5), sy += v * (y + 0.5);
      }
    Vec2 centre{c.x + c.w * 0.5f, c.y + c.h * 0.5f};
    if (c.kind == DrawCmd::Kind::Circle) centre = {c.x, c.y};
    if (c.kind == DrawCmd::Kind::Line) centre = {(c.x + c.w) * 0.5f, (c.y + c.h) * 0.5f};
    EXPECT_NEAR(sum, c.area, c.area * 0.03 + 1.5);
    const bool inPlace = c.kind == DrawCmd::Kind::Rect && c.rotation == 0 && c.radius == 0 && c.x == std::floor(c.x) &&
                         c.y == std::floor(c.y) && !c.outlined;
    const float shift = inPlace ? 0.f : -0.5f;
    EXPECT_NEAR(sx / sum, centre.x + shift, 0.15);
    EXPECT_NEAR(sy / sum, centre.y + shift, 0.15);
  }
}

TEST(DrawPng, ShapesAreWholeWhenTheirSpritesFillTheTextureMidFrame) {
  // Eighty discs of distinct sizes need more room than the sprite texture has: it starts
  // over during the frame, and the discs placed before that must still show as themselves.
  DrawList list;
  const int cell = 250, n = 9;
  list.width = list.height = cell * n;
  list.clear = Color::Hex(0x000000);
  for (int i = 0; i < n * n; ++i)
    list.AddCircle({(i % n + 0.5f) * cell, (i / n + 0.5f) * cell}, 100 + 0.25f * i, Color::Hex(0xFFFFFF));
  OffscreenRenderer out(cell * n, cell * n, CUBEFALL_FONT_PATH);
  out.Draw(list);
  for (int i = 0; i < n * n; ++i) {
    double sum = 0;
    for (int y = i / n * cell; y < (i / n + 1) * cell; ++y)
      for (int x = i % n * cell; x < (i % n + 1) * cell; ++x) sum += out.Pixel(x, y).r;
    const double r = 100 + 0.25 * i;
    EXPECT_NEAR(sum, 3.14159265 * r * r, 10) << "disc " << i;
  }
}

TEST(DrawPng, LargeRoundedBoxesLookLikeSmallOnesWidened) {
  // Boxes too large for one sprite are put together from corners, edges and plain fills; each
  // quarter must be the picture a smaller box of the same corners gets as one sprite: the
  // corner arcs, the outline on every side, the fringe and the gradient, over a coloured ground.
  struct Case {
    const char* what;
    float w, h, bigW, bigH;
    bool shaded;
  };
  const Case cases[] = {
      {"wider, shaded", 200, 240, 440, 240, true},
      {"taller", 200, 240, 200, 460, false},
      {"both", 120, 120, 500, 470, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float x = 10.3f, y = 10.6f, bigX = x + c.w + 20;
    DrawList list;
    list.width = static_cast<int>(bigX + c.bigW + 10);
    list.height = static_cast<int>(y + std::max(c.h, c.bigH) + 10);
    list.clear = Color::Hex(0x204060);
    for (auto [bx, bw, bh] : {std::tuple{x, c.w, c.h}, std::tuple{bigX, c.bigW, c.bigH}}) {
      DrawCmd& d = list.AddRect({bx, y, bw, bh}, Color(0.6f, 0.8f, 0.2f, 0.8f), 30);
      d.stroke = Color::Hex(0xFFE080);
      d.strokeWidth = 3.5f;
      d.gradient = c.shaded;
      d.color2 = c.shaded ? Color(0.2f, 0.3f, 0.9f, 0.8f) : d.color;
    }
    OffscreenRenderer out(list.width, list.height, CUBEFALL_FONT_PATH);
    out.Draw(list);
    // Each quarter of the small box against the same corner of the large one, with a margin
    // for the fringe.
    const int hw = static_cast<int>(c.w / 2), hh = static_cast<int>(c.h / 2), m = 3;
    const int dx = static_cast<int>(c.bigW - c.w), dy = static_cast<int>(c.bigH - c.h), shift = static_cast<int>(bigX - x);
    int off = 0;
    float worst = 0;
    for (int qy = 0; qy < 2; ++qy)
      for (int qx = 0; qx < 2; ++qx)
        for (int j = -m; j < hh; ++j)
          for (int i = -m; i < hw; ++i) {
            const int sx = qx ? static_cast<int>(x + c.w) - 1 - i : static_cast<int>(x) + i;
            const int sy = qy ? static_cast<int>(y + c.h) - 1 - j : static_cast<int>(y) + j;
            const Color a = out.Pixel(sx, sy), b = out.Pixel(sx + shift + qx * dx, sy + qy * dy);
            const float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
            worst = std::max(worst, d);
            if (d > 2.5f / 255) ++off;
          }
    EXPECT_EQ(off, 0) << "largest difference " << worst * 255;
  }
}

TEST(DrawPng, FillsSpritesAndTextsMadeStraightInTheSurfaceGiveSdlsOwnPixels) {
  // Large translucent fills, sprites (added light too) and texts skip SDL's own drawing when
  // the executor knows the surface; every byte must still be what SDL would have written, with
  // or without an alpha channel, and nothing may land outside the view. Single-colour sprites
  // are then baked white and coloured as they are copied, at their exact opacity, where a sprite
  // baked in its colour keys it in steps of four: a few levels apart at most.
  DrawList list;
  list.width = 300;
  list.height = 200;
  list.AddRect({10, 10, 200, 120}, Color(0.9f, 0.3f, 0.6f, 0.6f));
  DrawCmd& shaded = list.AddRect({40, 60, 250, 130}, Color(0.1f, 0.8f, 0.4f, 0.2f));
  shaded.gradient = true;
  shaded.color2 = Color(1, 1, 0.2f, 0.95f);
  list.AddRect({-20, -30, 100, 120}, Color(0, 0, 1, 0.5f));  // runs past the view's corner
  // Sprites and glows over it all, some glows bright enough to saturate, some past the view's
  // edge.
  for (int i = 0; i < 12; ++i) {
    list.AddCircle({300.f - 25.f * i, 20.f + 15.f * i}, 4.f + i, Color(0.2f, 0.5f, 1, 0.3f + 0.06f * i));
    list.AddRect({8.f + 24.f * i, 150.3f, 20, 12}, Color(1, 1, 1, 1), 4);
    list.AddCircle({25.f * i + 3.3f, 40.f + 13.f * i}, 6.f + i, Color(1, 0.6f, 0.3f, 0.15f + 0.07f * i)).additive = true;
    list.AddLine({20.f * i, 190}, {20.f * i + 30, 150}, 5, Color(0.4f, 1, 0.8f, 0.9f)).additive = true;
    // Overlapping sprites, glows and covers in turn, down across a band of the target's rows.
    DrawCmd& pile = list.AddCircle({150.f + 4.f * i, 150.f + 4.f * i}, 9.f, Color(0.9f, 0.4f, 0.2f, 0.35f + 0.05f * i));
    pile.additive = i % 2 == 0;
    // A spinning spark.
    list.AddRect({30.f + 22.f * i, 100.25f, 9, 9}, Color(1, 0.9f, 0.5f, 0.4f + 0.05f * i), 1.8f, 10.f * i + 5);
  }
  // A box too large for one sprite (stretched edges), and a wall across the view.
  DrawCmd& card = list.AddRect({30.4f, 20.3f, 270, 160}, Color(0.3f, 0.3f, 0.6f, 0.9f), 20);
  card.gradient = true;
  card.color2 = Color(0.1f, 0.1f, 0.3f, 0.7f);
  card.stroke = Color(1, 1, 1, 0.8f);
  card.strokeWidth = 3;
  list.AddLine({250.3f, -400}, {250.3f, 600}, 9, Color(0.5f, 0.9f, 1, 0.35f)).additive = true;
  list.AddLine({120.6f, -400}, {120.6f, 600}, 7, Color(0.9f, 0.9f, 1, 0.5f));
  // Texts: white, tinted, fading, with and without a shadow, one running out of the view.
  const Color inks[] = {Color(1, 1, 1, 1), Color(1, 0.8f, 0.2f, 1), Color(0.3f, 1, 1, 0.55f), Color(1, 1, 1, 1)};
  for (int i = 0; i < 4; ++i) {
    DrawCmd& t = list.AddText({60.3f + 75.f * i, 30.6f + 40.f * i}, "Level 2-3", 18.f + 4.f * i, inks[i]);
    if (i % 2 == 1) t.shadow = Color(0, 0, 0, 0.45f * inks[i].a);
  }
  const SDL_Rect view{20, 15, 300, 200};
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    SDL_Surface* target[2];
    for (int k = 0; k < 2; ++k) {
      target[k] = SDL_CreateRGBSurfaceWithFormat(0, 340, 240, 32, format);
      ASSERT_NE(target[k], nullptr);
      auto* px = static_cast<uint32_t*>(target[k]->pixels);
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 340; ++x) px[y * (target[k]->pitch / 4) + x] = (x * 0x010307u + y * 0x070501u) ^ (y << 24);
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(target[k]);
      ASSERT_NE(r, nullptr);
      {
        DrawExecutor draw(r, CUBEFALL_FONT_PATH);
        if (k == 1) draw.SetTargetSurface(target[k]);
        draw.Execute(list, view, /*fillBackground=*/false);
        SDL_RenderPresent(r);
      }
      SDL_DestroyRenderer(r);
    }
    int off = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 340; ++x) {
        const uint32_t a = static_cast<uint32_t*>(target[0]->pixels)[y * (target[0]->pitch / 4) + x];
        const uint32_t b = static_cast<uint32_t*>(target[1]->pixels)[y * (target[1]->pitch / 4) + x];
        const bool inView = x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
        // Without an alpha channel its byte is padding, which SDL's own copies fill as they go.
        const int channels = format == SDL_PIXELFORMAT_RGB888 ? 3 : 4;
        if (channels == 3 && ((a ^ b) & 0x00FFFFFFu) == 0) continue;
        int most = 0;
        for (int shift = 0; shift < 8 * channels; shift += 8)
          most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        if ((inView ? most > 4 : a != b) && off++ < 3)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": SDL " << a << ", direct " << b;
      }
    EXPECT_EQ(off, 0);
    SDL_FreeSurface(target[0]);
    SDL_FreeSurface(target[1]);
  }
}

TEST(DrawPng, AShortLineLeavingTheViewStaysOneLook) {
  // A bullet crossing the edge of the view is cut to a new length at every place it reaches;
  // each length would be baked as a new sprite, frame after frame.
  DrawList list;
  list.width = list.height = 100;
  list.clear = Color::Hex(0x000000);
  OffscreenRenderer out(100, 100, CUBEFALL_FONT_PATH);
  size_t looks = 0;
  for (int step = 0; step < 8; ++step) {
    list.cmds.clear();
    list.AddLine({40, -6.f + 2.f * static_cast<float>(step)}, {52, 6.f + 2.f * static_cast<float>(step)}, 6, Color(1, 1, 0.6f, 1));
    out.Draw(list);
    if (step == 0) looks = out.executor().atlas().size();
  }
  EXPECT_EQ(out.executor().atlas().size(), looks);
}

TEST(DrawPng, AGlowAndItsMiddleOfOneColourAddTheLightOfBoth) {
  // Drawn as one sprite when both have one colour: the light must be that of the two lines
  // added one after the other (as when their colours differ a little), saturating alike.
  struct Case {
    const char* what;
    Vec2 from, to;
    float outer, middle;
  };
  const Case cases[] = {
      {"level, faint", {20.3f, 30.6f}, {60.3f, 30.6f}, 0.2f, 0.3f},
      {"slanted", {25.1f, 70.2f}, {70.8f, 45.7f}, 0.35f, 0.45f},
      {"short, saturating", {60.f, 80.f}, {64.f, 84.f}, 0.6f, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Color got[2][100 * 100];
    for (int k = 0; k < 2; ++k) {
      DrawList list;
      list.width = list.height = 100;
      list.clear = Color::Hex(0x406080);
      for (int j = 0; j < 3; ++j) {  // overlapping, to saturate
        DrawCmd& d = list.AddLine(c.from + Vec2{0, 3.f * j}, c.to + Vec2{0, 3.f * j}, 14, Color(1, 0.8f, 0.3f, c.outer));
        d.additive = true;
        d.inner = 0.6f;
        d.color2 = Color(1, 0.8f, k == 0 ? 0.3f : 0.302f, c.middle);
      }
      OffscreenRenderer out(100, 100, CUBEFALL_FONT_PATH);
      out.Draw(list);
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) got[k][y * 100 + x] = out.Pixel(x, y);
    }
    int off = 0;
    for (int i = 0; i < 100 * 100; ++i) {
      const Color a = got[0][i], b = got[1][i];
      if (std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}) > 3.5f / 255 && off++ < 3)
        ADD_FAILURE() << "at " << i % 100 << "," << i / 100 << ": one sprite " << a.r * 255 << " " << a.g * 255 << " "
                      << a.b * 255 << ", two " << b.r * 255 << " " << b.g * 255 << " " << b.b * 255;
    }
    EXPECT_EQ(off, 0);
  }
}

TEST(DrawPng, ARunOfCapsulesGivesThePixelsOfItsLinesDrawnOneByOne) {
  // Bullets come as runs: each capsule's glow, then its body, capsule after capsule, so that a
  // glow lands over the bodies drawn before it. Two looks, overlapping, turned, crossing the
  // view's edge, with and without the surface known.
  const CapsuleLook looks[] = {
      {8.4f, 1.8f / 2.8f, Color(1, 0.9f, 0.2f, 0.175f), Color(1, 0.9f, 0.2f, 0.21f), 3, 0.45f, Color(1, 0.96f, 0.66f, 1),
       Color(1, 1, 1, 0.85f)},
      {7.f, 0.6f, Color(0.3f, 0.9f, 1, 0.2f), Color(0.3f, 0.9f, 1, 0.25f), 2.5f, 0.45f, Color(0.66f, 0.94f, 1, 1),
       Color(1, 1, 1, 0.85f)}};
  DrawList runs, lines;
  for (DrawList* l : {&runs, &lines}) {
    l->width = 200;
    l->height = 160;
    l->AddRect({30, 40, 120, 60}, Color(0.3f, 0.2f, 0.6f, 0.7f), 6);
  }
  for (int i = 0; i < 40; ++i) {
    const float turn = 0.3f * static_cast<float>(i);
    const Vec2 c{-4.f + 5.3f * static_cast<float>(i), 30.f + 2.7f * static_cast<float>(i % 17)};
    const Vec2 d{4.f * std::sin(turn), -4.f * std::cos(turn)};
    const CapsuleLook& look = looks[i % 3 == 0];
    runs.AddCapsule(c - d, c + d, runs.AddLook(look));
    DrawCmd& glow = lines.AddLine(c - d, c + d, look.glowWidth, look.glow);
    glow.additive = true;
    glow.inner = look.glowInner;
    glow.color2 = look.glowMiddle;
    DrawCmd& body = lines.AddLine(c - d, c + d, look.width, look.body);
    body.inner = look.inner;
    body.color2 = look.core;
  }
  for (DrawList* l : {&runs, &lines}) l->AddCircle({100, 120}, 10, Color(0.2f, 1, 0.6f, 0.5f)).additive = true;
  ASSERT_EQ(runs.cmds.size(), 3u);
  const SDL_Rect view{10, 5, 200, 160};
  for (bool surfaceKnown : {false, true}) {
    SCOPED_TRACE(surfaceKnown ? "into the surface" : "through SDL");
    std::vector<uint32_t> px[2];
    for (int k = 0; k < 2; ++k) {
      SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 220, 170, 32, SDL_PIXELFORMAT_ARGB8888);
      ASSERT_NE(target, nullptr);
      SDL_FillRect(target, nullptr, 0xFF102030u);
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
      ASSERT_NE(r, nullptr);
      {
        DrawExecutor draw(r, CUBEFALL_FONT_PATH);
        if (surfaceKnown) draw.SetTargetSurface(target);
        draw.Execute(k == 0 ? runs : lines, view);
        SDL_RenderPresent(r);
      }
      SDL_DestroyRenderer(r);
      for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x) px[k].push_back(static_cast<uint32_t*>(target->pixels)[y * (target->pitch / 4) + x]);
      SDL_FreeSurface(target);
    }
    int off = 0;
    for (size_t i = 0; i < px[0].size(); ++i)
      if (px[0][i] != px[1][i] && off++ < 3)
        ADD_FAILURE() << "at " << i % 220 << "," << i / 220 << std::hex << ": run " << px[0][i] << ", lines " << px[1][i];
    EXPECT_EQ(off, 0);
  }
}

TEST(DrawPng, RowsOfEightPixelsGiveTheBytesOfRowsOfFour) {
  // The wide forms are checked against SDL through every test above; the narrow ones (machines
  // without AVX2) must write the same bytes, tails and clear, opaque and saturating texels too.
  if (!pixels::Wide()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937 rng(7);
  auto byte = [&] {
    const uint32_t v = rng() % 300;
    return static_cast<uint8_t>(v < 256 ? v : v % 2 ? 255 : 0);
  };
  auto texel = [&] { return uint32_t(byte()) << 24 | uint32_t(byte()) << 16 | uint32_t(byte()) << 8 | byte(); };
  const char* names[] = {"AddRow", "BlendRow", "AddTinted", "BlendTinted"};
  for (int kernel = 0; kernel < 4; ++kernel)
    for (int n = 1; n < 40; ++n)
      for (bool alpha : {true, false}) {
        std::vector<uint32_t> src(static_cast<size_t>(n)), dst(static_cast<size_t>(n));
        std::vector<uint8_t> cover(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) src[i] = texel(), dst[i] = texel(), cover[i] = byte();
        const SDL_Color tint{byte(), byte(), byte(), byte()};
        std::vector<uint32_t> got[2] = {dst, dst};
        for (int k = 0; k < 2; ++k) {
          pixels::SetWide(k == 1);
          uint32_t* d = got[k].data();
          switch (kernel) {
            case 0: pixels::AddRow(src.data(), d, n, alpha); break;
            case 1: pixels::BlendRow(src.data(), d, n); break;
            case 2: pixels::AddTinted(cover.data(), d, n, alpha, tint); break;
            default: pixels::BlendTinted(cover.data(), d, n, tint); break;
          }
        }
        pixels::SetWide(true);
        for (int i = 0; i < n; ++i)
          if (got[0][i] != got[1][i]) {
            ADD_FAILURE() << names[kernel] << " n=" << n << " alpha=" << alpha << " at " << i << std::hex << ": four "
                          << got[0][i] << ", eight " << got[1][i];
            break;
          }
      }
}
