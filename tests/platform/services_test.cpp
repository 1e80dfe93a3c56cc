// Camera conversions, tweens, the store, events and the random source.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/fresh_dir.h"
#include "platform/headless/headless.h"
#include "platform/file_store.h"
#include "platform/local_analytics.h"
#include "platform/engine.h"
#include "platform/render.h"

using namespace eng;

namespace {
}  // namespace

// Each test builds its own service and looks at results from outside: returned values, callbacks
// that write to local variables, or files read back from a folder made by FreshDir. Where time or
// frames matter, a Headless steps an Engine by a given number of seconds; the event, log and
// random tests mostly call their object directly. Several tests end by repeating a call that must
// no longer have an effect.
TEST(Camera, ConversionsOnATenByTwentyView) {
  Engine e;
  Headless h(e, 500, 1000);  // aspect 0.5: size 10 shows 10 x 20 units
  auto& cam = e.CreateObject("cam").AddComponent<Camera>();
  cam.orthographicSize = 10;
  EXPECT_EQ(Camera::main(), &cam);
  // Half the height is the orthographic size, 10, and half the width is 10 * 0.5 = 5, so the
  // corners lie at (-5, -10) and (5, 10).
  EXPECT_EQ(cam.ViewportToWorldPoint({0, 0, 0}), Vec3(-5, -10, 0));
  EXPECT_EQ(cam.ViewportToWorldPoint({1, 1, 0}), Vec3(5, 10, 0));
  EXPECT_EQ(cam.WorldToViewportPoint({0, 0, 0}), Vec3(0.5f, 0.5f, 0));
  EXPECT_EQ(cam.ScreenToWorldPoint({500, 1000, 0}), Vec3(5, 10, 0));
  // World x -5 is the left edge, pixel 0; world y 0 is the middle of 1000 pixels, 500.
  EXPECT_EQ(cam.WorldToScreenPoint({-5, 0, 0}), Vec3(0, 500, 0));
  // The whole view moves with the camera: its top is now at 3 + 10 = 13 and its lower left corner
  // at (1 - 5, 3 - 10) = (-4, -7).
  cam.transform().localPosition = {1, 3, 0};
  EXPECT_EQ(cam.ViewportToWorldPoint({0.5f, 1, 0}), Vec3(1, 13, 0));
  EXPECT_EQ(cam.WorldToViewportPoint({1, 3, 0}), Vec3(0.5f, 0.5f, 0));
  EXPECT_EQ(cam.ScreenToWorldPoint({0, 0, 0}), Vec3(-4, -7, 0));
}

TEST(Tweens, LinearAndOutCubicValuesCompleteNowAndUnscaledTime) {
  Engine e;
  Headless h(e);
  float lin = -1, cub = -1;
  int updates = 0, completes = 0;
  e.tweens().Float(0, 10, 1, [&](float v) { lin = v; });
  Tween c = e.tweens().Float(0, 10, 1, [&](float v) { cub = v; });
  c.SetEase(Ease::OutCubic).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  h.Step(0.25f);  // made outside a frame: advances from the first step
  h.Step(0.25f);
  EXPECT_NEAR(lin, 5.f, 1e-4f);
  // At half time the curve gives 1 - (1 - 0.5)^3 = 0.875, so the value is 8.75 where the linear
  // tween has 5.
  EXPECT_NEAR(cub, 10.f * (1 - 0.125f), 1e-4f);
  int before = updates;
  // Completing jumps to the end value with one more update and one completion, and leaves the
  // tween inactive, so the second call below changes nothing.
  c.Complete();
  EXPECT_FLOAT_EQ(cub, 10.f);
  EXPECT_EQ(updates, before + 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(c.IsActive());
  c.Complete();
  EXPECT_EQ(completes, 1);

  float u = 0;
  // With play time stopped, the unscaled tween still gathers 0.1 + 0.25 = 0.35 of its one second,
  // while the other stays at its start. Both steps are below the cap on frame time.
  e.time().timeScale = 0;
  e.tweens().Float(0, 1, 1, [&](float v) { u = v; }).SetUnscaled();
  float s = 0;
  e.tweens().Float(0, 1, 1, [&](float v) { s = v; });
  h.Step(0.1f);
  h.Step(0.25f);
  EXPECT_NEAR(u, 0.35f, 1e-5f);
  EXPECT_FLOAT_EQ(s, 0.f);
}

TEST(Store, AValueSurvivesReopeningAndAWriteThatDiesBeforeTheRenameKeepsTheOld) {
  auto dir = testing_support::FreshDir("store");
  {
    // The inner scope closes this store before the next one opens the same folder, so the value
    // read there comes from disk.
    FileStore s(dir);
    EXPECT_FALSE(s.HasKey("Save"));
    EXPECT_TRUE(s.SetString("Save", "{\"Level\":1}"));
  }
  {
    FileStore s(dir);
    EXPECT_EQ(s.GetString("Save"), "{\"Level\":1}");
    // Returning false cuts the write off just before the rename: SetString reports failure and the
    // file in place is still the old one.
    s.beforeRenameHook = [] { return false; };
    EXPECT_FALSE(s.SetString("Save", "{\"Level\":2}"));
  }
  // Opened anew, so the answer cannot come from the memory of the store whose write failed.
  FileStore s(dir);
  EXPECT_EQ(s.GetString("Save"), "{\"Level\":1}");
}

TEST(Store, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  auto dir = testing_support::FreshDir("store-damaged");
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the store reads it.
  std::ofstream(dir / "store.json") << "{not json";
  FileStore s(dir);
  EXPECT_FALSE(s.HasKey("Save"));
  EXPECT_TRUE(std::filesystem::exists(dir / "store.json.damaged"));
}

TEST(Events, RaiseInSubscriptionOrderAndChangesDuringARaiseWaitForTheNext) {
  Event<int> ev;
  std::vector<int> got;
  ev.Subscribe([&](int v) { got.push_back(v); });
  ev.Subscribe([&](int v) {
    got.push_back(v * 10);
    // Added while 1 is being raised, so 100 is missing from the result below. Clear then removes
    // this callback with the others, and raising 2 adds nothing.
    ev.Subscribe([&](int w) { got.push_back(w * 100); });
  });
  ev.Raise(1);
  EXPECT_EQ(got, (std::vector<int>{1, 10}));
  ev.Clear();
  ev.Raise(2);
  EXPECT_EQ(got.size(), 2u);
}

TEST(Events, ARaiseInsideARaiseWalksItsOwnListAndTheOuterOneGoesOn) {
  Event<int> ev;
  std::vector<int> got;
  ev.Subscribe([&](int v) {
    got.push_back(v);
    // Without this check the inner raise would start another one, and so on without end.
    if (v == 1) {
      ev.Subscribe([&](int w) { got.push_back(w * 100); });
      ev.Raise(2);  // sees the one just added: the change is before this raise
    }
  });
  ev.Subscribe([&](int v) { got.push_back(v * 10); });
  // Trace: the first callback records 1, adds the third and raises 2, which gives 2, 20 and 200.
  // The outer raise then goes on with the list it began with and records 10, but no 100.
  ev.Raise(1);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 20, 200, 10}));
}

TEST(Events, ACallbackRemovedDuringARaiseLivesUntilTheRaiseIsOver) {
  Event<int> ev;
  std::vector<std::string> got;
  auto name = std::make_shared<std::string>("self");
  std::weak_ptr<std::string> seen = name;
  // Declared ahead and captured by reference, because the token is known only once Subscribe has
  // returned.
  Event<int>::Token self = 0;
  self = ev.Subscribe([&, name](int v) {
    ev.Unsubscribe(self);
    got.push_back(*name + std::to_string(v));  // its own capture, after removing itself
  });
  // From here the string is owned by the callback's capture alone, so seen tells whether the
  // callback itself still exists.
  name.reset();
  ev.Subscribe([&](int) {
    got.push_back(seen.expired() ? "freed" : "held");
    ev.Clear();
  });
  ev.Subscribe([&](int v) { got.push_back("last" + std::to_string(v)); });  // cleared, but in this raise's list
  ev.Raise(1);
  EXPECT_EQ(got, (std::vector<std::string>{"self1", "held", "last1"}));
  // The raise has ended, so the callback that removed itself has been freed along with its string.
  EXPECT_TRUE(seen.expired());
  EXPECT_EQ(ev.Count(), 0u);
  ev.Raise(2);
  EXPECT_EQ(got.size(), 3u);
}

TEST(Log, AFullLogKeepsTheNewestLinesOldestFirstAlsoAfterItsCapacityChanges) {
  LogBuffer log;
  log.capacity = 3;
  for (int i = 1; i <= 5; ++i) log.Write("line " + std::to_string(i) + std::string(i * 20, '.'));
  auto heads = [&] {
    std::vector<std::string> out;
    for (const std::string& l : log.lines()) out.push_back(l.substr(0, 6));
    return out;
  };
  EXPECT_EQ(heads(), (std::vector<std::string>{"line 3", "line 4", "line 5"}));
  EXPECT_EQ(log.lines().back().size(), 106u);
  log.capacity = 4;
  log.Write("line 6");
  EXPECT_EQ(heads(), (std::vector<std::string>{"line 3", "line 4", "line 5", "line 6"}));
  log.capacity = 2;
  log.Write("line 7");
  EXPECT_EQ(heads(), (std::vector<std::string>{"line 6", "line 7"}));
  EXPECT_EQ(log.total(), 7u);
}

namespace {
// Hears an event it does not own, through its own members (so a stale call reads freed memory).
struct Listener : Component {
  Listener(Event<int>& e, std::vector<int>& h) : event(&e), heard(&h) {}
  Event<int>* event;
  std::vector<int>* heard;
  // Passing the component ties the subscription to its life. The lambda reaches heard through
  // this, so it must not be called once the component is gone.
  void Awake() override { event->Subscribe(*this, [this](int v) { heard->push_back(v); }); }
};
}  // namespace

TEST(Events, ACallbackNeverReachesAComponentDestroyedBeforeTheEventsOwnerClears) {
  Event<int> ev;
  std::vector<int> heard, order;
  // Tied to no component, so it hears all three raises.
  ev.Subscribe([&](int v) { order.push_back(v); });
  Engine e;
  Headless h(e);
  auto listen = [&](GameObject& g) { g.AddComponent<Listener>(ev, heard); };
  e.RegisterScene(0, "main", [&](Engine& en) { listen(en.CreateObject("a")); });
  e.LoadScene(0);
  h.Step();
  ev.Raise(1);
  EXPECT_EQ(heard, std::vector<int>{1});

  e.Destroy(*e.FindObjectOfType<Listener>());
  h.Step();
  ev.Raise(2);  // the event's owner has not cleared it
  EXPECT_EQ(heard, std::vector<int>{1});
  // A new component (which may take the freed slot) gets only its own subscription.
  listen(e.Instantiate([](GameObject&) {}, {}));
  ev.Raise(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  // What remains is the untied callback and the new listener's; the destroyed listener's
  // subscription is no longer counted.
  EXPECT_EQ(ev.Count(), 2u);
}

TEST(Random, SameSeedSameSequenceAndRangesStayInBounds) {
  RandomSource a(7), b(7);
  // Both sources are drawn from equally often, which keeps them in step. The upper bound is
  // excluded, so results run from 0 to 5.
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(0, 6);
    EXPECT_EQ(x, b.Range(0, 6));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 6);
  }
  // An empty range gives its lower bound.
  EXPECT_EQ(a.Range(3, 3), 3);
}

TEST(Analytics, LocalServicesWriteJsonLinesAndAnswerInitialisationOnALaterFrame) {
  auto dir = testing_support::FreshDir("analytics");
  Engine e;
  Headless h(e);
  JsonLinesSink sink(dir / "analytics.jsonl");
  // The platform answers through this function, and Post holds the call for a later frame, so
  // ready stays false until the step.
  LocalSocialPlatform social([&](std::function<void()> fn) { e.Post(std::move(fn)); });
  LocalAppMetrics metrics(sink);
  LocalGameAnalytics ga(sink);
  bool ready = false;
  social.Initialize([&] { ready = true; });
  EXPECT_FALSE(ready);
  h.Step();
  EXPECT_TRUE(ready);
  metrics.ReportEvent("level", {{"levelID", int64_t{7}}, {"state", std::string("fail")}});
  ga.NewDesignEvent("level:7:fail");
  // Metrics events are held back until this call, so the design event comes first in the shared
  // file although it was made second.
  metrics.SendEventsBuffer();
  std::ifstream in(dir / "analytics.jsonl");
  std::string l1, l2;
  std::getline(in, l1);
  std::getline(in, l2);
  EXPECT_EQ(l1, R"({"service":"design","id":"level:7:fail"})");
  EXPECT_EQ(l2, R"({"service":"metrics","name":"level","params":{"levelID":7,"state":"fail"}})");
}

// A queue that cannot be written (a FIFO, a link, a folder in its place) warns once and keeps
// the events in memory, up to its bound; nothing reaches a link's target.
TEST(Analytics, AQueueThatCannotBeWrittenWarnsOnceAndKeepsItsEventsToABound) {
  auto dir = testing_support::FreshDir("analytics-hostile");
  std::ofstream(dir / "victim") << "victim";
  // Opening a FIFO for writing in the ordinary blocking way waits for a reader, and there is none
  // here, so a sink that did so would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir / "victim", dir / "link");
  std::filesystem::create_directory(dir / "folder");
  for (const char* name : {"fifo", "link", "folder"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> warnings;
    JsonLinesSink sink(dir / name, [&](const std::string& w) { warnings.push_back(w); });
    // Writes five more than the bound. The earliest events stay, with 0 still at the front, and
    // the five that do not fit are counted as dropped.
    for (size_t i = 0; i < JsonLinesSink::kMaxPending + 5; ++i) sink.Write(Json{{"n", i}});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(name), std::string::npos) << warnings[0];
    EXPECT_EQ(sink.pending().size(), JsonLinesSink::kMaxPending);
    EXPECT_EQ(sink.pending().front(), "{\"n\":0}\n");
    EXPECT_EQ(sink.dropped(), 5u);
  }
  // The target has no line end, so text appended through the link would show up in the first line
  // read here.
  std::ifstream in(dir / "victim");
  std::string v;
  std::getline(in, v);
  EXPECT_EQ(v, "victim");
}
