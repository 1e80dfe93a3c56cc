// The game's pictures: registers every shape name the scenes use with the engine's shape
// registry, drawn from the draw list's primitives so that every front end shows the same game.
//
// Colours: world shapes ("cube", "ship", "bullet", "turret_bullet", "turret", "star",
// "particle", "glow_line", "boss_core") take their sprite's colour as it is. Interface shapes
// ("panel", "button", "button_accent", "bar", "marker_star", "coin", "dim", "hint_finger", the "icon_*" and
// "title_cubes") carry the palette's own colours; the widget's colour tints them (white keeps
// the palette, alpha fades them).
#pragma once

#include "platform/math.h"

namespace game {

void RegisterLook();

// The palette, for scenes that colour widgets and text to match.
namespace look {
constexpr eng::Color Background = eng::Color::Hex(0x0B1026);
constexpr eng::Color BackgroundTop = eng::Color::Hex(0x141B3A);
constexpr eng::Color FarStar = eng::Color::Hex(0x5A6A9A);
constexpr eng::Color NearStar = eng::Color::Hex(0xC8D4FF);
constexpr eng::Color Text = eng::Color::Hex(0xFFFFFF);
constexpr eng::Color TextDim = eng::Color::Hex(0xA9B4E0);
constexpr eng::Color Accent = eng::Color::Hex(0xFFC83D);
constexpr eng::Color AccentBack = eng::Color::Hex(0x2A3266);
constexpr eng::Color Panel = eng::Color::Hex(0x161D47);
constexpr eng::Color Danger = eng::Color::Hex(0xFF3D5A);
constexpr eng::Color ShipBullet = eng::Color::Hex(0xFFF6A8);
constexpr eng::Color TurretBullet = eng::Color::Hex(0xA8F0FF);
constexpr eng::Color Glow = eng::Color::Hex(0x36D1DC);
// The one typeface of every text, as a fontconfig pattern (the browser asks for the same family).
constexpr const char* FontPattern = "DejaVu Sans:bold";
}  // namespace look

}  // namespace game
