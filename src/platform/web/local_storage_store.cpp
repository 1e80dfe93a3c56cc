#include "platform/web/local_storage_store.h"

#include <cstdlib>

#include "platform/json.h"
#include "platform/log.h"

extern "C" {
char* cf_store_get(const char* key);  // malloc'd JSON string literal of the value, or null when absent
int cf_store_set(const char* key, const char* value);
int cf_store_delete(const char* key);
int cf_store_keep_aside(const char* key, const char* asideKey);  // 1 stored, 0 kept in the page's memory only
}

namespace eng {

namespace {
bool Read(const std::string& key, std::string* out) {
  char* v = cf_store_get(key.c_str());
  if (!v) return false;
  if (out) {
    std::string literal = v;
    try {
      *out = ParseJson(literal).get<std::string>();
    } catch (const Json::exception&) {
      // Text that UTF-8 cannot carry (a lone surrogate): damaged for the game either way.
      *out = literal;
    }
  }
  std::free(v);
  return true;
}
}  // namespace

bool LocalStorageStore::HasKey(const std::string& key) const { return memory_.HasKey(key) || Read(key, nullptr); }

std::string LocalStorageStore::GetString(const std::string& key, const std::string& fallback) const {
  if (memory_.HasKey(key)) return memory_.GetString(key, fallback);
  std::string v;
  return Read(key, &v) ? v : fallback;
}

void LocalStorageStore::Refused(const std::string& key) {
  if (warned_) return;
  warned_ = true;
  Log::Warning("the browser refused to store '" + key + "': progress lasts only while this page is open");
}

bool LocalStorageStore::SetString(const std::string& key, const std::string& value) {
  if (IsHeld(key)) return false;
  if (cf_store_set(key.c_str(), value.c_str())) {
    memory_.DeleteKey(key);
    return true;
  }
  memory_.SetString(key, value);
  Refused(key);
  return false;
}

bool LocalStorageStore::DeleteKey(const std::string& key) {
  if (IsHeld(key)) return false;
  bool had = HasKey(key);
  memory_.DeleteKey(key);
  cf_store_delete(key.c_str());
  return had;
}

std::string LocalStorageStore::WriteProblem() const {
  if (!holdReason_.empty()) return holdReason_;
  if (!memory_.values().empty() || asideRefused_) return "the browser refused to store it";
  return "";
}

bool LocalStorageStore::CopyAside(const std::string& key, const std::string& asideKey) {
  if (memory_.HasKey(key)) return KeyValueStore::CopyAside(key, asideKey);
  // On refusal the page keeps the copy in memory, and the key is held, so localStorage keeps
  // the original under its own name.
  if (cf_store_keep_aside(key.c_str(), asideKey.c_str())) return true;
  asideRefused_ = true;
  return false;
}

}  // namespace eng
