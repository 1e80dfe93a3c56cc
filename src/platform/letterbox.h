// One rule for the shape of the screen the game gets, for every front end with a window.
//
// The game is portrait. A view wider than 9:16 (width to height) gives the game a 9:16 screen
// as tall as the view, shown between bars: a wider field would show more of the play field
// sideways than any phone does. A narrower view is used whole.
#pragma once

namespace eng {

constexpr float kWidestAspect = 9.f / 16.f;

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The screen size the game gets for a view of viewW x viewH pixels (each at least 1).
void FitScreen(int viewW, int viewH, int& w, int& h);
// Where a fixed screen of screenW x screenH sits in a view of viewW x viewH pixels after a
// resize: scaled to fit whole, centred. Empty when either size is empty.
PixelRect Letterbox(int viewW, int viewH, int screenW, int screenH);

}  // namespace eng
