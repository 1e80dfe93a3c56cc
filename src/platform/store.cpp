#include "platform/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine.h"
#include "platform/json.h"

namespace eng {

namespace {
void LogLine(const std::string& s) {
  if (Engine::HasCurrent())
    Engine::Current().log().Write(s);
  else
    std::fprintf(stderr, "%s\n", s.c_str());
}
}  // namespace

std::string MemoryStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}
bool MemoryStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  return true;
}
bool MemoryStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& contents,
                         const std::function<bool()>& beforeRename) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (beforeRename && !beforeRename()) return false;  // as if the program died here
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

FileStore::FileStore(std::filesystem::path dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  path_ = dir / "store.json";
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // first run
  std::stringstream ss;
  ss << in.rdbuf();
  bool ok = false;
  try {
    Json j = Json::parse(ss.str());
    if (j.is_object()) {
      ok = true;
      for (auto& [k, v] : j.items())
        if (v.is_string()) values_[k] = v.get<std::string>();
    }
  } catch (const Json::exception&) {
  }
  if (!ok) {
    std::filesystem::path aside = path_;
    aside += ".damaged";
    std::filesystem::rename(path_, aside, ec);
    LogLine("store: " + path_.string() + " could not be read; kept as " + aside.string() + ", starting empty");
  }
}

bool FileStore::Flush() {
  Json j = Json::object();
  for (auto& [k, v] : values_) j[k] = v;
  if (WriteFileAtomically(path_, j.dump(), beforeRenameHook)) return true;
  LogLine("store: could not write " + path_.string());
  return false;
}

bool FileStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  return Flush();
}

bool FileStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  return Flush();
}

}  // namespace eng
