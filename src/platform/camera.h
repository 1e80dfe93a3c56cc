// Orthographic camera.
//
// Viewport (0, 0) is the view's bottom-left, (1, 1) its top-right. Screen coordinates are pixels
// from the bottom-left, y up, over the engine's screen size. The camera looks down -z; z of a
// converted point carries through unchanged, so only x and y matter.
#pragma once

#include "platform/object.h"

namespace eng {

class Camera : public Component {
 public:
  Camera() { receivesCallbacks_ = false; }

  float orthographicSize = 5;  // half the visible height in world units
  Color backgroundColor = Color::Hex(0x0B1026);
  Color backgroundTopColor = Color::Hex(0x141B3A);

  // The first active camera of the scene (kept objects included), or null.
  static Camera* main();

  float aspect() const;  // screen width / height
  float halfWidth() const { return orthographicSize * aspect(); }

  Vec3 WorldToViewportPoint(Vec3 p) const;
  Vec3 ViewportToWorldPoint(Vec3 v) const;
  Vec3 WorldToScreenPoint(Vec3 p) const;
  Vec3 ScreenToWorldPoint(Vec3 s) const;
  Vec3 ScreenToViewportPoint(Vec3 s) const;
  Vec3 ViewportToScreenPoint(Vec3 v) const;
};

// Screen size in pixels of the current engine.
namespace Screen {
int width();
int height();
}  // namespace Screen

}  // namespace eng
