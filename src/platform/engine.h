// The engine: scenes of objects and the frame.
//
// Lifecycle of components (the one place it is told):
//   creation step (Awake)  when the object is made, or, for objects built by a scene load or a
//                          template, after all objects of that load or template exist; an
//                          object inactive then gets it when it is first activated;
//   start (Start)          before the component's first frame step: at the end of a scene load
//                          for the load's objects (after every creation step), otherwise in the
//                          "starts" phase of the next frame;
//   frame step (Update), after-frame step (LateUpdate), trigger entry and exit;
//   destruction (OnDestroy) when a destruction request is carried out, at the end of the frame.
//
// The frame, in this order (Frame()):
//   1. input is taken from input(); the frame time is capped at 1/3 s; the audio output is fed;
//   2. button clicks are dispatched;
//   3. starts that are due run (in creation order);
//   4. trigger contacts are computed and their callbacks run;
//   5. every active, enabled, started component's frame step runs, in creation order;
//   6. delayed calls, routines, tweens, particles and animators advance;
//   7. every after-frame step runs, in creation order;
//   8. the draw list is built and presented (when a presenter is set);
//   9. destruction requests are carried out, then a requested scene load.
//
// Scene load: the destruction steps of every object of the old scene that is not kept across
// loads run (in creation order), then all objects of the new scene are built, then every
// creation step runs, then every start, each in creation order. Type search (FindObjectOfType)
// returns active objects only, of the loaded scene and of the kept ones, the first in creation
// order. Destruction is a request carried out at the end of the frame; a second request does
// nothing. Outside a frame (tests driving objects directly) it is immediate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/event.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace eng {

class ParticleSystem;
class Animator;
namespace detail {
struct RenderScratch;
struct RenderScratchFree {
  void operator()(RenderScratch* s) const;
};
}  // namespace detail

constexpr float kMaxFrameTime = 1.f / 3.f;

struct TimeState {
  float deltaTime = 0;          // scaled frame time
  float unscaledDeltaTime = 0;  // frame time as measured (capped)
  float timeScale = 1;
  double time = 0;              // scaled seconds since the engine started
  double unscaledTime = 0;
  uint64_t frameCount = 0;
  int targetFrameRate = 60;
};


class Engine;
using SceneBuilder = std::function<void(Engine&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the static helpers (Time, Input, Screen, Camera::main, ...) talk to.
  static Engine& Current();
  static bool HasCurrent();

  // ---- services ----
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  Physics& physics() { return physics_; }
  const Physics& physics() const { return physics_; }
  TweenSystem& tweens() { return tweens_; }
  UISystem& ui() { return ui_; }
  LogBuffer& log() { return log_; }
  RandomSource& random() { return random_; }
  KeyValueStore& store() { return *store_; }
  void SetStore(KeyValueStore* s) { store_ = s; }
  AnalyticsServices& analytics() { return analytics_; }
  AudioService& audio() { return audio_; }
  Haptics& haptics() { return haptics_; }
  // Screen pixels (y down) by which the world is drawn away from where the camera sees it: a
  // shake of the picture that leaves the camera, and all that is measured with it, alone.
  Vec2 pictureOffset{};
  void SetScreenSize(int w, int h) { screenW_ = w; screenH_ = h; }
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  // Options the game reads (set by the program from its command line).
  bool debug = false;

  // ---- objects ----
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Makes an object from a template at a world position; its creation steps run once the
  // template has filled it (or with the rest of a scene being loaded).
  GameObject& Instantiate(const Template& tmpl, Vec3 position, Transform* parent = nullptr);
  void Destroy(GameObject& obj);
  void Destroy(Component& c);
  void DontDestroyOnLoad(GameObject& obj);

  template <class T> T* FindObjectOfType() const {
    const uint64_t bit = SearchBit<T>();
    for (size_t i = 0, n = objects_.size(); i < n; ++i) {
      if (bit && !(objectInfo_[i].classes & bit)) continue;
      const GameObject* o = objects_[i].get();
      if (o->transform_->destroyed_ || !o->activeInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    const uint64_t bit = SearchBit<T>();
    for (size_t i = 0, n = objects_.size(); i < n; ++i) {
      if (bit && !(objectInfo_[i].classes & bit)) continue;
      const GameObject* o = objects_[i].get();
      if (!o->transform_->destroyed_ && o->activeInHierarchy())
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  size_t ObjectCount() const { return objects_.size(); }
  // The world's drawing components (sprites, world texts, particle bursts) and the canvases, in
  // creation order, filed when attached and dropped when destroyed; disabled or inactive ones
  // stay listed.
  const std::vector<Component*>& drawables() const { return drawables_; }
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // ---- scenes ----
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
  // Requests a load at the end of the frame (immediately when called outside a frame).
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& name);
  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneIndex() const { return activeIndex_; }
  // Raised when a load begins, before the old scene's destruction steps: front ends fix the
  // screen size here, so the new scene's starts (camera sizing) see the size it will keep.
  Event<> sceneLoading;
  Event<> sceneLoaded;  // raised after a load's starts ran

  // ---- the frame ----
  void Frame(float dt);
  bool inFrame() const { return inFrame_; }
  // Runs fn at the start of the next frame's step 6 (outside services answering later).
  void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

  // Paused: a frame keeps only what a pause panel needs. Input reaches the widgets, whilePaused
  // is raised, sound goes on, the picture is drawn and a requested load is carried out (which
  // ends the pause). No time passes in the game: the frame counter, both clocks, starts,
  // contacts, components, timers, routines, tweens, particles and animators stand still, so
  // a run that pauses is the same run as one that does not.
  bool paused = false;
  Event<> whilePaused;

  // Drawing: set a presenter to have step 8 build the list and hand it over.
  std::function<void(const DrawList&)> presenter;
  // Raised as a draw list is built, before anything is read: what keeps its objects' transforms
  // up to date only on demand (the gun's bullets in flight) writes them here.
  Event<> drawing;
  const DrawList& drawList() const { return drawList_; }
  void BuildDrawListNow();

  // ---- used by components ----
  void AddTimer(Component& owner, std::function<void()> fn, float delay, bool unscaled);
  void AddRoutine(Component& owner, std::function<bool()> cond, std::function<void()> then);
  void UnregisterParticles(ParticleSystem* p);
  void UnregisterAnimator(Animator* a);
  void OnActivated(GameObject& obj);  // creation steps of components first made active
  uint64_t NextOrder() { return ++orderCounter_; }
  detail::RenderScratch& renderScratch();  // the draw-list build's storage (render.cpp)

 private:
  friend class GameObject;
  // Outside a frame only (Destroy calls it then): in a frame it would shrink the lists the
  // frame is walking.
  void DestroyImmediate(GameObject& obj);
  void AttachComponent(GameObject& obj, Component& c);
  void FlushAwake();
  void AwakeComponent(Component& c);
  void RunStarts();
  void ProcessDestroyQueue();
  void DestroyObjectNow(GameObject& obj);
  void MarkDestroyed(Component& c);
  void DoLoad();
  void CompactLists();
  void PausedFrame(float dt);
  void EndFrame();

  struct SceneEntry {
    int index;
    std::string name;
    SceneBuilder build;
  };
  struct Timer {
    Ref<Component> owner;
    double at;
    bool unscaled;
    std::function<void()> fn;
  };
  struct Routine {
    Ref<Component> owner;
    std::function<bool()> cond;
    std::function<void()> then;
  };

  TimeState time_;
  InputState input_;
  Physics physics_;
  TweenSystem tweens_;
  UISystem ui_;
  LogBuffer log_;
  RandomSource random_;
  MemoryStore defaultStore_;
  KeyValueStore* store_ = &defaultStore_;
  AnalyticsServices analytics_;
  AudioService audio_;
  Haptics haptics_;
  int screenW_ = 1080, screenH_ = 1920;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  // Beside objects_ and drawables_, entry for entry: their slots, so the end of a frame finds
  // what went from the slot table alone instead of visiting every live object and drawing
  // component; and the bits of the game classes each object was given, so a type search
  // visits only the objects that may hold one.
  struct ObjectInfo {
    detail::Slot slot;
    uint64_t classes = 0;
  };
  std::vector<ObjectInfo> objectInfo_;
  struct DrawableInfo {
    detail::Slot slot;
    uint64_t order;  // the component's: drawables_ is in creation order too
  };
  std::vector<DrawableInfo> drawableSlots_;
  // The bit an object must have to be visited by a search for T; 0 (visit all) for classes
  // without one.
  template <class T> static uint64_t SearchBit() {
    if constexpr (detail::kTagged<T>)
      return detail::ClassBit<T>();
    else
      return 0;
  }
  void MarkClass(GameObject& obj, uint64_t bit);
  // Components with a frame step, and with an after-frame step; creation order.
  std::vector<Component*> updaters_, lateUpdaters_;
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  // Emptied buffers of the queues and of a destroyed tree, kept so that a death allocates nothing.
  std::vector<GameObject*> spareObjects_, spareTree_;
  std::vector<Component*> spareComponents_;
  std::vector<GameObject*> partlyDestroyed_;  // objects that lost a component, not yet freed
  std::vector<ParticleSystem*> particles_;
  std::vector<Animator*> animators_;
  std::vector<Component*> drawables_;
  std::vector<Canvas*> canvases_;
  std::vector<Timer> timers_;
  std::vector<Routine> routines_;
  std::vector<std::function<void()>> posted_;
  std::vector<SceneEntry> scenes_;
  int pendingLoad_ = -1;
  std::string activeName_;
  int activeIndex_ = -1;
  int deferDepth_ = 0;  // > 0 while a scene or template is being built
  bool inFrame_ = false;
  bool loading_ = false;
  bool listsDirty_ = false;
  bool objectsDestroyed_ = false;  // some not yet freed
  bool drawablesDestroyed_ = false;  // some still listed
  // The oldest of them (creation order): the lists are in that order, so the compaction starts
  // there. New objects come last, and what dies in a busy frame is mostly new (cubes, bursts),
  // so the long-lived bulk in front (pooled bullets, the field) is not walked.
  uint64_t firstDeadObject_ = UINT64_MAX, firstDeadDrawable_ = UINT64_MAX;
  bool freePending_ = false;  // destroyed outside a frame, memory not yet freed
  uint64_t orderCounter_ = 0;
  DrawList drawList_;
  std::unique_ptr<detail::RenderScratch, detail::RenderScratchFree> renderScratch_;
};

}  // namespace eng
