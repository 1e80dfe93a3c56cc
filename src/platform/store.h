// Key-value store of strings.
//
// FileStore keeps every key in one JSON file in the save folder and rewrites it atomically on
// every change (temporary file, flush to disk, rename over the old one), so a crash leaves
// either the old file or the new one, never half of one.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace eng {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
  // Returns false if the value could not be stored durably (it is still held in memory).
  virtual bool SetString(const std::string& key, const std::string& value) = 0;
  virtual bool DeleteKey(const std::string& key) = 0;
};

class MemoryStore : public KeyValueStore {
 public:
  bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  bool SetString(const std::string& key, const std::string& value) override;
  bool DeleteKey(const std::string& key) override;
  const std::map<std::string, std::string>& values() const { return values_; }

 protected:
  std::map<std::string, std::string> values_;
};

// Writes `contents` to `path` atomically. `beforeRename`, if set, runs after the temporary file
// is complete and flushed; returning false there abandons the write (used to test a crash at the
// worst moment). Returns false on any failure, leaving the old file as it was.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& contents,
                         const std::function<bool()>& beforeRename = {});

class FileStore : public MemoryStore {
 public:
  // Opens (or creates) dir/store.json. A file that cannot be read as a store is moved aside to
  // store.json.damaged (never deleted) and the store starts empty; the log says so.
  explicit FileStore(std::filesystem::path dir);
  bool SetString(const std::string& key, const std::string& value) override;
  bool DeleteKey(const std::string& key) override;
  const std::filesystem::path& path() const { return path_; }
  std::function<bool()> beforeRenameHook;  // test seam, see WriteFileAtomically

 private:
  bool Flush();
  std::filesystem::path path_;
};

}  // namespace eng
