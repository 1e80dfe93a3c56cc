#include "platform/web/local_storage_store.h"

#include <cstdlib>

#include "platform/log.h"

extern "C" {
char* cf_store_get(const char* key);  // malloc'd copy, or null when absent
int cf_store_set(const char* key, const char* value);
int cf_store_delete(const char* key);
}

namespace eng {

namespace {
bool Read(const std::string& key, std::string* out) {
  char* v = cf_store_get(key.c_str());
  if (!v) return false;
  if (out) *out = v;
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
  Log::Write("the browser refused to store '" + key + "': progress lasts only while this page is open");
}

bool LocalStorageStore::SetString(const std::string& key, const std::string& value) {
  if (cf_store_set(key.c_str(), value.c_str())) {
    memory_.DeleteKey(key);
    return true;
  }
  memory_.SetString(key, value);
  Refused(key);
  return false;
}

bool LocalStorageStore::DeleteKey(const std::string& key) {
  bool had = HasKey(key);
  memory_.DeleteKey(key);
  cf_store_delete(key.c_str());
  return had;
}

}  // namespace eng
