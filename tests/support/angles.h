// The signed angle of a (cosine, sine) direction, in degrees.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace testing_support {
inline float AngleOf(eng::Vec2 d) { return std::atan2(d.y, d.x) * 180.f / eng::mathf::Pi; }
}  // namespace testing_support
