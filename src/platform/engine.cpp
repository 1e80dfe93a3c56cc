#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <stdexcept>

#include "platform/render.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
  g_current = this;
  physics_ = Physics();
}

Engine::~Engine() {
  // Tear the world down with its destruction steps, so class-wide state of the game is emptied.
  inFrame_ = false;
  for (auto& o : objects_)
    if (o) {
      for (auto& c : o->components_)
        if (c->awoken_ && !c->destroyed_ && c->receivesCallbacks_) {
          c->destroyed_ = true;
          c->OnDestroy();
        }
    }
  physics_.Reset();
  tweens_.Clear();
  timers_.clear();
  routines_.clear();
  objects_.clear();
  objectInfo_.clear();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

// ---- objects ----

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject& obj = *objects_.back();
  objectInfo_.push_back({obj.slot(), 0});
  obj.order_ = NextOrder();
  auto t = std::make_unique<Transform>();
  obj.transform_ = t.get();
  t->owner_ = &obj;
  t->order_ = NextOrder();
  t->awoken_ = t->started_ = true;
  obj.Remember(*t);
  // Room for the few components most objects get (a bullet has four), without regrowing.
  obj.components_.reserve(4);
  obj.components_.push_back(std::move(t));
  if (parent) obj.transform_->SetParent(parent, false);
  return obj;
}

GameObject& Engine::Instantiate(const Template& tmpl, Vec3 position, Transform* parent) {
  ++deferDepth_;
  GameObject& obj = CreateObject("", parent);
  obj.transform().SetPosition(position);
  if (tmpl) tmpl(obj);
  --deferDepth_;
  if (deferDepth_ == 0) FlushAwake();
  return obj;
}

void Engine::AttachComponent(GameObject& obj, Component& c) {
  c.order_ = NextOrder();
  if (c.classBit_) MarkClass(obj, c.classBit_);
  switch (c.kind()) {
    case ComponentKind::Collider: {
      auto& col = static_cast<BoxCollider&>(c);
      col.physics_ = &physics_;
      col.listIndex_ = physics_.colliders_.size();
      physics_.colliders_.push_back(&col);
      break;
    }
    case ComponentKind::Particles:
      static_cast<ParticleSystem&>(c).filedWith_ = this;
      particles_.push_back(static_cast<ParticleSystem*>(&c));
      drawables_.push_back(&c);
      drawableSlots_.push_back({c.slot(), c.order_});
      break;
    case ComponentKind::Animator:
      static_cast<Animator&>(c).filedWith_ = this;
      animators_.push_back(static_cast<Animator*>(&c));
      break;
    case ComponentKind::Sprite:
    case ComponentKind::WorldText:
      drawables_.push_back(&c);
      drawableSlots_.push_back({c.slot(), c.order_});
      break;
    case ComponentKind::Canvas: canvases_.push_back(static_cast<Canvas*>(&c)); break;
    default: break;
  }
  if (!c.receivesCallbacks_) {
    c.awoken_ = c.started_ = true;
    return;
  }
  if (c.hasUpdate_) updaters_.push_back(&c);
  if (c.hasLateUpdate_) lateUpdaters_.push_back(&c);
  if (deferDepth_ == 0 && obj.activeInHierarchy())
    AwakeComponent(c);
  else
    pendingAwake_.push_back(&c);
}

void Engine::MarkClass(GameObject& obj, uint64_t bit) {
  // Usually the newest object; otherwise found by its creation order, which objects_ follows.
  size_t i = objects_.size() - 1;
  if (objects_[i].get() != &obj) {
    auto it = std::lower_bound(objects_.begin(), objects_.end(), obj.order_,
                               [](const std::unique_ptr<GameObject>& o, uint64_t order) { return o->order_ < order; });
    i = static_cast<size_t>(it - objects_.begin());
  }
  objectInfo_[i].classes |= bit;
}

void Engine::AwakeComponent(Component& c) {
  if (c.awoken_ || c.destroyed_) return;
  c.awoken_ = true;
  pendingStart_.push_back(&c);
  c.Awake();
}

void Engine::FlushAwake() {
  // Creation steps may add components (and so entries) as they run.
  for (size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (!c || c->awoken_ || c->destroyed_) continue;
    if (!c->owner_->activeInHierarchy()) continue;  // waits for activation
    pendingAwake_[i] = nullptr;
    AwakeComponent(*c);
  }
  std::erase(pendingAwake_, nullptr);
}

void Engine::OnActivated(GameObject&) {
  if (deferDepth_ == 0) FlushAwake();
}

void Engine::RunStarts() {
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->destroyed_) {
      pendingStart_[i] = nullptr;
      continue;
    }
    if (!c->owner_->activeInHierarchy() || !c->enabled()) continue;
    pendingStart_[i] = nullptr;
    c->started_ = true;
    c->Start();
  }
  std::erase(pendingStart_, nullptr);
}

namespace {
// The queue's entries, leaving the queue a kept buffer (a nested call finds none and makes one).
template <class T> std::vector<T> TakeQueue(std::vector<T>& queue, std::vector<T>& spare) {
  std::vector<T> taken = std::move(queue);
  queue = std::move(spare);
  queue.clear();
  return taken;
}
template <class T> void KeepBuffer(std::vector<T>& used, std::vector<T>& spare) {
  used.clear();
  spare = std::move(used);
}
}  // namespace

void Engine::Destroy(GameObject& obj) {
  if (obj.destroyRequested_) return;
  if (!inFrame_ && !loading_) {
    DestroyImmediate(obj);
    return;
  }
  obj.destroyRequested_ = true;
  physics_.Refresh(obj);
  destroyObjects_.push_back(&obj);
}

void Engine::Destroy(Component& c) {
  if (c.destroyRequested_ || c.destroyed_) return;
  if (c.kind() == ComponentKind::Transform) {
    Destroy(c.gameObject());
    return;
  }
  c.destroyRequested_ = true;
  if (c.kind() == ComponentKind::Collider) physics_.Reshape(static_cast<BoxCollider&>(c));
  if (!inFrame_ && !loading_) {
    destroyComponents_.push_back(&c);
    ProcessDestroyQueue();
    return;
  }
  destroyComponents_.push_back(&c);
}

void Engine::DestroyImmediate(GameObject& obj) {
  obj.destroyRequested_ = true;
  physics_.Refresh(obj);
  destroyObjects_.push_back(&obj);
  ProcessDestroyQueue();
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
  // Only a root can be kept; a child is kept with its root.
  Transform* t = &obj.transform();
  while (t->parent()) t = t->parent();
  t->gameObject().keepAcrossLoads_ = true;
}

void Engine::DestroyObjectNow(GameObject& obj) {
  // Children first go with their parent; destruction steps run parent first, in creation order.
  std::vector<GameObject*> tree = std::move(spareTree_);
  tree.clear();
  obj.VisitTree(true, [&](const GameObject& g) {
    tree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      if (c->destroyed_) continue;
      MarkDestroyed(*c);
      if (c->awoken_ && c->receivesCallbacks_) c->OnDestroy();
      detail::ReleaseSlot(c->slot());
    }
  }
  for (GameObject* g : tree) detail::ReleaseSlot(g->slot());
  if (Transform* p = obj.transform().parent()) {
    auto& sib = p->children_;
    std::erase(sib, &obj.transform());
    obj.transform_->parent_ = nullptr;
    obj.RefreshActiveInHierarchy();
  }
  for (GameObject* g : tree) {
    g->destroyRequested_ = true;
    firstDeadObject_ = std::min(firstDeadObject_, g->order_);
  }
  KeepBuffer(tree, spareTree_);
  listsDirty_ = true;
  objectsDestroyed_ = true;
}

void Engine::MarkDestroyed(Component& c) {
  c.destroyed_ = true;
  if (c.kind() == ComponentKind::Collider) physics_.Gone(static_cast<BoxCollider&>(c));
  c.owner_->Forget(c);
  switch (c.kind()) {
    case ComponentKind::Sprite:
    case ComponentKind::WorldText:
    case ComponentKind::Particles:
      drawablesDestroyed_ = true;
      firstDeadDrawable_ = std::min(firstDeadDrawable_, c.order_);
      break;
    default: break;
  }
}

namespace {
template <class Info> detail::Slot SlotOf(const Info& info) { return info.slot; }

// Drops the entries whose slot was released, keeping the order, from `from` on (none before it
// was); `items` and `slots` (records with a slot) go entry for entry. What is dropped from a
// list of owners is freed here.
template <class T, class S> void DropReleased(std::vector<T>& items, std::vector<S>& slots, size_t from) {
  size_t kept = from;
  // Every listed slot was taken by a live object and the table never shrinks, so a slot is
  // alive exactly when its generation is unchanged; the generations, scattered, are fetched
  // ahead.
  const uint32_t* gens = detail::gSlots.gens;
  constexpr size_t kAhead = 16;
  for (size_t i = from, n = items.size(); i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&gens[SlotOf(slots[i + kAhead]).index]);
    const detail::Slot s = SlotOf(slots[i]);
    if (gens[s.index] != s.gen) continue;
    if (kept != i) {
      items[kept] = std::move(items[i]);
      slots[kept] = slots[i];
    }
    ++kept;
  }
  items.resize(kept);
  slots.resize(kept);
}
}  // namespace

void Engine::ProcessDestroyQueue() {
  if (destroyObjects_.empty() && destroyComponents_.empty()) return;
  // Destruction steps may request more destruction; carry on until the queues are empty.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    auto comps = TakeQueue(destroyComponents_, spareComponents_);
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      MarkDestroyed(*c);
      if (c->awoken_ && c->receivesCallbacks_) c->OnDestroy();
      detail::ReleaseSlot(c->slot());
      listsDirty_ = true;
      partlyDestroyed_.push_back(c->owner_);
    }
    KeepBuffer(comps, spareComponents_);
    auto objs = TakeQueue(destroyObjects_, spareObjects_);
    for (GameObject* o : objs) {
      if (o->components_.empty() || o->transform_->destroyed_) continue;
      DestroyObjectNow(*o);
    }
    KeepBuffer(objs, spareObjects_);
  }
  CompactLists();
}

void Engine::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
  std::erase_if(updaters_, dead);
  std::erase_if(lateUpdaters_, dead);
  std::erase_if(pendingAwake_, dead);
  std::erase_if(pendingStart_, dead);
  std::erase_if(particles_, [](ParticleSystem* p) { return p == nullptr; });
  std::erase_if(animators_, [](Animator* a) { return a == nullptr; });
  if (drawablesDestroyed_) {
    auto first = std::lower_bound(drawableSlots_.begin(), drawableSlots_.end(), firstDeadDrawable_,
                                  [](const DrawableInfo& d, uint64_t order) { return d.order < order; });
    DropReleased(drawables_, drawableSlots_, static_cast<size_t>(first - drawableSlots_.begin()));
  }
  drawablesDestroyed_ = false;
  firstDeadDrawable_ = UINT64_MAX;
  std::erase_if(canvases_, dead);
  // Memory is freed only at the end of a frame or load: outside one (a test driving objects
  // directly) the caller may still hold a reference to what was just destroyed, for instance
  // the component AddComponent returns when its creation step removed it again. Handles
  // already report it gone.
  if (!inFrame_ && !loading_) {
    freePending_ = true;
    return;
  }
  freePending_ = false;
  // Free destroyed components of live objects, then destroyed objects. Only the objects that
  // lost a component are visited: a walk of every object each frame costs more than the rest.
  for (GameObject* o : partlyDestroyed_)
    if (!o->transform_->destroyed_)
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  partlyDestroyed_.clear();
  if (objectsDestroyed_) {
    // Nothing listed is freed before this drop, so every entry can still be asked its order.
    auto first = std::lower_bound(objects_.begin(), objects_.end(), firstDeadObject_,
                                  [](const std::unique_ptr<GameObject>& o, uint64_t order) { return o->order_ < order; });
    DropReleased(objects_, objectInfo_, static_cast<size_t>(first - objects_.begin()));
  }
  objectsDestroyed_ = false;
  firstDeadObject_ = UINT64_MAX;
}

// ---- scenes ----

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

void Engine::LoadScene(int buildIndex) {
  pendingLoad_ = -1;
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].index == buildIndex) pendingLoad_ = static_cast<int>(i);
  if (pendingLoad_ < 0) {
    log_.Write("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  if (!inFrame_) DoLoad();
}

void Engine::LoadScene(const std::string& name) {
  pendingLoad_ = -1;
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) pendingLoad_ = static_cast<int>(i);
  if (pendingLoad_ < 0) {
    log_.Write("no scene named " + name);
    return;
  }
  if (!inFrame_) DoLoad();
}

void Engine::DoLoad() {
  const SceneEntry& entry = scenes_[static_cast<size_t>(pendingLoad_)];
  pendingLoad_ = -1;
  loading_ = true;
  sceneLoading.Raise();
  // 1. Destruction steps of the old scene (kept objects stay).
  std::vector<GameObject*> old;
  for (auto& o : objects_)
    if (!o->transform_->destroyed_ && !o->transform_->parent() && !o->keepAcrossLoads_) old.push_back(o.get());
  for (GameObject* o : old) DestroyObjectNow(*o);
  ProcessDestroyQueue();
  CompactLists();
  tweens_.Clear();
  // 2. Build every object, 3. creation steps, 4. starts.
  activeName_ = entry.name;
  activeIndex_ = entry.index;
  ++deferDepth_;
  entry.build(*this);
  --deferDepth_;
  FlushAwake();
  RunStarts();
  loading_ = false;
  ProcessDestroyQueue();
  sceneLoaded.Raise();
}

// ---- timers and routines ----

void Engine::AddTimer(Component& owner, std::function<void()> fn, float delay, bool unscaled) {
  double now = unscaled ? time_.unscaledTime : time_.time;
  timers_.push_back({Ref<Component>(owner), now + delay, unscaled, std::move(fn)});
}

void Engine::AddRoutine(Component& owner, std::function<bool()> cond, std::function<void()> then) {
  routines_.push_back({Ref<Component>(owner), std::move(cond), std::move(then)});
}

void Engine::UnregisterParticles(ParticleSystem* p) {
  for (auto& q : particles_)
    if (q == p) q = nullptr;
  listsDirty_ = true;
}
void Engine::UnregisterAnimator(Animator* a) {
  for (auto& q : animators_)
    if (q == a) q = nullptr;
  listsDirty_ = true;
}

// ---- the frame ----

void Engine::Frame(float dt) {
  g_current = this;
  if (!(dt >= 0)) dt = 0;  // also catches NaN
  dt = std::min(dt, kMaxFrameTime);
  if (paused) {
    PausedFrame(dt);
    return;
  }
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  ++time_.frameCount;
  inFrame_ = true;

  audio_.BeginFrame(dt);
  ui_.Dispatch(*this, input_);
  RunStarts();
  physics_.Step();

  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (!c->started_ || c->destroyed_ || !c->enabled() || !c->owner_->activeInHierarchy()) continue;
    c->Update();
  }

  // Outside answers posted during the last frame, then timers, routines, tweens, particles.
  if (!posted_.empty()) {
    auto posted = std::move(posted_);
    posted_.clear();
    for (auto& fn : posted) fn();
  }
  if (!timers_.empty()) {
    auto due = [&](const Timer& t) { return (t.unscaled ? time_.unscaledTime : time_.time) >= t.at - 1e-9; };
    std::vector<Timer> keep, fire;
    for (auto& t : timers_) {
      if (!t.owner) continue;
      (due(t) ? fire : keep).push_back(std::move(t));
    }
    timers_ = std::move(keep);
    for (auto& t : fire)
      if (t.owner) t.fn();
  }
  if (!routines_.empty()) {
    auto routines = std::move(routines_);
    routines_.clear();
    std::vector<Routine> keep;
    for (auto& r : routines) {
      if (!r.owner) continue;
      if (r.cond()) {
        if (r.owner) r.then();
      } else {
        keep.push_back(std::move(r));
      }
    }
    // Routines started during this walk were appended to routines_.
    for (auto& r : routines_) keep.push_back(std::move(r));
    routines_ = std::move(keep);
  }
  tweens_.Advance(time_.deltaTime, time_.unscaledDeltaTime);
  for (size_t i = 0; i < particles_.size(); ++i)
    if (ParticleSystem* p = particles_[i]; p && p->gameObject().activeInHierarchy()) p->Advance(time_.deltaTime);
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]; a && a->gameObject().activeInHierarchy()) a->Advance(time_.unscaledDeltaTime);

  const size_t m = lateUpdaters_.size();
  for (size_t i = 0; i < m; ++i) {
    Component* c = lateUpdaters_[i];
    if (!c->started_ || c->destroyed_ || !c->enabled() || !c->owner_->activeInHierarchy()) continue;
    c->LateUpdate();
  }

  EndFrame();
  if (pendingLoad_ >= 0) DoLoad();
}

void Engine::PausedFrame(float dt) {
  time_.unscaledDeltaTime = time_.deltaTime = 0;  // for whoever reads them: no time passes
  inFrame_ = true;
  audio_.BeginFrame(dt);  // the sound's own clock: what plays goes on to its end
  ui_.Dispatch(*this, input_);
  whilePaused.Raise();
  EndFrame();
  if (pendingLoad_ >= 0) {
    paused = false;
    DoLoad();
  }
}

// Shared by the running and the paused frame: the picture goes out, then what was destroyed
// during the frame is freed, while no component is being walked.
void Engine::EndFrame() {
  if (presenter) {
    BuildDrawListNow();
    presenter(drawList_);
  }
  ProcessDestroyQueue();
  if (freePending_) {
    listsDirty_ = true;
    CompactLists();
  }
  inFrame_ = false;
}

void Engine::BuildDrawListNow() { BuildDrawList(*this, drawList_); }

// ---- static helpers ----

float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
void Time::SetTimeScale(float s) { Engine::Current().time().timeScale = s; }
double Time::time() { return Engine::Current().time().time; }
uint64_t Time::frameCount() { return Engine::Current().time().frameCount; }
int Time::targetFrameRate() { return Engine::Current().time().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Engine::Current().time().targetFrameRate = fps; }

void Log::Write(const std::string& line) { Engine::Current().log().Write(line); }
// A warning must be seen even where no engine runs yet (start-up), so it falls back to stderr.
void Log::Warning(const std::string& line) {
  if (Engine::HasCurrent())
    Engine::Current().log().Warning(line);
  else
    std::fprintf(stderr, "cubefall: %s\n", WithLevel(line, LogLevel::Warning).c_str());
}
void Log::Failure(const std::string& line) {
  if (Engine::HasCurrent())
    Engine::Current().log().Failure(line);
  else
    std::fprintf(stderr, "cubefall: %s\n", WithLevel(line, LogLevel::Failure).c_str());
}
int Random::Range(int minInclusive, int maxExclusive) { return Engine::Current().random().Range(minInclusive, maxExclusive); }
float Random::Value() { return Engine::Current().random().Value(); }

int Screen::width() { return Engine::Current().screenWidth(); }
int Screen::height() { return Engine::Current().screenHeight(); }

namespace {
const InputState& In() { return Engine::Current().input(); }
}  // namespace
int Input::touchCount() { return static_cast<int>(In().touches.size()); }
const Touch& Input::GetTouch(int index) { return In().touches.at(static_cast<size_t>(index)); }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && In().mouseDown[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && In().mouseHeld[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && In().mouseUp[b]; }
Vec2 Input::mousePosition() { return In().mousePosition; }
bool Input::GetKeyDown(const std::string& key) { return In().KeyDown(key); }
bool Input::isMobilePlatform() { return In().isMobile; }

bool InputState::KeyDown(const std::string& key) const {
  auto lower = [](std::string s) {
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  std::string k = lower(key);
  for (auto& d : keysDown)
    if (lower(d) == k) return true;
  return false;
}

}  // namespace eng
