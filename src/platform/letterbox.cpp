/*
 * Computes the game's screen size for a view, and where a fixed screen lands in a resized one.
 */
#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

void FitScreen(int viewW, int viewH, int& w, int& h) {
  h = std::max(1, viewH);
  w = std::max(1, viewW);
  // A 1920 x 1080 view gives 607.5, rounded to 608, so the screen is 608 x 1080.
  const int widest = static_cast<int>(std::lround(static_cast<double>(h) * kWidestAspect));
  if (w > widest) w = std::max(1, widest);
}

PixelRect Letterbox(int viewW, int viewH, int screenW, int screenH) {
  if (viewW <= 0 || viewH <= 0 || screenW <= 0 || screenH <= 0) return {};
  const float ew = static_cast<float>(screenW), eh = static_cast<float>(screenH);
  // The smaller ratio fits both sides: 500 x 1000 in a 1000 x 1000 view keeps scale 1 and starts
  // at x 250.
  const float s = std::min(static_cast<float>(viewW) / ew, static_cast<float>(viewH) / eh);
  const int w = std::max(1, static_cast<int>(std::lround(ew * s)));
  const int h = std::max(1, static_cast<int>(std::lround(eh * s)));
  return {(viewW - w) / 2, (viewH - h) / 2, w, h};
}

}  // namespace eng
