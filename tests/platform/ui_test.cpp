// Buttons: press and release over the same top-most interactable button.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"

using namespace eng;

namespace {
// Places the button around the centre of its parent: `pos` is the offset of its middle from there
// and `size` its full extent.
Button& MakeButton(Engine& e, Transform& parent, Vec2 pos, Vec2 size) {
  auto& g = e.CreateObject("button", &parent);
  g.AddComponent<RectTransform>().Place({0.5f, 0.5f}, pos, size);
  g.AddComponent<Image>();
  return g.AddComponent<Button>();
}
}  // namespace

TEST(Buttons, AClickNeedsPressAndReleaseOverTheSameTopMostInteractableButton) {
  Engine e;
  Headless h(e, 1080, 1920);
  auto& canvasObj = e.CreateObject("canvas");
  auto& canvas = canvasObj.AddComponent<Canvas>();
  Button& under = MakeButton(e, canvasObj.transform(), {0, 0}, {400, 200});
  // On this 1080-pixel canvas the lower button spans x 340 to 740 and this one 440 to 840, so x
  // 390 hits only the first and x 590 hits both.
  Button& over = MakeButton(e, canvasObj.transform(), {100, 0}, {400, 200});
  std::vector<std::string> clicks;
  under.AddListener([&] { clicks.push_back("under"); });
  over.AddListener([&] { clicks.push_back("over1"); });
  over.AddListener([&] { clicks.push_back("over2"); });

  h.ClickAt({540 - 150, 960});  // only the lower button is here
  h.ClickAt({540 + 50, 960});   // both overlap: the later one is on top
  EXPECT_EQ(clicks, (std::vector<std::string>{"under", "over1", "over2"}));

  clicks.clear();
  // The step between press and move puts them in separate frames, so the press lands on the button
  // before the pointer leaves it.
  h.MouseDown({540 + 50, 960});
  h.Step();
  h.MouseMove({10, 10});  // released elsewhere: no click
  h.MouseUp();
  h.Step();
  over.interactable = false;
  h.ClickAt({540 + 50, 960});
  over.interactable = true;
  canvas.SetEnabled(false);
  h.ClickAt({540 + 50, 960});
  canvas.SetEnabled(true);
  over.gameObject().SetActive(false);
  h.ClickAt({540 + 50, 960});
  // Just one of the last three clicks may reach the lower button, though x 590 lies within it each
  // time; the upper one's listeners must stay silent throughout.
  EXPECT_EQ(clicks, (std::vector<std::string>{"under"}));
}

TEST(Buttons, LayoutScalesToTheScreenAndAnchorsFollowItsEdges) {
  Engine e;
  Headless h(e, 540, 1200);  // taller than the reference: scale 0.5, canvas 1080 x 2400 units
  auto& canvasObj = e.CreateObject("canvas");
  auto& canvas = canvasObj.AddComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
  auto& top = e.CreateObject("top", &canvasObj.transform());
  auto& rt = top.AddComponent<RectTransform>();
  rt.Place({0.5f, 1}, {0, -100}, {200, 100});
  Rect r = UISystem::ScreenRect(rt);
  EXPECT_FLOAT_EQ(r.x, 220);
  // From the top edge at 1200, the offset of 100 units takes 50 pixels and half the height another
  // 25; y grows upwards and `r.y` is the lower edge.
  EXPECT_FLOAT_EQ(r.y, 1200 - 50 - 25);
  top.transform().localScale = {2, 2, 1};
  r = UISystem::ScreenRect(rt);
  // 200 units at canvas scale 0.5 give 100 pixels, doubled by the object's own scale.
  EXPECT_FLOAT_EQ(r.w, 200);
}
