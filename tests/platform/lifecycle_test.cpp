// Frame order, deferred destruction, handles and scene loads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"

using namespace eng;

namespace {
// Small engines are built, stepped through Headless and compared with a record of what their
// components were told, or with what handles and searches still find. Probe writes its calls as
// "id.event" to the list behind g_calls, which the fixture points at its own vector for the length
// of one test. An engine local to a test body is gone before TearDown, so probes destroyed with it
// still have a list to write to.
std::vector<std::string>* g_calls = nullptr;

struct Probe : Component {
  std::string id;
  explicit Probe(std::string i) : id(std::move(i)) {}
  // Silent while g_calls is null, so a probe needs no fixture to exist.
  void Rec(const std::string& what) {
    if (g_calls) g_calls->push_back(id + "." + what);
  }
  void Awake() override { Rec("awake"); }
  void Start() override { Rec("start"); }
  void Update() override { Rec("update"); }
  void LateUpdate() override { Rec("late"); }
  void OnDestroy() override { Rec("destroy"); }
  // The part before the dot is this probe's id, the part after the colon the other object's name:
  // probe "a" meeting object "B" gives "a.enter:B".
  void OnTriggerEnter(BoxCollider& other) override { Rec("enter:" + other.gameObject().name); }
  void OnTriggerExit(BoxCollider& other) override { Rec("exit:" + other.gameObject().name); }
};

// The flag limits it to one child, so the second step's record holds that child's calls and
// nothing from another.
struct Spawner : Component {
  void Update() override {
    if (!done) {
      done = true;
      engine().Instantiate([](GameObject& g) { g.AddComponent<Probe>("child"); }, {0, 0, 0});
    }
  }
  bool done = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
  // A call that was never recorded fails the expectation but does not stop the test: the result is
  // then calls.size(), one past the last position.
  size_t Index(const std::string& s) {
    auto it = std::find(calls.begin(), calls.end(), s);
    EXPECT_NE(it, calls.end()) << s;
    return static_cast<size_t>(it - calls.begin());
  }
};
}  // namespace

TEST_F(LifecycleTest, SceneLoadRunsAllCreationStepsBeforeAnyStartThenFrameSteps) {
  Engine e;
  e.RegisterScene(0, "main", [](Engine& en) {
    en.CreateObject("a").AddComponent<Probe>("a");
    en.CreateObject("b").AddComponent<Probe>("b");
  });
  e.LoadScene(0);
  Headless h(e);
  h.Step();
  // The calls are grouped by step and not by object; within each group creation order decides, so
  // a comes before b four times.
  std::vector<std::string> want = {"a.awake", "b.awake", "a.start", "b.start", "a.update", "b.update", "a.late", "b.late"};
  EXPECT_EQ(calls, want);
  EXPECT_EQ(e.activeSceneName(), "main");
}

TEST_F(LifecycleTest, ObjectMadeDuringFrameIsCreatedAtOnceAndStartsBeforeItsFirstFrameStep) {
  Engine e;
  e.RegisterScene(0, "main", [](Engine& en) { en.CreateObject("s").AddComponent<Spawner>(); });
  e.LoadScene(0);
  Headless h(e);
  // The child wakes inside Instantiate but gets neither Start nor LateUpdate in the frame that
  // made it; its first full round comes with the next step.
  h.Step();
  ASSERT_EQ(calls, (std::vector<std::string>{"child.awake"}));
  h.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"child.awake", "child.start", "child.update", "child.late"}));
}

TEST_F(LifecycleTest, DestructionTakesEffectAtFrameEndAndASecondRequestDoesNothing) {
  Engine e;
  GameObject* obj = nullptr;
  e.RegisterScene(0, "main", [&](Engine& en) {
    obj = &en.CreateObject("a");
    obj->AddComponent<Probe>("a");
  });
  e.LoadScene(0);
  // The raw pointer left by the scene callback would dangle after the destruction, so the handle
  // is what the test asks later.
  Ref<GameObject> handle(obj);
  struct Killer : Component {
    Ref<GameObject> target;
    bool seenAlive = false;
    void Update() override {
      // Both requests fall in one Update, while the handle still answers. On later frames the
      // handle is empty and this check keeps it from being dereferenced.
      if (target) {
        engine().Destroy(*target);
        engine().Destroy(*target);
        seenAlive = static_cast<bool>(target);  // still there until the frame ends
      }
    }
  };
  auto& k = e.CreateObject("k").AddComponent<Killer>();
  k.target = handle;
  Headless h(e);
  h.Step();  // killer starts this frame, acts next
  h.Step();
  EXPECT_TRUE(k.seenAlive);
  EXPECT_FALSE(handle);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.destroy"), 1);
  EXPECT_LT(Index("a.late"), Index("a.destroy"));
}

TEST_F(LifecycleTest, ReloadByNameDestroysSceneObjectsButNotKeptOnes) {
  Engine e;
  struct Kept : Component {};
  e.RegisterScene(0, "boot", [](Engine& en) {
    auto& g = en.CreateObject("kept");
    g.AddComponent<Kept>();
    // Marked while scene 0 is being built, so the object outlives both loads of scene 1 below.
    en.DontDestroyOnLoad(g);
  });
  Ref<Probe> first;
  e.RegisterScene(1, "game", [&](Engine& en) { first = &en.CreateObject("p").AddComponent<Probe>("p"); });
  e.LoadScene(0);
  e.LoadScene(1);
  // The scene callback overwrites first on each load, so the handle to the earlier probe is copied
  // to watch it on its own.
  Ref<Probe> before = first;
  ASSERT_TRUE(before);
  // Outside a frame the load is complete when the call returns: with no step taken, the old handle
  // is empty and first already refers to the new probe.
  e.LoadScene("game");
  EXPECT_FALSE(before);
  EXPECT_TRUE(first);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.destroy"), 1);
  EXPECT_NE(e.FindObjectOfType<Kept>(), nullptr);
  EXPECT_EQ(e.FindObjectOfType<Probe>(), first.get());
}

TEST_F(LifecycleTest, ScreenSizeSetWhenALoadBeginsIsSeenByTheNewScenesStarts) {
  Engine e;
  struct SizeReader : Component {
    int* seen;
    explicit SizeReader(int* s) : seen(s) {}
    // Start runs inside LoadScene, which is why seen can be checked without a step.
    void Start() override { *seen = Screen::width(); }
  };
  int seen = 0;
  e.RegisterScene(0, "game", [&](Engine& en) { en.CreateObject("r").AddComponent<SizeReader>(&seen); });
  // Raised before the new scene's starts, so the width of 700 set here is the one SizeReader
  // reads.
  e.sceneLoading.Subscribe([&] {
    if (g_calls) g_calls->push_back("loading");
    e.SetScreenSize(700, 1400);
  });
  e.sceneLoaded.Subscribe([&] { calls.push_back("loaded"); });
  e.LoadScene(0);
  EXPECT_EQ(seen, 700);
  // The second load raises the same pair of events, this time by name; the subscriptions outlast a
  // load.
  e.LoadScene("game");
  std::vector<std::string> want = {"loading", "loaded", "loading", "loaded"};
  EXPECT_EQ(calls, want);
}

TEST_F(LifecycleTest, TypeSearchSkipsInactiveAndDestroyingOneComponentKeepsItsObject) {
  Engine e;
  auto& a = e.CreateObject("a");
  auto& pa = a.AddComponent<Probe>("a");
  auto& b = e.CreateObject("b");
  b.AddComponent<Probe>("b");
  a.SetActive(false);
  // Object a was made first, yet the search passes over it while it is inactive. Once active again
  // it is found ahead of b.
  EXPECT_EQ(e.FindObjectOfType<Probe>()->id, "b");
  a.SetActive(true);
  EXPECT_EQ(e.FindObjectOfType<Probe>(), &pa);
  Ref<Probe> ref(pa);
  Ref<GameObject> obj(a);
  e.Destroy(pa);  // outside a frame: immediate
  EXPECT_FALSE(ref);
  EXPECT_TRUE(obj);
  EXPECT_EQ(a.GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, DelayedCallsAndRoutinesFollowPlayTimeAndStopWithTheirComponent) {
  Engine e;
  Headless h(e);
  auto& p = e.CreateObject("p").AddComponent<Probe>("p");
  int fired = 0, unscaled = 0, dropped = 0;
  p.Invoke([&] { ++fired; }, 0.5f);
  p.InvokeUnscaled([&] { ++unscaled; }, 0.5f);
  e.time().timeScale = 0.5f;
  // At half time scale this run gives 0.25 s of play time, too little for the 0.5 s Invoke but
  // enough for the unscaled one, which counts real time. The second run brings play time to 0.5 s
  // and the scaled call fires.
  h.Run(0.5f, 0.1f);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(unscaled, 1);
  h.Run(0.5f, 0.1f);
  EXPECT_EQ(fired, 1);

  bool flag = false;
  int resumedAtFrame = -1;
  // The condition is looked at as frames run: a step with flag false does nothing, and once flag
  // is set between frames the next step resumes the routine, with frameCount one higher.
  p.WaitUntil([&] { return flag; }, [&] { resumedAtFrame = static_cast<int>(e.time().frameCount); });
  h.Step();
  EXPECT_EQ(resumedAtFrame, -1);
  flag = true;
  int expected = static_cast<int>(e.time().frameCount) + 1;
  h.Step();
  EXPECT_EQ(resumedAtFrame, expected);

  auto& q = e.CreateObject("q").AddComponent<Probe>("q");
  q.Invoke([&] { ++dropped; }, 0.1f);
  e.Destroy(q.gameObject());
  // The time scale is still 0.5, so this run gives 0.25 s of play time, well past the 0.1 s delay.
  // The call stays out because its component is gone, not because its time has not come.
  h.Run(0.5f, 0.1f);
  EXPECT_EQ(dropped, 0);
}

TEST_F(LifecycleTest, FrameTimeIsCappedAtAThirdOfASecond) {
  Engine e;
  Headless h(e);
  h.Step(5.f);
  EXPECT_FLOAT_EQ(e.time().deltaTime, 1.f / 3.f);
  // The lower end is bounded too: a negative step counts as zero, so time does not run backwards.
  h.Step(-1.f);
  EXPECT_FLOAT_EQ(e.time().deltaTime, 0.f);
}

TEST_F(LifecycleTest, ChildrenAreFoundDepthFirstSkippingInactiveAndDetachKeepsWorldPosition) {
  Engine e;
  auto& root = e.CreateObject("root");
  root.transform().localPosition = {1, 2, 0};
  root.transform().localScale = {2, 2, 1};
  auto& hidden = e.CreateObject("hidden", &root.transform());
  hidden.AddComponent<Probe>("hidden");
  hidden.SetActive(false);
  auto& child = e.CreateObject("child", &root.transform());
  child.AddComponent<Probe>("child");
  // With the root at (1, 2) and scaled by 2, the local x of 1 lands at 1 + 2 * 1 = 3 in the world,
  // and y stays 2.
  child.transform().localPosition = {1, 0, 0};
  // The hidden child comes first but is inactive, so the search returns the other one. Passing
  // true below takes in inactive children, which makes two.
  EXPECT_EQ(root.GetComponentInChildren<Probe>()->id, "child");
  EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
  // The upward search begins at the object itself, so it gives the child's own transform and not
  // the root's.
  EXPECT_EQ(child.GetComponentInParent<Transform>(), &child.transform());
  EXPECT_EQ(child.transform().position(), Vec3(3, 2, 0));
  // Detaching has to rewrite the local position, as the root's offset and scale no longer apply.
  // The root keeps the hidden child, so childCount also counts inactive ones.
  child.transform().SetParent(nullptr);
  EXPECT_EQ(child.transform().position(), Vec3(3, 2, 0));
  EXPECT_EQ(root.transform().childCount(), 1u);
}

TEST_F(LifecycleTest, TriggerCallbacksComeBeforeTheFrameStepsOfTheSameFrame) {
  Engine e;
  e.RegisterScene(0, "main", [](Engine& en) {
    // Both objects stay at the default position, so their colliders overlap from the first step. B
    // has no probe, which leaves a single enter in the record.
    auto& a = en.CreateObject("A");
    a.AddComponent<BoxCollider>();
    a.AddComponent<Probe>("a");
    auto& b = en.CreateObject("B");
    b.AddComponent<BoxCollider>();
  });
  e.LoadScene(0);
  // Drops the awake and start recorded by the load, leaving the step's own calls to compare.
  calls.clear();
  Headless h(e);
  h.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.enter:B", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, AColliderLeavesItsOwnEngineWhicheverEngineIsCurrent) {
  Engine a;
  GameObject& x = a.CreateObject("x");
  x.AddComponent<BoxCollider>();
  GameObject& y = a.CreateObject("y");
  y.AddComponent<BoxCollider>();
  y.AddComponent<Probe>("y");
  Engine b;  // now the current one
  b.CreateObject("other").AddComponent<BoxCollider>();
  // The collider of x has to leave the physics of a, although b was made last. Were it taken from
  // the current engine instead, the step below could still pair y with x.
  a.Destroy(x);  // outside a frame: at once
  Headless h(a);
  h.Step();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "y.enter:x"), 0);
  // Engine b holds one collider, so it has nothing to touch.
  EXPECT_EQ(b.physics().ContactCount(), 0u);
}

#ifndef NDEBUG
TEST(RefDeathTest, ReachingThroughAHandleOfAGoneObjectFailsInDebugBuilds) {
  Engine e;
  Ref<GameObject> handle(&e.CreateObject("gone"));
  e.Destroy(*handle);
  EXPECT_FALSE(handle);
  // Gtest runs each of these statements in a child process and looks for the text in its error
  // output, so the test goes on after the abort. The arrow and the star are checked separately.
  EXPECT_DEATH((void)handle->name, "destroyed");
  EXPECT_DEATH((void)*handle, "destroyed");
}
#endif

// A final class is searched through the marks kept beside the object list; a plain one by
// visiting every object. Both must find the same objects, in creation order, through adds to
// older objects, deactivation and destruction (which shifts the list and its marks).
TEST_F(LifecycleTest, TypeSearchOfAFinalClassFindsWhatAFullWalkFinds) {
  struct Marked final : Component {};
  struct Plain : Component {};
  Engine e;
  Headless h(e);
  std::vector<GameObject*> objs;
  for (int i = 0; i < 8; ++i) objs.push_back(&e.CreateObject("o" + std::to_string(i)));
  // An object gets both types or neither, which is what lets the two searches be compared owner by
  // owner.
  auto give = [](GameObject& o) {
    o.AddComponent<Marked>();
    o.AddComponent<Plain>();
  };
  auto owners = [](auto found) {
    std::vector<const GameObject*> v;
    for (auto* c : found) v.push_back(&c->gameObject());
    return v;
  };
  // Besides the full lists, the single search must agree with the front of the list, or give null
  // when the list is empty.
  auto same = [&](const char* when) {
    auto marked = owners(e.FindObjectsOfType<Marked>()), plain = owners(e.FindObjectsOfType<Plain>());
    EXPECT_EQ(marked, plain) << when;
    const Marked* first = e.FindObjectOfType<Marked>();
    EXPECT_EQ(first ? &first->gameObject() : nullptr, plain.empty() ? nullptr : plain.front()) << when;
  };
  same("none yet");
  // Object 6 is given its components before object 2, so a list in order of adding (6, 2) would
  // differ from the expected creation order (2, 6).
  give(*objs[6]);
  give(*objs[2]);  // an older object than the newest
  give(e.CreateObject("late"));
  same("after adds");
  objs[2]->SetActive(false);
  same("one inactive");
  struct Killer : Component {
    std::vector<GameObject*> victims;
    void Update() override {
      for (GameObject* v : victims) engine().Destroy(*v);
      victims.clear();
    }
  };
  auto& k = e.CreateObject("killer").AddComponent<Killer>();
  // Objects 0 and 1 carry no marks, but their removal moves the later ones down two places, so
  // marks left where they were would belong to the wrong objects. Object 6 carries marks of its
  // own, which must go with it.
  k.victims = {objs[0], objs[1], objs[6]};
  h.Step();
  same("after destruction in a frame");
  give(*objs[3]);
  objs[2]->SetActive(true);
  same("after more adds");
  // Here the object stays and the object list does not change; only the mark has to go.
  e.Destroy(*objs[3]->GetComponent<Marked>());
  e.Destroy(*objs[3]->GetComponent<Plain>());
  same("after the components alone went");
}

TEST_F(LifecycleTest, DeathsInAnyOrderLeaveTheListsWithExactlyTheLiving) {
  Engine e;
  Headless h(e);
  std::map<std::string, GameObject*> made;
  auto make = [&](const std::string& name) {
    made[name] = &e.CreateObject(name);
    // The sprite puts each object in the drawables as well, so one death has to leave two lists.
    made[name]->AddComponent<SpriteRenderer>();
  };
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) make(n);
  // Names in left stand in creation order, and the object list and the drawables are both compared
  // with it.
  struct Round {
    std::vector<std::string> born, killed, left;
  };
  // The newest first, then an older one; then only the newest; then the oldest and a new one.
  const Round rounds[] = {
      {{}, {"e", "b"}, {"a", "c", "d", "f"}},
      {{}, {"f"}, {"a", "c", "d"}},
      {{"g"}, {"a", "g"}, {"c", "d"}},
  };
  for (const Round& r : rounds) {
    // Births come before deaths, so g in the last round is made and destroyed without a frame in
    // between.
    for (const std::string& n : r.born) make(n);
    // The map keeps the pointers of destroyed objects, so a round may list a name under killed
    // only while its object is alive.
    for (const std::string& n : r.killed) e.Destroy(*made[n]);
    h.Step();
    std::vector<std::string> objects, drawn;
    for (const auto& o : e.objects()) objects.push_back(o->name);
    for (const Component* c : e.drawables()) drawn.push_back(c->gameObject().name);
    EXPECT_EQ(objects, r.left);
    EXPECT_EQ(drawn, r.left);
  }
}
