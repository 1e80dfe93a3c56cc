// Input state of one frame. Front ends fill it (through InputAccumulator); the game only reads it.
// Screen positions are pixels from the bottom-left corner, y up.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

struct InputState {
  std::vector<Touch> touches;  // in the order the fingers went down
  Vec2 mousePosition;
  bool mouseDown[3] = {false, false, false};  // pressed this frame
  bool mouseHeld[3] = {false, false, false};  // held (including the frame it was pressed)
  bool mouseUp[3] = {false, false, false};    // released this frame
  std::vector<std::string> keysDown;          // keys pressed this frame: "a".."z", "0".."9", "escape", ...
  bool isMobile = false;
  bool focusLost = false;  // the window lost focus or the page was hidden since the last frame

  // Key names compare without case ("B" and "b" are the same key).
  bool KeyDown(const std::string& key) const;
};

// Read-only access to the current engine's input, in the words the game uses.
namespace Input {
int touchCount();
const Touch& GetTouch(int index);
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
Vec2 mousePosition();
bool GetKeyDown(const std::string& key);
bool isMobilePlatform();
}  // namespace Input

}  // namespace eng
