// The key-value store on the page's localStorage, so a save outlives the tab.
//
// A browser may refuse storage (private modes, full quota, storage turned off): the value is
// then kept in memory for this visit, SetString reports false and the log says so once.
#pragma once

#include "platform/store.h"

namespace eng {

class LocalStorageStore : public KeyValueStore {
 public:
  bool HasKey(const std::string& key) const override;
  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  bool SetString(const std::string& key, const std::string& value) override;
  bool DeleteKey(const std::string& key) override;

 private:
  void Refused(const std::string& key);
  MemoryStore memory_;  // what localStorage would not take
  bool warned_ = false;
};

}  // namespace eng
