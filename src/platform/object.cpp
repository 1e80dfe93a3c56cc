/*
 * Implements object identity, component bookkeeping and the transform hierarchy. Each Object holds
 * a slot whose generation tells live from dead. Attach gives a component its owner, files it by
 * kind and hands it to the engine; timers, routines and physics updates are then reached through
 * that owner. Changes of parent or active flag pass down the tree through
 * RefreshActiveInHierarchy.
 */
#include "platform/object.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/engine.h"

namespace eng {

namespace detail {
namespace {
// A freed slot is reused with a new generation, so old handles to it stay dead.
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> f;
  return f;
}
}  // namespace

// Generations are odd while live and even while dead: a new slot goes from 0 to 1, release makes
// it 2, and reuse makes it 3, so a handle holding 1 no longer matches.
Slot AcquireSlot() {
  SlotTable& t = gSlots;
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    if (t.size == t.capacity) {
      const uint32_t cap = t.capacity ? t.capacity * 2 : 1024;
      auto* grown = static_cast<uint32_t*>(std::realloc(t.gens, sizeof(uint32_t) * cap));
      if (!grown) throw std::bad_alloc();
      t.gens = grown;
      t.capacity = cap;
    }
    index = t.size++;
    t.gens[index] = 0;
  }
  t.gens[index] += 1;  // now odd: live
  return {index, t.gens[index]};
}

// The generation check makes a second release of the same handle do nothing, so an index cannot
// enter the free list twice.
void ReleaseSlot(Slot s) {
  SlotTable& t = gSlots;
  if (s.index < t.size && t.gens[s.index] == s.gen) {
    t.gens[s.index] += 1;  // even: dead
    FreeSlots().push_back(s.index);
  }
}
// The first 63 calls return bits 0 to 62; later ones share bit 63, so that bit alone does not
// identify a class.
uint64_t NewClassBit() {
  static int used = 0;
  return uint64_t{1} << (used < 63 ? used++ : 63);
}
}  // namespace detail

Object::Object() : slot_(detail::AcquireSlot()) {}
Object::~Object() { detail::ReleaseSlot(slot_); }

Component::Component() = default;
Component::~Component() = default;

// Needs owner_, which Attach sets, so a component's constructor cannot use this or the timer calls
// below.
Engine& Component::engine() const { return owner_->engine(); }

// The flag is stored before Reshape, so physics sees the new state. A collider with no physics_
// just keeps the flag.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (kind_ == ComponentKind::Collider) {
    auto& c = static_cast<BoxCollider&>(*this);
    if (c.physics_) c.physics_->Reshape(c);
  }
}

void Component::Invoke(std::function<void()> fn, float delay) { engine().AddTimer(*this, std::move(fn), delay, false); }
void Component::InvokeUnscaled(std::function<void()> fn, float delay) {
  engine().AddTimer(*this, std::move(fn), delay, true);
}
void Component::WaitUntil(std::function<bool()> cond, std::function<void()> then) {
  engine().AddRoutine(*this, std::move(cond), std::move(then));
}

// ---- Transform ----

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0 || (v.x == 0 && v.y == 0)) return v;  // a collider's usual zero offset
  float r = degrees * mathf::Pi / 180.f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// An axis with zero scale yields 0 instead of infinity or NaN; the original coordinate on it
// cannot be recovered.
Vec3 Div(Vec3 a, Vec3 b) {
  auto d = [](float x, float y) { return y != 0 ? x / y : 0.f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

// Scales, rotates, moves, then repeats in the parent. At position (10, 0), scale 2 and rotation
// 90, local (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition + Rotate(Mul(localScale, local), localRotation);
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, so the parents' part must come off first.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Div(Rotate(p - localPosition, -localRotation), localScale);
}

Vec3 Transform::ParentPoint(Vec3 local) const { return parent_->TransformPoint(local); }

Vec3 Transform::ParentLocal(Vec3 world) const { return parent_->InverseTransformPoint(world); }

Vec3 Transform::ChainScale() const { return Mul(parent_->lossyScale(), localScale); }

// World values are read before parent_ changes, since afterwards they would be computed through
// the new parent. A world rotation of 90 under a parent at 30 becomes a local 60. Without
// worldPositionStays the local values are left alone.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  Vec3 world = position();
  Vec3 worldScale = lossyScale();
  float worldRot = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (*it == this) {
        sib.erase(it);
        break;
      }
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  gameObject().RefreshActiveInHierarchy();
  if (worldPositionStays) {
    localScale = parent_ ? Div(worldScale, parent_->lossyScale()) : worldScale;
    localRotation = parent_ ? worldRot - parent_->rotation() : worldRot;
    SetPosition(world);
  }
}

// ---- GameObject ----

GameObject::GameObject(Engine& e, std::string n) : name(std::move(n)), engine_(&e) {}

void GameObject::SetLayer(int l) {
  if (layer_ == l) return;
  layer_ = l;
  engine_->physics().Refresh(*this);
}

// The object's own flag is stored before the recursion because each child reads it from its
// parent.
void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_->parent();
  const bool value = active_ && (!p || p->gameObject().activeInHierarchy_);
  // A subtree whose root keeps its state keeps it throughout.
  if (value == activeInHierarchy_) return;
  activeInHierarchy_ = value;
  engine_->physics().Refresh(*this);
  for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

// OnActivated is called even if an inactive ancestor still keeps this object inactive in the
// hierarchy.
void GameObject::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  RefreshActiveInHierarchy();
  if (value) engine_->OnActivated(*this);
}

// The component is filed before the engine is told, so lookups by kind already find it during
// AttachComponent.
void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  components_.push_back(std::move(c));
  if (ref.receivesCallbacks_ && ref.hearsContacts_ && !hearsContacts_) {
    hearsContacts_ = true;
    engine_->physics().Refresh(*this);
  }
  Remember(ref);
  engine_->AttachComponent(*this, ref);
}

void GameObject::Remember(Component& c) {
  if (c.kind() == ComponentKind::Collider) ++colliders_;
  Component*& part = parts_[static_cast<size_t>(c.kind())];
  if (c.kind() != ComponentKind::Other && !part) part = &c;
}

// If c was the recorded part, the first remaining one in attachment order takes over. c must
// already be marked destroyed_ or be out of components_, or the search could pick it again.
void GameObject::Forget(Component& c) {
  if (c.kind() == ComponentKind::Collider && colliders_ > 0) --colliders_;
  Component*& part = parts_[static_cast<size_t>(c.kind())];
  if (part != &c) return;
  part = nullptr;
  for (auto& other : components_)
    if (other->kind() == c.kind() && !other->destroyed_) {
      part = other.get();
      break;
    }
}

// A false from fn ends the whole walk, as each level passes it up; GetComponentInChildren uses
// this to stop at its first find. An inactive object is skipped with its subtree but returns true,
// so its siblings are still visited.
bool GameObject::VisitTree(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
  if (!includeInactive && !active_) return true;
  if (!fn(*this)) return false;
  for (Transform* child : transform_->children())
    if (!child->gameObject().VisitTree(includeInactive, fn)) return false;
  return true;
}

}  // namespace eng
