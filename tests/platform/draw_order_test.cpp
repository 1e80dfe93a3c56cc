// The engine files drawing components and canvases in lists of their own; these sequences of
// attaching, activating, deactivating, re-parenting and destroying, made between frames and in
// the middle of one, check that what is drawn stays what the scene holds: nothing stale, nothing
// missed, by sorting order and then creation order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"

using namespace eng;

namespace {

// One change to the scene, by the names of the objects it touches.
struct Op {
  enum Kind {
    Sprite,        // a: new root object with a sprite at `sorting`; b: its parent, if any
    MoreSprite,    // a: a second sprite on an existing object (drawn as a + "'")
    Canvas,        // a: new root object with a canvas at `sorting` and one image under it
    Show,          // a: SetActive(true)
    Hide,          // a: SetActive(false)
    Kill,          // a: destroy the object
    KillSprite,    // a: destroy its first sprite only
    DisableSprite, // a: disable its first sprite
    Sort,          // a: its first sprite's sorting order becomes `sorting`
    Parent,        // a: re-parent under b (b empty: to the root)
  };
  Kind kind;
  std::string a, b;
  int sorting = 0;
};

// Changes made before a frame, then in its frame step, and what that frame draws.
struct Frame {
  std::vector<Op> before, during;
  std::vector<std::string> drawn;
};

struct Case {
  const char* name;
  std::vector<Frame> frames;
};

struct Driver : Component {
  std::function<void()> now;
  void Update() override {
    if (now) now();
    now = nullptr;
  }
};

class World {
 public:
  World() : h_(e_, 100, 200) {
    auto& cam = e_.CreateObject("camera");
    cam.AddComponent<Camera>();
    driver_ = &e_.CreateObject("driver").AddComponent<Driver>();
    e_.presenter = [this](const DrawList& list) {
      drawn_.clear();
      for (const DrawCmd& c : list.cmds)
        if (auto it = std::fabs(c.color.g - 0.5f) < 1e-4f ? byColour_.find(Key(c.color)) : byColour_.end(); it != byColour_.end())
          drawn_.push_back(it->second);
    };
  }

  std::vector<std::string> Run(const Frame& f) {
    for (const Op& op : f.before) Apply(op);
    driver_->now = [this, &f] {
      for (const Op& op : f.during) Apply(op);
    };
    h_.Step(1.f / 60.f);
    return drawn_;
  }

 private:
  static int Key(Color c) { return static_cast<int>(c.r * 255.f + 0.5f); }
  Color Mark(const std::string& name) {
    const int k = static_cast<int>(byColour_.size()) + 1;
    byColour_[k] = name;
    return Color(static_cast<float>(k) / 255.f, 0.5f, 0.5f, 1);
  }
  SpriteRenderer& AddSprite(GameObject& g, const std::string& name, int sorting) {
    auto& s = g.AddComponent<SpriteRenderer>();
    s.color = Mark(name);
    s.sortingOrder = sorting;
    return s;
  }
  void Apply(const Op& op) {
    GameObject* a = objects_.count(op.a) ? objects_[op.a].get() : nullptr;
    switch (op.kind) {
      case Op::Sprite: {
        Transform* parent = op.b.empty() ? nullptr : &objects_[op.b]->transform();
        auto& g = e_.CreateObject(op.a, parent);
        AddSprite(g, op.a, op.sorting);
        objects_[op.a] = &g;
        break;
      }
      case Op::MoreSprite: AddSprite(*a, op.a + "'", op.sorting); break;
      case Op::Canvas: {
        auto& g = e_.CreateObject(op.a);
        g.AddComponent<eng::Canvas>().sortingOrder = op.sorting;
        auto& widget = e_.CreateObject(op.a + " image", &g.transform());
        widget.AddComponent<RectTransform>().Stretch();
        widget.AddComponent<Image>().color = Mark(op.a);
        objects_[op.a] = &g;
        break;
      }
      case Op::Show: a->SetActive(true); break;
      case Op::Hide: a->SetActive(false); break;
      case Op::Kill: e_.Destroy(*a); break;
      case Op::KillSprite: e_.Destroy(*a->GetComponent<SpriteRenderer>()); break;
      case Op::DisableSprite: a->GetComponent<SpriteRenderer>()->SetEnabled(false); break;
      case Op::Sort: a->GetComponent<SpriteRenderer>()->sortingOrder = op.sorting; break;
      case Op::Parent:
        a->transform().SetParent(op.b.empty() ? nullptr : &objects_[op.b]->transform());
        break;
    }
  }

  Engine e_;
  Headless h_;
  Driver* driver_ = nullptr;
  std::map<std::string, Ref<GameObject>> objects_;
  std::map<int, std::string> byColour_;
  std::vector<std::string> drawn_;
};

using V = std::vector<std::string>;
Op S(std::string a, int sorting = 0, std::string parent = "") { return {Op::Sprite, std::move(a), std::move(parent), sorting}; }
Op Do(Op::Kind k, std::string a, std::string b = "", int sorting = 0) { return {k, std::move(a), std::move(b), sorting}; }

const Case kCases[] = {
    {"same sorting order draws in creation order, lower sorting orders first",
     {{{S("a", 1), S("b", 0), S("c", 1), S("d", 0)}, {}, V{"b", "d", "a", "c"}}}},
    {"a sprite added later to an earlier object draws after the later objects",
     {{{S("a"), S("b"), Do(Op::MoreSprite, "a")}, {}, V{"a", "b", "a'"}}}},
    {"a sorting order changed between frames moves the sprite",
     {{{S("a"), S("b"), S("c")}, {}, V{"a", "b", "c"}}, {{Do(Op::Sort, "a", "", 2)}, {}, V{"b", "c", "a"}}}},
    {"an object destroyed in the frame is no longer drawn in it, nor after",
     {{{S("a"), S("b"), S("c")}, {Do(Op::Kill, "b")}, V{"a", "c"}}, {{}, {}, V{"a", "c"}}}},
    {"a parent destroyed between frames takes its children; a new object draws last",
     {{{S("p"), S("q", 0, "p"), S("r")}, {}, V{"p", "q", "r"}},
      {{Do(Op::Kill, "p")}, {}, V{"r"}},
      {{S("s")}, {}, V{"r", "s"}}}},
    {"destroying one sprite keeps the object's other sprite",
     {{{S("a"), S("b"), Do(Op::MoreSprite, "a")}, {Do(Op::KillSprite, "a")}, V{"b", "a'"}}, {{}, {}, V{"b", "a'"}}}},
    {"a disabled sprite is skipped, its object's others drawn",
     {{{S("a"), Do(Op::MoreSprite, "a"), S("b")}, {Do(Op::DisableSprite, "a")}, V{"a'", "b"}}}},
    {"deactivated in the frame: hidden from that frame's list; shown again in its place",
     {{{S("a"), S("b"), S("c")}, {Do(Op::Hide, "b")}, V{"a", "c"}}, {{}, {Do(Op::Show, "b")}, V{"a", "b", "c"}}}},
    {"a hidden parent hides its children; a child hidden itself stays hidden when the parent returns",
     {{{S("p"), S("q", 0, "p"), S("r", 0, "q"), S("s", 0, "p")}, {Do(Op::Hide, "p")}, V{}},
      {{Do(Op::Hide, "q")}, {Do(Op::Show, "p")}, V{"p", "s"}},
      {{}, {Do(Op::Show, "q")}, V{"p", "q", "r", "s"}}}},
    {"moved under a hidden parent it is hidden; moved out it is drawn again",
     {{{S("p"), S("q"), S("r", 0, "q")}, {Do(Op::Hide, "p"), Do(Op::Parent, "q", "p")}, V{}},
      {{}, {Do(Op::Parent, "q")}, V{"q", "r"}}}},
    {"made under a hidden parent it waits; destroyed while hidden it never shows",
     {{{S("p"), Do(Op::Hide, "p"), S("q", 0, "p"), S("r")}, {}, V{"r"}},
      {{}, {Do(Op::Kill, "q"), Do(Op::Show, "p")}, V{"p", "r"}},
      {{}, {}, V{"p", "r"}}}},
    {"canvases draw after the world by sorting order, ties by creation order; hidden or destroyed ones not",
     {{{Do(Op::Canvas, "u", "", 1), Do(Op::Canvas, "v", "", 0), S("w"), Do(Op::Canvas, "x", "", 1)}, {}, V{"w", "v", "u", "x"}},
      {{Do(Op::Hide, "u")}, {Do(Op::Kill, "v")}, V{"w", "x"}},
      {{}, {Do(Op::Show, "u")}, V{"w", "u", "x"}}}},
};

}  // namespace

TEST(DrawOrder, ListsStayInStepWithTheScene) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    World w;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      EXPECT_EQ(w.Run(c.frames[i]), c.frames[i].drawn);
    }
  }
}
