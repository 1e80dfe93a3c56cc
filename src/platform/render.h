// Drawing data: sprites, world text, particle bursts, gradients, animators; and the builder
// that turns the scene into a DrawList.
//
// A sprite names a shape ("rect", "round", "circle", "diamond", "none" are built in); the scene
// can register more shapes, drawn from primitives, so that front ends stay small. Names become
// ids when they are set; drawing goes by id.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/object.h"
#include "platform/shape.h"

namespace eng {

// Evaluated at 0..1 by linear blending between keys (clamped outside).
struct Gradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
};

class SpriteRenderer final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Sprite;
  SpriteRenderer() {
    receivesCallbacks_ = false;
    kind_ = kKind;
  }
  ShapeName shape = "rect";
  Color color;
  Vec2 size{1, 1};  // world units before the object's scale
  int sortingOrder = 0;
  float flash = 0;  // 0..1: drawn that much lighter than its colour (a moment after a hit)
};

// Text in the world (the cube labels), centred on its object.
class TextMesh final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::WorldText;
  TextMesh() {
    receivesCallbacks_ = false;
    kind_ = kKind;
  }
  std::string text;
  Color color;
  float fontSize = 0.45f;  // world units
  float maxWidth = 0;      // world units; shrink to fit when set
  int sortingOrder = 1;
};

// A burst of small squares that spread, fade and then destroy their object.
class ParticleSystem final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Particles;
  ParticleSystem();
  ~ParticleSystem() override;
  Color startColor;
  int count = 12;
  float lifetime = 0.5f;
  float speed = 3.f;     // world units per second, initial
  float size = 0.18f;    // world units
  float drag = 3.f;      // per second
  float gravity = 0.f;   // world units per second squared, downward
  int sortingOrder = 2;
  bool destroyOnEnd = true;
  // At the end its object is made inactive instead (kept to be fired again by Restart).
  bool hideOnEnd = false;

  struct Particle {
    Vec2 offset, velocity;
    float rotation, spin;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  float age() const { return age_; }
  bool alive() const { return age_ < lifetime; }
  void Advance(float dt);
  // From the start again, at the next advance, with a new spread of particles.
  void Restart();

 private:
  friend class Engine;
  void Emit();
  Engine* filedWith_ = nullptr;  // the engine that advances it
  std::vector<Particle> particles_;
  float age_ = 0;
  bool emitted_ = false;
  uint32_t emits_ = 0;  // restarts so far: each draws its own spread
};

// Bool parameters that drive a visual state; `drive` (set by the scene) runs once per frame
// with the unscaled frame time and may change the object's look (scale, colour, ...).
class Animator final : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Animator;
  Animator();
  ~Animator() override;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Unscaled seconds since a parameter last changed.
  float stateTime() const { return stateTime_; }
  std::function<void(Animator&, float dt)> drive;
  void Advance(float dt);

 private:
  friend class Engine;
  Engine* filedWith_ = nullptr;  // the engine that advances it
  std::map<std::string, bool> params_;
  float stateTime_ = 0;
};

struct ShapeArgs {
  Vec2 centre;  // pixels, y down
  Vec2 size;    // pixels
  float rotation = 0;  // degrees clockwise on screen
  Color color;
  float time = 0;  // seconds since start, for shapes that animate
};
using ShapeFn = std::function<void(DrawList&, const ShapeArgs&)>;
// A capsule shape's look for a colour and a thickness (pixels); it must depend on nothing else,
// as it is worked out once for a run of capsules.
using CapsuleLookFn = CapsuleLook (*)(Color color, float thickness);

// Named shapes for sprites and images. Every command a shape adds carries its id.
class ShapeRegistry {
 public:
  static void Register(const std::string& name, ShapeFn fn);
  // A capsule along the longer side of its box, turned with it (bullets): drawn in runs, one
  // command for all the capsules of one look in a row (a crowd of bullets is a few commands).
  static void RegisterCapsule(const std::string& name, CapsuleLookFn look);
  static ShapeId Id(std::string_view name) { return InternShape(name); }
  static const std::string& Name(ShapeId id);
  static void Draw(DrawList& out, ShapeId id, const ShapeArgs& args);
  static void Draw(DrawList& out, std::string_view name, const ShapeArgs& args) { Draw(out, Id(name), args); }
  static bool Has(std::string_view name);
};

class Engine;
// Builds the frame's draw list: background, world (sprites, particles, text by sorting order
// then creation order), then the enabled canvases by sorting order.
void BuildDrawList(Engine& engine, DrawList& out);

}  // namespace eng
