// Key-value store of strings.
//
// The store on disk is in file_store.h.
#pragma once

#include <map>
#include <set>
#include <string>

namespace eng {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
  // Returns false if the value could not be stored durably (it is still held in memory, and
  // WriteProblem() says why).
  virtual bool SetString(const std::string& key, const std::string& value) = 0;
  virtual bool DeleteKey(const std::string& key) = 0;

  // Why what the store holds is not all on durable storage now; empty when it is.
  virtual std::string WriteProblem() const { return holdReason_; }

  // Copies the value under `key` to the first free key of key.damaged, key.damaged.2, ... as a
  // JSON string literal, which keeps any text exactly (NULs, lone surrogates). If the copy
  // cannot be stored, `key` is held: it is never written over for the rest of the store's life,
  // so the only copy survives. Returns false then; `asideKey` gets the key used either way.
  bool KeepAside(const std::string& key, std::string* asideKey = nullptr);
  bool IsHeld(const std::string& key) const { return held_.count(key) > 0; }
  // The file a copy kept aside under `asideKey` went to instead, when it was too large for the
  // store ("" when it is in the store).
  virtual std::string AsideFile(const std::string& asideKey) const {
    (void)asideKey;
    return "";
  }
  // Something a player must hear of though nothing failed now, such as a store that was set
  // aside at start ("" when there is none). The menu shows it.
  virtual std::string Notice() const { return ""; }

 protected:
  // Stores `key`'s value, as a JSON string literal, under `asideKey`.
  virtual bool CopyAside(const std::string& key, const std::string& asideKey);
  std::set<std::string> held_;
  std::string holdReason_;
};

// The text as a JSON string literal; bytes outside ASCII pass through unchanged.
std::string JsonStringLiteral(const std::string& text);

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

}  // namespace eng
