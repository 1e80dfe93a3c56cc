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
// Broad phase: a uniform grid per layer, queried by the colliders of the layers that may meet
// it, so pairs that can never matter (bullet-bullet, wall-wall) cost nothing and a step's cost
// grows about linearly with the number of colliders.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

#include "platform/object.h"

namespace eng {

class BoxCollider : public Component {
 public:
  BoxCollider();
  ~BoxCollider() override;
  Vec2 size{1, 1};  // local units (scaled by the object's world scale)
  Vec2 offset{};
  Rect WorldBounds() const;

 private:
  friend class Physics;
  friend class Engine;
  size_t listIndex_ = SIZE_MAX;  // place in the physics list, for O(1) removal
};

struct Aabb {
  float minX, minY, maxX, maxY;
};

class Physics {
 public:
  Physics();
  static constexpr int kLayers = 32;
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const { return (mask_[a] >> b) & 1u; }

  // Finds the pairs and dispatches entries and exits.
  void Step();
  // Overlapping pairs of the last step (collider creation orders), for tests and benchmarks.
  size_t ContactCount() const { return contacts_.size(); }
  // Drops all contact state without callbacks (engine teardown).
  void Reset() { contacts_.clear(); }

  // The broad phase alone over raw boxes: appends overlapping index pairs (i < j not implied).
  // Exposed for the benchmark and tests.
  struct Item {
    Aabb box;
    int layer;
    uint32_t index;
  };
  void FindPairs(const std::vector<Item>& items, std::vector<std::pair<uint32_t, uint32_t>>& out);

 private:
  friend class BoxCollider;
  friend class Engine;
  struct Contact {
    Ref<BoxCollider> a, b;  // a's object created before b's
    uint64_t ka, kb;        // sort keys
    bool operator<(const Contact& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
  };
  struct Grid {
    float cell = 1, originX = 0, originY = 0;
    int nx = 0, ny = 0;
    std::vector<uint32_t> start, entries;  // compressed rows: entries of cell c in [start[c], start[c+1])
  };
  void BuildGrid(Grid& g, const std::vector<uint32_t>& members, const std::vector<Item>& items);

  uint32_t mask_[kLayers];
  std::vector<BoxCollider*> colliders_;  // in creation order; nulls compacted lazily
  bool collidersDirty_ = false;
  std::vector<Contact> contacts_;  // sorted
  // Scratch reused between steps.
  std::vector<Item> items_;
  std::vector<BoxCollider*> live_;
  std::vector<uint32_t> bucketStart_;
  std::vector<std::pair<uint32_t, uint32_t>> sorted_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
  std::vector<uint32_t> layerMembers_[kLayers];
  Grid grids_[kLayers];
  std::vector<uint32_t> stamp_;
  uint32_t stampGen_ = 0;
};

}  // namespace eng
