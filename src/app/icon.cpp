/*
 * Builds the two icon pictures as draw lists, with each measure a fraction of the asked size, so
 * one layout serves any size.
 */
#include "app/icon.h"

#include "platform/render.h"
#include "scenes/look.h"

namespace app {

eng::DrawList GameIcon(int size) {
  eng::DrawList icon;
  icon.width = icon.height = size;
  const float s = static_cast<float>(size), c = s / 2;
  eng::ShapeRegistry::Draw(icon, "cube", eng::ShapeArgs{{c, c}, {s * 0.94f, s * 0.94f}, 0, eng::Color::Hex(0xFF2D55), 0});
  // 0.47 is half of the cube's 0.94, the same digit-to-cube ratio as in MaskableIcon; change both
  // together.
  eng::DrawCmd& t = icon.AddText({c, c}, "9", s * 0.47f, game::look::Text);
  t.shadow = eng::Color(0, 0, 0, 0.4f);
  return icon;
}

eng::DrawList MaskableIcon(int size) {
  eng::DrawList icon;
  icon.width = icon.height = size;
  // At size 512 the cube is about 266 wide and 377 across its corners, inside the 410 circle.
  const float s = static_cast<float>(size), c = s / 2, cube = s * 0.52f;  // its corners within 0.8 s
  icon.AddRect({0, 0, s, s}, eng::Color::Hex(0x0B1026));
  eng::ShapeRegistry::Draw(icon, "cube", eng::ShapeArgs{{c, c}, {cube, cube}, 0, eng::Color::Hex(0xFF2D55), 0});
  eng::DrawCmd& t = icon.AddText({c, c}, "9", cube * 0.5f, game::look::Text);
  t.shadow = eng::Color(0, 0, 0, 0.4f);
  return icon;
}

}  // namespace app
