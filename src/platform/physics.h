// Trigger contacts between box colliders.
//
// Once per frame (before the frame steps) every pair of overlapping colliders whose objects are
// active and whose layers may meet is found, and the change against the previous step is
// dispatched:
//   - pairs are found among the colliders active at the start of the step; every pair found is
//     dispatched, even if a callback deactivated one side meanwhile;
//   - exits are dispatched before entries; within each, pairs go in creation order of the
//     objects (never by memory address); a pair calls the components of its earlier-created
//     object first, then those of the other;
//   - an object that became inactive takes no contacts from the next step on: its contacts end
//     with an exit to the side that stays active; a destroyed object's components get no calls,
//     and a contact with a destroyed object simply ends (handles to it report it gone).
// Colliders follow their object's world transform; rotations are taken as multiples of 90
// degrees (the box swaps its sides), which is all this game needs.
//
// The step keeps its work across steps: colliders hold dense indices in dispatch order, pairs are
// pairs of those indices, and begin and end come from a merge of this step's sorted pairs with
// the last step's. The broad phase is a uniform grid per layer, queried by the colliders of the
// layers that may meet it, so pairs that can never matter (bullet-bullet, wall-wall) cost
// nothing; a layer's grid is rebuilt only when one of its boxes changed, so the walls' grid is
// built once and stays until a wall moves.
#pragma once

#include <cstdint>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/object.h"

namespace eng {

class Physics;

class BoxCollider final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Collider;
  BoxCollider();
  ~BoxCollider() override;
  // Local units (scaled by the object's world scale). Set through the setters, so the contact
  // step keeps its own copy beside its records.
  Vec2 size() const { return size_; }
  Vec2 offset() const { return offset_; }
  void SetSize(Vec2 s);
  void SetOffset(Vec2 o);
  Rect WorldBounds() const;
  // Its body (Physics::Track), or Physics::kNoBody.
  uint32_t body() const { return body_; }

 private:
  friend class Physics;
  friend class Engine;
  friend class Component;
  Vec2 size_{1, 1};
  Vec2 offset_{};
  Physics* physics_ = nullptr;   // of the engine it was attached in
  size_t listIndex_ = SIZE_MAX;  // place in the physics list, for O(1) removal
  uint32_t body_ = UINT32_MAX;   // its body, when its owner keeps its place (Physics::Track)
};

struct Aabb {
  float minX, minY, maxX, maxY;
};

class Physics {
 public:
  Physics();
  static constexpr int kLayers = 32;
  // Layers are 0..kLayers-1. A call naming another is the caller's fault: refused with a
  // failure line in the log in debug builds, ignored in release ones (the mask is left, and such
  // a pair collides with nothing).
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const {
    if (!IsLayer(a) || !IsLayer(b)) return BadLayers("LayersCollide", a, b);
    return (mask_[a] >> b) & 1u;
  }
  static constexpr bool IsLayer(int l) { return static_cast<unsigned>(l) < kLayers; }

  // Finds the pairs and dispatches entries and exits.
  void Step();
  // Overlapping pairs of the last step, for tests and benchmarks.
  size_t ContactCount() const { return contacts_.size(); }
  // Drops all contact state without callbacks (engine teardown).
  void Reset() { contacts_.clear(); }
  // The engine's word that an object's active state, destruction request or listeners changed,
  // or that a collider is destroyed.
  void Refresh(const GameObject& g);
  void Gone(const BoxCollider& c);
  // The word that a collider's size, offset, enabled flag or destruction request changed.
  void Reshape(BoxCollider& c);
  // The contacts of g's colliders end at the next step without a call, as a destroyed object's
  // do: its object is put away to be used again, and may meet the same collider anew.
  void Forget(const GameObject& g);

  // A body: a collider whose place its owner keeps in the step's own array, so a swarm (the
  // bullets) is moved by one loop over dense data and the step reads no transform for it. The
  // owner writes each move to both the place and the transform (which the rest of the game
  // reads), and calls Track again after any other change to the transform (a turn, a jump).
  // Only for a collider at the root with no offset; any other gets no body (kNoBody) and is
  // read from its transform as before. The place array may move when a body is added.
  static constexpr uint32_t kNoBody = UINT32_MAX;
  uint32_t Track(BoxCollider& c);
  // The body's turn goes from `from` to `to` degrees (the transform's, as Track last read it, and
  // the one its owner will write): its sides as Track would make them, without a transform read.
  void Turn(uint32_t body, float from, float to);
  Vec2* places() { return places_.data(); }
  const Vec2* places() const { return places_.data(); }
  // c's body. While a contact of c is being dispatched it is read from the step's own record,
  // so a callback that asks it of the other side reaches no collider.
  uint32_t BodyOf(const BoxCollider& c) const {
    if (sending_ < info_.size() && info_[sending_].collider == &c) return info_[sending_].body;
    return c.body_;
  }

 private:
  friend class BoxCollider;
  friend class Engine;
  // A few members (the walls) filed by axis, one bit a member: on each axis, per slot, the
  // members that begin at or before it and those that end at or after it. A walker's
  // candidates are four loads and'ed (those that cover its slots on both axes), so the common
  // walker that meets nothing (a bullet in the open field) costs no loop and one branch that
  // rarely goes the other way. A grid of cells would file a long wall in many of them, and
  // every cell of a small field would hold one. One set may hold the members of several
  // layers, so that a walker asks once for all the small layers it meets.
  struct Few {
    static constexpr size_t kMost = 64;
    static constexpr int kSlots = 1024;
    float originX = 0, originY = 0;
    float invX = 1, invY = 1;  // slots a unit across and upwards
    std::vector<uint64_t> beginsX, endsX, beginsY, endsY;  // kSlots each
    std::vector<Aabb> boxes;
    std::vector<uint32_t> dense;
    void Build();  // from boxes and dense (kMost at most)
  };
  // A layer's grid over its members' boxes. Entries carry the box and the dense index, so a
  // query reads one cell's entries side by side.
  struct Grid {
    struct Entry {
      Aabb box;
      uint32_t dense;
      uint32_t first;  // the member's lowest cell, x | y << 16, to report a pair once
    };
    float cell = 1, inv = 1, originX = 0, originY = 0, endX = 0, endY = 0;
    int nx = 0, ny = 0;
    bool built = false;
    // Members of like size (none longer than two cells' worth of the median) are filed once,
    // in their lowest cell: a query then reads whole runs of cells per row, reaching back by the
    // most cells a member spans beyond its first (reachX, reachY), and meets each member once.
    bool once = false;
    int reachX = 0, reachY = 0;
    // A layer of a few members is filed by axis (Few), made when first asked for: a layer
    // that is only ever asked together with others (the cubes, beside the walls) never makes
    // its own.
    static constexpr size_t kFew = 32;
    bool few = false;
    bool fewReady = false;
    Few axes;
    uint64_t stamp = 0;  // new at every build (Physics::stamps_)
    std::vector<uint32_t> start;  // compressed rows: entries of cell c in [start[c], start[c+1])
    std::vector<Entry> entries;
    std::vector<Aabb> boxes;      // what it was built from
    std::vector<uint32_t> dense;
    std::vector<uint32_t> fill;
    std::vector<float> sides;
    bool Matches(std::span<const Aabb> nowBoxes, std::span<const uint32_t> nowDense) const;
    void Build(std::span<const Aabb> members, std::span<const uint32_t> memberDense);
  };
  struct Layer {
    // Members of this step and their dense indices: the first `count` of each. The lists only
    // grow, so the gather writes every record and keeps it by its flags.
    std::vector<Aabb> boxes;
    std::vector<uint32_t> dense;
    size_t count = 0;
    std::span<const Aabb> members() const { return {boxes.data(), count}; }
    std::span<const uint32_t> indices() const { return {dense.data(), count}; }
    Grid grid;
    // As a walker: the small layers it meets, asked at once (their grids' stamps when made).
    Few met;
    uint32_t metLayers = 0;
    std::vector<uint64_t> metStamps;
  };
  // Says so in debug builds; false either way.
  static bool BadLayers(const char* call, int a, int b);
  void Maintain();
  // Calls f for each of g's colliders.
  template <class F> void EachCollider(const GameObject& g, F&& f);
  void Gather();
  // Appends to out[0, count): out only grows, so a step writes no more than it finds.
  template <bool Same> static void Query(const Layer& walk, const Grid& g, std::vector<uint64_t>& out, size_t& count);
  template <bool Same> static void QueryFew(const Layer& walk, const Few& f, std::vector<uint64_t>& out, size_t& count);
  // Asks walk's few-member layers among `grids` at once, if there are several; returns those it asked.
  uint32_t QueryMet(int walk, uint32_t grids, std::vector<uint64_t>& out, size_t& count);
  uint64_t stamps_ = 0;
  void SortPairs(size_t count);
  void Dispatch();
  bool Alive(uint32_t dense) const { return info_[dense].live; }
  void Send(uint32_t self, uint32_t other, bool enter);

  uint32_t mask_[kLayers];
  std::vector<BoxCollider*> colliders_;  // dispatch order; an entry's place is its dense index
  // Freed colliders leave holes (null entries, empty records) that keep everyone else's place;
  // the list is closed up only when they are many, so a frame that loses a few bullets does not
  // move every entry behind them.
  size_t holes_ = 0;
  size_t ordered_ = 0;                   // entries known to be in dispatch order
  std::vector<uint64_t> contacts_;       // dense pairs (lower << 32 | higher), sorted
  // Per dense index, kept beside colliders_ (an object and its transform stay a collider's for
  // its life): the step reads these side by side rather than chasing every collider, and can
  // fetch ahead what it will read. The flags are what dispatch asks of a side; the engine keeps
  // them as they change (Refresh, Gone), so dispatch reads no object that takes no calls.
  struct Info {
    BoxCollider* collider;
    GameObject* object;
    const Transform* transform;
    Vec2 size, offset;          // the collider's
    uint32_t body = kNoBody;    // the collider's body
    uint8_t layer;      // the object's
    bool meets;         // the collider is enabled and not being destroyed
    bool live;       // the collider is not destroyed (its handle is alive)
    bool active;     // its object is active in the hierarchy
    bool listening;  // its object is active and not being destroyed: it hears an end
    bool hears;      // its object has a component whose class declares a trigger call
    bool forgotten;  // its contacts end at the next step without a call
  };
  bool forgotten_ = false;  // some record is
  std::vector<uint32_t> forgottenAt_;  // the records marked since the last step (or more)
  std::vector<Info> info_;
  size_t sending_ = SIZE_MAX;  // the other side of the contact last dispatched
  static Info InfoOf(BoxCollider* c);
  static void TakeFlags(Info& in, const GameObject& g);  // what dispatch asks of g
  static void TakeShape(Info& in, const BoxCollider& c);  // what the step reads of c
  Info* RecordOf(const BoxCollider& c);
  // Bodies by id: the centre, the box's sides as the transform's scale and turn make them, and
  // what the gather asks of the record (its index, layer, and whether it takes part), so the
  // bodies' boxes are made from arrays read in order and no record of theirs is read. A free
  // body, or one whose collider has no record yet, takes no part.
  struct BodyRecord {
    uint32_t dense = 0;
    uint8_t layer = 0;
    bool on = false;  // the record's active and meets
  };
  std::vector<Vec2> places_, extents_;
  std::vector<BodyRecord> bodies_;
  std::vector<uint32_t> freeBodies_;
  uint32_t bodyLayers_ = 0;  // layers that have held a body
  void ReleaseBody(uint32_t body);
  void SyncBody(size_t dense);  // after a change to the record's flags, layer or body
  // The records without a body, in dispatch order; made again after the records move or one
  // gains or loses a body.
  std::vector<uint32_t> others_;
  bool othersDirty_ = true;
  // Reused from step to step.
  std::vector<uint32_t> remap_;
  std::vector<uint64_t> pairs_, sorted_, exits_, enters_;
  std::vector<uint32_t> bucket_;
  Layer layers_[kLayers];
};

}  // namespace eng
