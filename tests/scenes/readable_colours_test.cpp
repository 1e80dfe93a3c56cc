// Everyone can read the field: colours that carry meaning stay apart under the three kinds of
// colour blindness or carry a second cue, and the cube digits stand out on every cube colour.
// The colours are the game's own: the enemy gradient as the game evaluates it, the card icons
// as the look draws them. The tables print with the test (--gtest_also_run_disabled_tests not
// needed: they go to standard output).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "../player/play_fixture.h"
#include "core/camera_controller.h"
#include "enemies/cube.h"
#include "enemies/enemy_controller.h"
#include "platform/draw_list.h"
#include "platform/render.h"
#include "scenes/player_data.h"

using game::CameraController;
using game::Cube;
using game::EnemyBaseColor;
using game::EnemyController;
using game::PlayerData;
using game::WaveType;

namespace {

using Rgb = std::array<double, 3>;

double ToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double ToGamma(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// Full dichromacy, after Machado, Oliveira and Fernandes (2009), on linear RGB.
enum class Vision { Normal, Protan, Deutan, Tritan };
const char* Name(Vision v) {
  static const char* const names[] = {"normal", "protan", "deutan", "tritan"};
  return names[static_cast<int>(v)];
}
Rgb Seen(eng::Color c, Vision v) {
  static const double m[3][3][3] = {
      {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
      {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
      {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
  Rgb lin{ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
  if (v == Vision::Normal) return {c.r, c.g, c.b};
  const auto& k = m[static_cast<int>(v) - 1];
  Rgb out;
  for (int i = 0; i < 3; ++i) out[i] = ToGamma(k[i][0] * lin[0] + k[i][1] * lin[1] + k[i][2] * lin[2]);
  return out;
}

Rgb Lab(const Rgb& srgb) {
  const double r = ToLinear(srgb[0]), g = ToLinear(srgb[1]), b = ToLinear(srgb[2]);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 colour difference.
double DeltaE2000(const Rgb& c1, const Rgb& c2) {
  const Rgb a = Lab(c1), b = Lab(c2);
  const double pi = std::acos(-1.0), deg = pi / 180;
  const double C1 = std::hypot(a[1], a[2]), C2 = std::hypot(b[1], b[2]), Cm = (C1 + C2) / 2;
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cm, 7) / (std::pow(Cm, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + G) * a[1], a2 = (1 + G) * b[1];
  const double c1p = std::hypot(a1, a[2]), c2p = std::hypot(a2, b[2]);
  auto hue = [&](double bb, double aa) {
    if (bb == 0 && aa == 0) return 0.0;
    double h = std::atan2(bb, aa) / deg;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(a[2], a1), h2 = hue(b[2], a2);
  const double dL = b[0] - a[0], dC = c2p - c1p;
  double dh = 0;
  if (c1p * c2p != 0) dh = std::fabs(h2 - h1) <= 180 ? h2 - h1 : (h2 - h1 > 180 ? h2 - h1 - 360 : h2 - h1 + 360);
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(dh / 2 * deg);
  const double Lm = (a[0] + b[0]) / 2, Cmp = (c1p + c2p) / 2;
  double hm = h1 + h2;
  if (c1p * c2p != 0) hm = std::fabs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
  const double T = 1 - 0.17 * std::cos((hm - 30) * deg) + 0.24 * std::cos(2 * hm * deg) +
                   0.32 * std::cos((3 * hm + 6) * deg) - 0.20 * std::cos((4 * hm - 63) * deg);
  const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double Rc = 2 * std::sqrt(std::pow(Cmp, 7) / (std::pow(Cmp, 7) + std::pow(25.0, 7)));
  const double Sl = 1 + 0.015 * std::pow(Lm - 50, 2) / std::sqrt(20 + std::pow(Lm - 50, 2));
  const double Sc = 1 + 0.045 * Cmp, Sh = 1 + 0.015 * Cmp * T, Rt = -std::sin(2 * dTheta * deg) * Rc;
  return std::sqrt(std::pow(dL / Sl, 2) + std::pow(dC / Sc, 2) + std::pow(dH / Sh, 2) + Rt * (dC / Sc) * (dH / Sh));
}

double Luminance(const Rgb& c) { return 0.2126 * ToLinear(c[0]) + 0.7152 * ToLinear(c[1]) + 0.0722 * ToLinear(c[2]); }
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ReadableColours : public game::testing::PlayFixture {};

}  // namespace

TEST_F(ReadableColours, LifesBandsStayApartForEveryVisionOrCarryAMark) {
  PlayWithoutWaves();
  EnemyController& enemies = *EnemyController::Instance();
  // A cube of each band at full lifes shows the gradient at its band's top; every cube fades to
  // the gradient's start as it loses lifes, the digits saying how many are left.
  struct Band {
    const char* name;
    EnemyBaseColor color;
    float top;
  } bands[] = {{"green", EnemyBaseColor::Green, 0.3f}, {"yellow", EnemyBaseColor::Yellow, 0.6f},
               {"red", EnemyBaseColor::Red, 1.f}};
  std::string shapes[3];
  Cube* cube = SpawnNormalWave();
  ASSERT_NE(cube, nullptr);
  for (int i = 0; i < 3; ++i) {
    cube->baseColor = bands[i].color;
    cube->CurrentLifes = cube->Lifes;
    cube->CalculateColor();
    EXPECT_EQ(cube->Sprite->color, enemies.GetColor(bands[i].top));
    shapes[i] = cube->Sprite->shape.str();
  }
  std::printf("CIEDE2000 between the lifes bands (full cubes) and the faded end\n");
  std::printf("%-16s %8s %8s %8s %8s   second cue\n", "pair", "normal", "protan", "deutan", "tritan");
  auto row = [&](const std::string& pair, eng::Color a, eng::Color b, const std::string& cue) {
    std::printf("%-16s", pair.c_str());
    double least = 1e9;
    for (Vision v : {Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan}) {
      const double d = DeltaE2000(Seen(a, v), Seen(b, v));
      least = std::min(least, d);
      std::printf(" %8.1f", d);
    }
    std::printf("   %s\n", least >= 20 ? "-" : cue.c_str());
    return least;
  };
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      const double least = row(std::string(bands[i].name) + "-" + bands[j].name, enemies.GetColor(bands[i].top),
                               enemies.GetColor(bands[j].top), "marks " + shapes[i] + " / " + shapes[j]);
      if (least < 20) {
        EXPECT_NE(shapes[i], shapes[j]) << bands[i].name << " and " << bands[j].name;
      }
    }
  // The faded end says "few lifes left" in any band: the digits say it exactly.
  for (const Band& b : bands) row(std::string("faded-") + b.name, enemies.GetColor(0), enemies.GetColor(b.top), "digits");
  cube->CurrentLifes = 3;
  cube->CalculateColor();
  hl().Step();
  EXPECT_EQ(cube->Text->text, "3");
}

TEST_F(ReadableColours, CubeDigitsStandOutOnEveryCubeColour) {
  EnemyController& enemies = *EnemyController::Instance();
  const Rgb white{1, 1, 1};
  // The label's dark shadow as drawn (colour and opacity), under the white digits.
  e().BuildDrawListNow();
  StopWaves();
  Start();
  enemies.SpawnNewEnemyWave(WaveType::Normal);
  hl().Step();
  e().BuildDrawListNow();
  const eng::DrawCmd* label = nullptr;
  for (const eng::DrawCmd& c : e().drawList().cmds)
    if (c.kind == eng::DrawCmd::Kind::Text && c.maxWidth > 0) label = &c;
  ASSERT_NE(label, nullptr);
  double least = 1e9, plain = 1e9;
  for (int i = 0; i <= 100; ++i) {
    const eng::Color face = enemies.GetColor(static_cast<float>(i) / 100);
    const double a = label->shadow.a;
    const Rgb under{a * label->shadow.r + (1 - a) * face.r, a * label->shadow.g + (1 - a) * face.g,
                    a * label->shadow.b + (1 - a) * face.b};
    least = std::min(least, Contrast(white, under));
    plain = std::min(plain, Contrast(white, {face.r, face.g, face.b}));
  }
  std::printf("white digits: contrast on the bare cube colours at least %.2f:1, on their shadow %.2f:1\n", plain, least);
  EXPECT_GE(least, 4.5);
}

TEST_F(ReadableColours, UpgradeCardsDifferByPictureAndName) {
  // The six kinds' icons and names: each its own shape and word, whatever their colours.
  const PlayerData& p = rt->data().player;
  std::set<std::string> sprites(p.upgradeSprites.begin(), p.upgradeSprites.end());
  std::set<std::string> names(p.upgradeNames.begin(), p.upgradeNames.end());
  EXPECT_EQ(sprites.size(), 6u);
  EXPECT_EQ(names.size(), 6u);
  std::printf("CIEDE2000, closest pair of card icon colours per vision (second cue: picture and name)\n");
  std::vector<eng::Color> colours;
  for (const std::string& s : p.upgradeSprites) {
    eng::DrawList list;
    eng::ShapeRegistry::Draw(list, s, eng::ShapeArgs{{50, 50}, {100, 100}, 0, eng::Color(1, 1, 1, 1), 0});
    ASSERT_GT(list.cmds.size(), 1u);
    // Its colour: the one most of its strokes have (the first command is the disc behind).
    std::map<std::array<float, 3>, int> uses;
    for (size_t i = 1; i < list.cmds.size(); ++i) ++uses[{list.cmds[i].color.r, list.cmds[i].color.g, list.cmds[i].color.b}];
    auto most = std::max_element(uses.begin(), uses.end(), [](auto& a, auto& b) { return a.second < b.second; });
    colours.push_back(eng::Color(most->first[0], most->first[1], most->first[2], 1));
    std::printf("  %-16s #%02X%02X%02X\n", s.c_str(), static_cast<int>(colours.back().r * 255 + 0.5f),
                static_cast<int>(colours.back().g * 255 + 0.5f), static_cast<int>(colours.back().b * 255 + 0.5f));
  }
  for (Vision v : {Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan}) {
    double least = 1e9;
    for (size_t i = 0; i < colours.size(); ++i)
      for (size_t j = i + 1; j < colours.size(); ++j)
        least = std::min(least, DeltaE2000(Seen(colours[i], v), Seen(colours[j], v)));
    std::printf("  %-7s %6.1f\n", Name(v), least);
  }
}

TEST_F(ReadableColours, OnASmallPhoneDigitsAndHudTextAreAtLeastSixteenPixelsTall) {
  // 360 x 800 CSS pixels at one device pixel each; DejaVu Sans Bold digits stand 0.729 em.
  h.reset();
  rt.reset();
  game::RuntimeOptions o;
  o.width = 360;
  o.height = 800;
  Boot(o);
  // The developer aids (on in these tests) are not for players.
  for (auto& obj : e().objects())
    if (obj->name == "TestPanel" || obj->name == "FPSText") obj->SetActive(false);
  constexpr float kDigit = 0.729f;
  constexpr float kDigitAdvance = 0.696f;  // of the em: its digits all stand this wide
  StopWaves();
  Start();
  EnemyController::Instance()->SpawnNewEnemyWave(WaveType::Normal);
  float hudLeast = 1e9f;
  float digitLeast[4] = {1e9f, 1e9f, 1e9f, 1e9f};  // by the label's digits, 1 to 3
  std::string smallest;
  // At the easy size and at the boss size, the widest view; labels of one to three digits (the
  // lifes below 1000 are shown in full), each fitted as the front ends fit it.
  for (WaveType size : {WaveType::Easy, WaveType::Boss}) {
    CameraController::Instance()->ChangeSize(size);
    SettleCamera();
    for (const char* label : {"8", "88", "888"}) {
      for (auto& obj : e().objects())
        if (auto* t = obj->GetComponent<eng::TextMesh>(); t && obj->GetComponent<Cube>()) t->text = label;
      e().BuildDrawListNow();
      for (const eng::DrawCmd& c : e().drawList().cmds) {
        if (c.kind != eng::DrawCmd::Kind::Text) continue;
        const std::string text(e().drawList().text(c));
        const bool cubeLabel = c.shadow.a > 0.5f;  // the labels' dense shadow
        if (cubeLabel) {
          const float fitted = c.fontSize * eng::FitText(c.fontSize * kDigitAdvance * text.size(), c.maxWidth).scale;
          float& least = digitLeast[text.size()];
          least = std::min(least, fitted * kDigit);
        } else if (!text.empty() && c.fontSize * kDigit < hudLeast) {
          hudLeast = c.fontSize * kDigit;
          smallest = text;
        }
      }
    }
  }
  std::printf("360x800: smallest HUD text %.1f px tall (%s), smallest cube digits %.1f / %.1f / %.1f px (1 / 2 / 3 digits)\n",
              hudLeast, smallest.c_str(), digitLeast[1], digitLeast[2], digitLeast[3]);
  EXPECT_GE(hudLeast, 16.f);
  for (int n = 1; n <= 3; ++n) EXPECT_GE(digitLeast[n], 16.f) << n << " digits";
}
