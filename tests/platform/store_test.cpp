// The file store never loses what it found: unreadable files are left alone, damaged and
// oversized ones are moved aside under names that never meet, and entries that are not text
// are kept. Failures are made in ways that hold for root too (a directory or a FIFO in the
// file's place, the store's own seams).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/fresh_dir.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/file_store.h"
#include "platform/log_file.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

fs::path FaultDir(const std::string& name) { return testing_support::FreshDir(fs::path("store-faults") / name); }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

bool LogHas(const LogBuffer& log, const std::string& part) {
  for (auto& l : log.lines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

// A file that is there but cannot be read is not a first run: nothing is written over it,
// the store plays on in memory and says why.
TEST(StoreFaults, AnUnreadableStoreIsLeftAloneAndNeverWrittenOver) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts something unreadable at store.json
    FileStore::OpenHook open;
  };
  const std::string record = R"({"Save":"{\"Level\":4}"})";
  const Case cases[] = {
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, {}},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, {}},
      {"io-error", [&](const fs::path& p) { WriteFile(p, record); },
       [](const fs::path&) {
         errno = EIO;
         return -1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = FaultDir(std::string("unreadable-") + c.name);
    fs::path file = dir / "store.json";
    c.make(file);
    const fs::file_type before = fs::symlink_status(file).type();
    LogBuffer log;
    FileStore s(dir, &log, c.open);
    EXPECT_FALSE(s.readProblem().empty());
    EXPECT_TRUE(LogHas(log, "could not be read"));
    EXPECT_FALSE(s.HasKey("Save"));
    EXPECT_FALSE(s.SetString("Save", "{\"Level\":1}"));
    EXPECT_EQ(s.GetString("Save"), "{\"Level\":1}");  // the game plays on in memory
    EXPECT_NE(s.WriteProblem().find("could not be read"), std::string::npos);
    EXPECT_EQ(fs::symlink_status(file).type(), before);
    if (before == fs::file_type::regular) {
      EXPECT_EQ(ReadFile(file), record);
    }
    EXPECT_FALSE(fs::exists(dir / "store.json.tmp"));
  }
}

TEST(StoreFaults, EntriesThatAreNotTextAreKeptAndTheFileAsItWasIsCopiedAside) {
  fs::path dir = FaultDir("not-text");
  const std::string original = R"({"Save":{"Level":3,"Coins":9},"Volume":0.5,"Name":"ann"})";
  WriteFile(dir / "store.json", original);
  LogBuffer log;
  {
    FileStore s(dir, &log);
    EXPECT_TRUE(LogHas(log, "not text"));
    // A hand-edited record still reads, as its JSON.
    EXPECT_EQ(s.GetString("Save"), R"({"Level":3,"Coins":9})");
    EXPECT_TRUE(s.SetString("Save", "{\"Level\":4}"));
  }
  EXPECT_EQ(ReadFile(dir / "store.json.kept"), original);
  Json now = eng::ParseJson(ReadFile(dir / "store.json"));
  EXPECT_EQ(now["Volume"], 0.5);
  EXPECT_EQ(now["Name"], "ann");
  EXPECT_EQ(now["Save"], "{\"Level\":4}");
}

TEST(StoreFaults, EachDamagedOrOversizedFileGetsItsOwnKeptAsideCopy) {
  fs::path dir = FaultDir("damaged-twice");
  const std::string first = "{not json", second = "[1,2]";
  std::string oversized(FileStore::kMaxFileSize + 1, ' ');
  oversized.front() = '{';
  oversized.back() = '}';  // valid JSON, but too large to read at every start
  for (const std::string& text : {first, second, oversized}) {
    WriteFile(dir / "store.json", text);
    LogBuffer log;
    FileStore s(dir, &log);
    EXPECT_FALSE(s.HasKey("Save"));
    EXPECT_TRUE(LogHas(log, "kept as"));
    EXPECT_TRUE(s.SetString("Save", "{\"Level\":1}"));
  }
  EXPECT_EQ(ReadFile(dir / "store.json.damaged"), first);
  EXPECT_EQ(ReadFile(dir / "store.json.damaged.2"), second);
  EXPECT_EQ(ReadFile(dir / "store.json.damaged.3"), oversized);
  EXPECT_EQ(ReadFile(dir / "store.json"), R"({"Save":"{\"Level\":1}"})");
}

// A kept-aside value is a JSON string literal: any text comes back exactly, and a second
// damage gets a key of its own.
TEST(StoreFaults, KeepAsideNumbersItsKeysAndKeepsTheTextExactly) {
  fs::path dir = FaultDir("keep-aside");
  const std::string texts[] = {std::string("a\0b \"q\" \\ \n\x01", 12), "{\"Level\":"};
  {
    FileStore s(dir);
    for (const std::string& t : texts) {
      ASSERT_TRUE(s.SetString("Save", t));
      ASSERT_TRUE(s.KeepAside("Save"));
    }
  }
  FileStore s(dir);
  EXPECT_EQ(eng::ParseJson(s.GetString("Save.damaged")).get<std::string>(), texts[0]);
  EXPECT_EQ(eng::ParseJson(s.GetString("Save.damaged.2")).get<std::string>(), texts[1]);
}

// When even the copy cannot be stored, the key is held: its only copy is never written over.
TEST(StoreFaults, AKeyWhoseCopyCannotBeStoredIsHeld) {
  fs::path dir = FaultDir("held");
  FileStore s(dir);
  ASSERT_TRUE(s.SetString("Save", "damaged"));
  s.beforeRenameHook = [] { return false; };
  std::string aside;
  EXPECT_FALSE(s.KeepAside("Save", &aside));
  EXPECT_EQ(aside, "Save.damaged");
  s.beforeRenameHook = nullptr;
  EXPECT_FALSE(s.SetString("Save", "{\"Level\":1}"));
  EXPECT_NE(s.WriteProblem().find("could not be copied"), std::string::npos);
  EXPECT_TRUE(s.SetString("Other", "x"));  // the rest of the store still saves
  EXPECT_EQ(eng::ParseJson(ReadFile(dir / "store.json"))["Save"], "damaged");
}

TEST(StoreFaults, AFailedWriteSaysWhyAndTheNextSuccessClearsIt) {
  fs::path dir = FaultDir("write-fails");
  FileStore s(dir);
  ASSERT_TRUE(s.SetString("Save", "1"));
  fs::create_directory(dir / "store.json.tmp");
  EXPECT_FALSE(s.SetString("Save", "2"));
  EXPECT_NE(s.WriteProblem().find("store.json.tmp"), std::string::npos);
  EXPECT_EQ(eng::ParseJson(ReadFile(dir / "store.json"))["Save"], "1");
  fs::remove(dir / "store.json.tmp");
  EXPECT_TRUE(s.SetString("Save", "3"));
  EXPECT_EQ(s.WriteProblem(), "");
}

TEST(LogFileTest, RotatesAtItsLimitKeepingOneOlderFile) {
  fs::path dir = FaultDir("log");
  {
    LogFile f(dir / "cubefall.log", 100);
    for (int i = 0; i < 30; ++i) f.Append("line " + std::to_string(i), i == 29 ? LogLevel::Warning : LogLevel::Info);
  }
  EXPECT_LE(fs::file_size(dir / "cubefall.log"), 110u);
  EXPECT_TRUE(fs::exists(dir / "cubefall.log.1"));
  EXPECT_NE(ReadFile(dir / "cubefall.log").find("warning: line 29\n"), std::string::npos);
}

// Names around the store that point elsewhere: a planted temporary link is removed, never
// written through; a store.json that is a link stays one and its target gets the record.
TEST(StoreFaults, NoLinkIsWrittenThroughAndALinkedStoreStaysLinked) {
  fs::path dir = FaultDir("links");
  fs::path victim = dir / "victim", elsewhere = dir / "elsewhere";
  fs::create_directories(dir / "save");
  fs::create_directories(elsewhere);
  WriteFile(victim, "victim");
  fs::create_symlink(victim, dir / "save" / "store.json.tmp");
  fs::create_symlink("../elsewhere/store.json", dir / "save" / "store.json");
  {
    FileStore s(dir / "save");
    EXPECT_TRUE(s.SetString("Save", "{\"Level\":2}"));
  }
  EXPECT_EQ(ReadFile(victim), "victim");
  EXPECT_TRUE(fs::is_symlink(dir / "save" / "store.json"));
  EXPECT_EQ(ReadFile(elsewhere / "store.json"), R"({"Save":"{\"Level\":2}"})");
  FileStore again(dir / "save");
  EXPECT_EQ(again.GetString("Save"), "{\"Level\":2}");
}

// Anything the parser would not see (past a NUL) makes the file damaged: it is kept whole, and
// the menu hears where it went as well as the log.
TEST(StoreFaults, BytesAfterANulMakeTheStoreDamagedAndTheMenuIsTold) {
  fs::path dir = FaultDir("nul");
  const std::string text("{\"Save\":\"{}\"}\0{\"Precious\":1}", 28);
  WriteFile(dir / "store.json", text);
  LogBuffer log;
  FileStore s(dir, &log);
  EXPECT_FALSE(s.HasKey("Save"));
  EXPECT_EQ(ReadFile(dir / "store.json.damaged"), text);
  EXPECT_NE(s.Notice().find("store.json.damaged"), std::string::npos);
  EXPECT_TRUE(LogHas(log, "NUL"));
}

// The same hand edit is copied aside once, however often the game starts.
TEST(StoreFaults, ANonTextEntryIsCopiedAsideOncePerContent) {
  fs::path dir = FaultDir("kept-once");
  WriteFile(dir / "store.json", R"({"Save":"{}","Volume":0.5})");
  for (const char* save : {"{\"Level\":2}", "{\"Level\":3}"}) {
    LogBuffer log;
    FileStore s(dir, &log);
    EXPECT_TRUE(s.SetString("Save", save));
  }
  EXPECT_FALSE(fs::exists(dir / "store.json.kept.2"));
  WriteFile(dir / "store.json", R"({"Save":"{}","Volume":0.7})");
  LogBuffer log;
  FileStore s(dir, &log);
  EXPECT_EQ(ReadFile(dir / "store.json.kept.2"), R"({"Save":"{}","Volume":0.7})");
}

// A damaged value too large to copy within the capped store goes to a file of its own, so the
// game can save again at once.
TEST(StoreFaults, ALargeDamagedValueIsKeptInAFileOfItsOwn) {
  fs::path dir = FaultDir("large-damage");
  std::string huge(FileStore::kMaxFileSize / 2 + 1000, 'x');
  {
    FileStore s(dir);
    ASSERT_TRUE(s.SetString("Save", huge));
  }
  FileStore s(dir);
  std::string aside;
  ASSERT_TRUE(s.KeepAside("Save", &aside));
  EXPECT_EQ(aside, "Save.damaged");
  ASSERT_NE(s.AsideFile(aside), "");
  EXPECT_EQ(eng::ParseJson(ReadFile(s.AsideFile(aside))).get<std::string>(), huge);
  EXPECT_TRUE(s.SetString("Save", "{\"Level\":1}")) << s.WriteProblem();
}

// The log never waits on a FIFO, never writes through a link, and a log that cannot rotate
// stops at its cap and says so once.
TEST(LogFileTest, HostilePlacesAreRefusedAndAStuckRotationStopsAtTheCap) {
  fs::path dir = FaultDir("log-hostile");
  WriteFile(dir / "victim", "victim");
  ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0644), 0);
  fs::create_symlink(dir / "victim", dir / "link.log");
  for (const char* name : {"fifo.log", "link.log"}) {
    LogFile f(dir / name);
    EXPECT_FALSE(f.ok()) << name;
    EXPECT_NE(f.problem().find(name), std::string::npos) << f.problem();
    EXPECT_FALSE(f.Append("line", LogLevel::Warning));
  }
  EXPECT_EQ(ReadFile(dir / "victim"), "victim");

  fs::create_directories(dir / "stuck.log.1" / "full");
  int stops = 0;
  {
    LogFile f(dir / "stuck.log", 100);
    f.onStop = [&](const std::string& why) {
      ++stops;
      EXPECT_NE(why.find("no more lines"), std::string::npos) << why;
    };
    for (int i = 0; i < 50; ++i) f.Append("line " + std::to_string(i), LogLevel::Info);
  }
  EXPECT_EQ(stops, 1);
  EXPECT_LE(fs::file_size(dir / "stuck.log"), 100u);
}

// The file is written straight from the entries: any text comes back exactly, a key as well as
// a value, and text that is not UTF-8 is refused, the file left as it was.
TEST(StoreFaults, AnyTextRoundTripsAndNonUtf8IsRefused) {
  fs::path dir = FaultDir("round-trip");
  const std::vector<std::string> texts = {std::string("a\0b", 3), "\x01\x1f\x7f", "\"\\/\b\f\n\r\t", "é€😀", ""};
  {
    FileStore s(dir);
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(s.SetString("k" + texts[i] + std::to_string(i), texts[i]));
    const std::string before = ReadFile(dir / "store.json");
    EXPECT_FALSE(s.SetString("bad", "\xed\xa0\x80"));  // a surrogate
    EXPECT_FALSE(s.SetString("bad", "\xc0\xaf"));      // an overlong slash
    EXPECT_NE(s.WriteProblem().find("UTF-8"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "store.json"), before);
    s.DeleteKey("bad");
  }
  FileStore again(dir);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(again.GetString("k" + texts[i] + std::to_string(i)), texts[i]) << i;
}
