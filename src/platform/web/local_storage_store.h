// The key-value store on the page's localStorage, so a save outlives the tab.
//
// A browser may refuse storage (private modes, full quota, storage turned off): the value is
// then kept in memory for this visit, SetString reports false, WriteProblem() says so and the
// log warns once. Values cross from JavaScript JSON-encoded, so NULs survive; a copy kept aside
// is made in JavaScript, so it is exact even for text that is not valid UTF-16.
#pragma once

#include "platform/store.h"

namespace eng {

class LocalStorageStore : public KeyValueStore {
 public:
  bool HasKey(const std::string& key) const override;
  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  bool SetString(const std::string& key, const std::string& value) override;
  bool DeleteKey(const std::string& key) override;
  std::string WriteProblem() const override;

 protected:
  bool CopyAside(const std::string& key, const std::string& asideKey) override;

 private:
  void Refused(const std::string& key);
  MemoryStore memory_;  // what localStorage would not take
  bool warned_ = false;
  bool asideRefused_ = false;
};

}  // namespace eng
