// Objects, components, transforms and handles.
//
// A scene object (GameObject) owns a Transform and a list of components. Game behaviour lives in
// components that override the lifecycle calls below; the engine's own components (transform,
// colliders, renderers, widgets) take no lifecycle calls. The order in which the engine makes
// these calls is told once, in engine.h.
//
// Kinds: each of the engine's own component classes names its kind, and every object keeps its
// first live component of each kind, so the engine's walks (and GetComponent of those classes)
// find them without asking each component what it is.
//
// Handles: Ref<T> names an object or component and reports "gone" (null) once it has been
// destroyed. Every Object takes a slot in a generation table; destruction bumps the slot's
// generation, so a stale handle never dereferences freed memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/slot.h"

namespace eng {

class Engine;
class GameObject;
class Transform;
class BoxCollider;

// Base of everything a handle can name.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  detail::Slot slot() const { return slot_; }
  // Creation order, unique over the run; the engine's deterministic ordering key.
  uint64_t order() const { return order_; }

 private:
  friend class Engine;
  friend class GameObject;
  detail::Slot slot_;
  uint64_t order_ = 0;
};

// The engine's own component classes. Each is final, so a kind names exactly one class.
enum class ComponentKind : uint8_t {
  Other,  // the game's behaviours
  Transform,
  Sprite,
  WorldText,
  Particles,
  Animator,
  Collider,
  Canvas,
  RectTransform,
  Image,
  UIText,
  Button,
  Slider,
  Count
};

namespace detail {
// Its address names the class T: a component made by AddComponent<T> carries it.
template <class T> inline constexpr char kClassTag = 0;
// A bit for a game class, so the engine can tell which objects may hold one without visiting
// them: each class searched by type gets its own while they last, the rest share the top one.
uint64_t NewClassBit();
template <class T> uint64_t ClassBit() {
  static const uint64_t bit = NewClassBit();
  return bit;
}
// Final game classes: told apart by their tag (engine classes have a kind instead).
template <class T> constexpr bool kTagged = std::is_final_v<T> && !requires { T::kKind; };
}  // namespace detail

// Base of every component.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  // Disabled components take no frame calls (their object still exists); a disabled collider
  // meets nothing.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);

  // Lifecycle, called by the engine (see engine.h for the order).
  virtual void Awake() {}                       // creation step
  virtual void Start() {}                       // before the first frame step
  virtual void Update() {}                      // frame step
  virtual void LateUpdate() {}                  // after-frame step
  virtual void OnTriggerEnter(BoxCollider&) {}  // contact began (other collider)
  virtual void OnTriggerExit(BoxCollider&) {}   // contact ended (other collider)
  virtual void OnDestroy() {}                   // destruction step

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren() const;
  template <class T> T* GetComponentInParent() const;

  // Calls fn after `delay` seconds of play time (scaled); dropped if this component is destroyed.
  void Invoke(std::function<void()> fn, float delay);
  // The same on unscaled time.
  void InvokeUnscaled(std::function<void()> fn, float delay);
  // A routine: checks `cond` once per frame, then runs `then` and ends; stops with this component.
  void WaitUntil(std::function<bool()> cond, std::function<void()> then);

  bool IsDestroyRequested() const { return destroyRequested_; }
  bool started() const { return started_; }
  ComponentKind kind() const { return kind_; }

  // This component as a T, or null. A final class is told by its kind or its tag alone, with no
  // cast: the game's contact handlers and the simulation's views ask this of many components.
  template <class T> T* As() {
    if constexpr (std::is_final_v<T> && requires { T::kKind; })
      return kind_ == T::kKind ? static_cast<T*>(this) : nullptr;
    else if constexpr (detail::kTagged<T>)
      return classTag_ == &detail::kClassTag<T> ? static_cast<T*>(this) : nullptr;
    else
      return dynamic_cast<T*>(this);
  }
  template <class T> const T* As() const { return const_cast<Component*>(this)->As<T>(); }

 protected:
  // Engine-side components clear this: they take no lifecycle calls.
  bool receivesCallbacks_ = true;
  ComponentKind kind_ = ComponentKind::Other;  // set by the engine's own classes

 private:
  friend class Engine;
  friend class GameObject;
  friend class Physics;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool hasUpdate_ = true, hasLateUpdate_ = true, hearsContacts_ = true;
  const char* classTag_ = nullptr;  // &detail::kClassTag<its class>
  uint64_t classBit_ = 0;           // detail::ClassBit<its class>() for a final game class
};

// Position, scale and rotation about z, relative to a parent.
class Transform final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Transform;
  Transform() {
    receivesCallbacks_ = false;
    kind_ = kKind;
  }

  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z, counter-clockwise

  // World values; a root's are its own (inline: most objects of a busy frame are roots).
  Vec3 position() const { return parent_ ? ParentPoint(localPosition) : localPosition; }
  void SetPosition(Vec3 world) { localPosition = parent_ ? ParentLocal(world) : world; }
  Vec3 lossyScale() const { return parent_ ? ChainScale() : localScale; }  // product of the chain
  float rotation() const { return parent_ ? parent_->rotation() + localRotation : localRotation; }  // degrees

  Vec3 TransformPoint(Vec3 local) const;         // local to world
  Vec3 InverseTransformPoint(Vec3 world) const;  // world to local

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world position is kept (local values recomputed).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }

 private:
  friend class Engine;
  friend class GameObject;
  Vec3 ParentPoint(Vec3 local) const;
  Vec3 ParentLocal(Vec3 world) const;
  Vec3 ChainScale() const;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

// A template is a function that fills a new object (components, children, values).
using Template = std::function<void(GameObject&)>;

class GameObject : public Object {
 public:
  std::string name;
  // Collision layer, 0..31. Set through SetLayer, so the contact step keeps its own copy.
  int layer() const { return layer_; }
  void SetLayer(int l);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Engine& engine() const { return *engine_; }

  bool activeSelf() const { return active_; }
  // Kept up to date by SetActive and re-parenting, so asking costs nothing.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    // A class that declares no frame step of its own (T::Update names Component's) is left out
    // of the frame's walk; so is one without an after-frame step.
    c->classTag_ = &detail::kClassTag<T>;
    if constexpr (detail::kTagged<T>) c->classBit_ = detail::ClassBit<T>();
    c->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    c->hasLateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    // Likewise, contacts skip an object none of whose classes declares a trigger call.
    c->hearsContacts_ = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(BoxCollider&)> ||
                        !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(BoxCollider&)>;
    Attach(std::move(c));
    return ref;
  }
  // The first live component of an engine kind, or null.
  Component* Part(ComponentKind k) const { return parts_[static_cast<size_t>(k)]; }
  template <class T> T* Part() const { return static_cast<T*>(Part(T::kKind)); }

  template <class T> T* GetComponent() const {
    if constexpr (HasKind<T>) {
      return Part<T>();
    } else {
      for (auto& c : components_)
        if (auto* t = c->As<T>(); t && !c->destroyed_) return t;
      return nullptr;
    }
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = c->As<T>(); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // This object, then its descendants depth first; inactive ones are skipped unless asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](const GameObject& g) {
      if (!found) found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&](const GameObject& g) {
      for (T* t : g.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object, then its nearest ancestors.
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  bool IsDestroyRequested() const { return destroyRequested_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Physics;
  template <class T> static constexpr bool HasKind = std::is_final_v<T> && requires { T::kKind; };
  GameObject(Engine& e, std::string n);
  void Attach(std::unique_ptr<Component> c);
  // After a change of this object's active flag or parent: recomputes it and its descendants.
  void RefreshActiveInHierarchy();
  // Files a new component under its kind; Forget moves the kind on to the next live one.
  void Remember(Component& c);
  void Forget(Component& c);
  // Visits this object and its descendants; stops a branch when fn returns false.
  bool VisitTree(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;

  Engine* engine_;
  int layer_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  Component* parts_[static_cast<size_t>(ComponentKind::Count)] = {};
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool keepAcrossLoads_ = false;
  bool hearsContacts_ = false;  // a component that takes trigger calls was attached (kept once set)
  uint32_t colliders_ = 0;      // live ones: with one, it is Part(Collider), found without a walk
};

inline Transform& Component::transform() const { return owner_->transform(); }
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren() const {
  return owner_->GetComponentInChildren<T>();
}
template <class T> T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace eng
