// The key-value store on disk.
//
// FileStore keeps every key in one JSON file in the save folder and rewrites it atomically on
// every change (temporary file, flush to disk, rename over the old one), so a crash leaves
// either the old file or the new one, never half of one.
//
// Nothing a player kept is ever written over: a file that cannot be read is left alone (the
// store then lives in memory and says why), a damaged or oversized one is moved aside, and
// kept-aside copies are numbered so a second damage never replaces the first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/store.h"

namespace eng {

class LogBuffer;

// Writes `contents` to `path` atomically, through PATH.tmp, which is created afresh (a file or a
// symlink left there is removed, never written through). `beforeRename`, if set, runs after the
// temporary file is complete and flushed; returning false there abandons the write (used to test a crash at the
// worst moment). Returns false on any failure, leaving the old file as it was; `error` then says
// what failed.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& contents,
                         const std::function<bool()>& beforeRename = {}, std::string* error = nullptr);

// `base` itself if free, else base.2, base.3, ...: the name a new kept-aside copy gets.
std::filesystem::path FreeAsideName(const std::filesystem::path& base);

class FileStore : public MemoryStore {
 public:
  // A store file larger than this is not read: it is moved aside whole.
  static constexpr uintmax_t kMaxFileSize = uintmax_t{4} << 20;
  // Opens a file for reading: returns a descriptor, or -1 with errno set (test seam).
  using OpenHook = std::function<int(const std::filesystem::path&)>;

  // A copy kept aside larger than this goes to a file of its own, so the store can still be written.
  static constexpr size_t kMaxAsideInStore = size_t{256} << 10;

  // Opens (or creates) dir/store.json; what went wrong is written to `log` (stderr if null).
  // A store.json that is a symlink stays one: the file it points to is read and written (its
  // temporary file and kept-aside copies beside it), which is how saves can live elsewhere.
  explicit FileStore(std::filesystem::path dir, LogBuffer* log = nullptr, OpenHook open = {});
  bool HasKey(const std::string& key) const override;
  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  bool SetString(const std::string& key, const std::string& value) override;
  bool DeleteKey(const std::string& key) override;
  std::string WriteProblem() const override;
  const std::filesystem::path& path() const { return path_; }
  // Where the store's file really is (path() unless that is a symlink).
  const std::filesystem::path& target() const { return target_; }
  std::string AsideFile(const std::string& asideKey) const override;
  std::string Notice() const override { return notice_; }
  // Non-empty when the file was there but could not be read: it is then never written.
  const std::string& readProblem() const { return readProblem_; }
  std::function<bool()> beforeRenameHook;  // test seam, see WriteFileAtomically

 private:
  // Reading the file at start: its text (a missing, unreadable or damaged file stops there),
  // its entries, and a copy aside when some are not text.
  void Read(const OpenHook& open);
  bool ReadText(const OpenHook& open, std::string& text);
  bool TakeEntries(const std::string& text, std::string& odd);
  void KeepOddEntries(const std::string& text, const std::string& odd);
  // Leaves the file alone and keeps the store in memory, saying why.
  void Block(const std::string& why);
  bool CopyAside(const std::string& key, const std::string& asideKey) override;
  // Copies the file as read to store.json.kept[.N], unless one of those holds the same bytes.
  bool KeepCopy(const std::string& text, std::filesystem::path& kept, int& error);
  void Warn(const std::string& line);
  // Moves the file to the first free store.json.damaged[.N]; false (file left) on failure.
  bool MoveAside(const std::string& why);
  bool Flush();
  std::filesystem::path path_;
  std::filesystem::path target_;
  LogBuffer* log_;
  std::map<std::string, std::filesystem::path> asideFiles_;
  std::string notice_;
  std::map<std::string, std::string> others_;  // entries that are not text, as their JSON, written back as they were
  std::string readProblem_;
  std::string writeProblem_;
  size_t lastSize_ = 0;  // of the last file written, to size the next one at once
};

}  // namespace eng
