#include "platform/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/safe_file.h"

namespace eng {

namespace {
std::string Errno(int e) { return std::strerror(e); }

// The store's own file is kept in key order (a std::map underneath): the game's ordered JSON
// finds a key by walking all of them, which made a store of many keys cost their square.
using StoreJson = nlohmann::json;

// Where a chain of symlinks ends (the path itself when it is none); stops after a few hops.
std::filesystem::path ResolveLinks(std::filesystem::path p) {
  for (int hops = 0; hops < 16; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) break;
    std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

// Creates `path` for writing only if nothing is there, so no link is ever written through.
int CreateExclusive(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);  // the player's alone
}

// Appends `s` as a JSON string literal; false when it is not UTF-8 text (no overlong forms,
// no surrogates), which JSON cannot carry.
bool AppendJsonString(std::string& out, const std::string& s) {
  out += '"';
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) return false;
    uint32_t cp = c & (len == 2 ? 0x1f : len == 3 ? 0x0f : 0x07);
    for (size_t k = 1; k < len; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    out.append(s, i, len);
    i += len;
  }
  out += '"';
  return true;
}

bool WriteNewFile(const std::filesystem::path& path, const std::string& text, int& error) {
  int fd = CreateExclusive(path);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (!ok) ::unlink(path.c_str());
  return ok;
}
}  // namespace

std::string JsonStringLiteral(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

bool KeyValueStore::CopyAside(const std::string& key, const std::string& asideKey) {
  return SetString(asideKey, JsonStringLiteral(GetString(key)));
}

bool KeyValueStore::KeepAside(const std::string& key, std::string* asideKey) {
  std::string aside = key + ".damaged";
  for (int n = 2; HasKey(aside); ++n) aside = key + ".damaged." + std::to_string(n);
  if (asideKey) *asideKey = aside;
  if (CopyAside(key, aside)) return true;
  std::string why = WriteProblem();
  held_.insert(key);
  holdReason_ = "the damaged '" + key + "' could not be copied to '" + aside + "'" + (why.empty() ? "" : " (" + why + ")") +
                ", so it is left as it is";
  return false;
}

std::string MemoryStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}
bool MemoryStore::SetString(const std::string& key, const std::string& value) {
  if (IsHeld(key)) return false;
  values_[key] = value;
  return true;
}
bool MemoryStore::DeleteKey(const std::string& key) {
  if (IsHeld(key)) return false;
  values_.erase(key);
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& contents,
                         const std::function<bool()>& beforeRename, std::string* error) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  const std::string tmpName = tmp.filename().string();
  auto fail = [&](const std::string& what, int e) {
    if (error) *error = what + " (" + Errno(e) + ")";
    return false;
  };
  int fd = CreateExclusive(tmp);
  if (fd < 0 && errno == EEXIST) {
    // Left by a run that died mid-write, or planted: the name goes, never what it points to.
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(tmp.c_str()) == 0) fd = CreateExclusive(tmp);
    else errno = EEXIST;
  }
  if (fd < 0) return fail("cannot create " + tmpName, errno);
  if (!WriteAll(fd, contents.data(), contents.size())) {
    int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot write " + tmpName, e);
  }
  if (::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot flush " + tmpName + " to disk", e);
  }
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return fail("cannot flush " + tmpName + " to disk", e);
  }
  if (beforeRename && !beforeRename()) {  // as if the program died here
    if (error) *error = "the write was abandoned before " + tmpName + " replaced " + path.filename().string();
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    return fail("cannot rename " + tmpName + " to " + path.filename().string(), e);
  }
  // Make the rename itself durable.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& base) {
  std::filesystem::path p = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found; ++n) {
    p = base;
    p += "." + std::to_string(n);
  }
  return p;
}

FileStore::FileStore(std::filesystem::path dir, LogBuffer* log, OpenHook open) : log_(log) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  path_ = dir / "store.json";
  target_ = ResolveLinks(path_);
  Read(open);
}

void FileStore::Warn(const std::string& line) {
  if (log_)
    log_->Warning(line);
  else
    std::fprintf(stderr, "cubefall: %s\n", WithLevel(line, LogLevel::Warning).c_str());
}

void FileStore::Read(const OpenHook& open) {
  std::string text, odd;
  if (ReadText(open, text) && TakeEntries(text, odd) && !odd.empty()) KeepOddEntries(text, odd);
}

void FileStore::Block(const std::string& why) {
  readProblem_ = why;
  Warn("store: " + path_.string() + " could not be read (" + why +
       "); it is left as it is, and progress is kept in memory only");
}

namespace {
// Reads `fd` to its end, or until past `limit` (a file that grew while read); 0, or the errno
// of a failed read.
int ReadAll(int fd, std::string& text, uintmax_t limit) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > limit) return 0;
  }
}
}  // namespace

bool FileStore::ReadText(const OpenHook& open, std::string& text) {
  int fd = open ? open(target_) : ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) Block(Errno(errno));
    return false;  // no file: a first run
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    Block(Errno(e));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    Block("it is not a regular file");
    return false;
  }
  const std::string tooLarge = "is larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
  if (static_cast<uintmax_t>(st.st_size) > kMaxFileSize) {
    ::close(fd);
    MoveAside(tooLarge);
    return false;
  }
  const int e = ReadAll(fd, text, kMaxFileSize);
  ::close(fd);
  if (e != 0) {
    Block(Errno(e));
    return false;
  }
  if (text.size() > kMaxFileSize) {
    MoveAside(tooLarge);
    return false;
  }
  // The parser stops at a NUL as at the end: what follows would be dropped unseen.
  if (text.find('\0') != std::string::npos) {
    MoveAside("holds a NUL byte, so not all of it can be read");
    return false;
  }
  return true;
}

bool FileStore::TakeEntries(const std::string& text, std::string& odd) {
  StoreJson j;
  try {
    j = StoreJson::parse(text);
  } catch (const StoreJson::exception&) {
    MoveAside("is not valid JSON");
    return false;
  }
  if (!j.is_object()) {
    MoveAside("is not a JSON object");
    return false;
  }
  size_t oddCount = 0;
  for (auto& [k, v] : j.items()) {
    if (v.is_string()) {
      values_.emplace_hint(values_.end(), k, v.get<std::string>());
    } else {
      others_.emplace_hint(others_.end(), k, v.dump());
      // The warning names a few; a store of thousands would make the line itself the problem.
      if (++oddCount <= 5) odd += (odd.empty() ? "'" : ", '") + k + "'";
    }
  }
  if (oddCount > 5) odd += " and " + std::to_string(oddCount - 5) + " more";
  if (oddCount > 0) {
    // A hand edit reads back in its own order: those entries come from an ordered parse (rare,
    // so its cost for many keys does not matter).
    Json ordered = ParseJsonOrDiscarded(text);
    if (ordered.is_object())
      for (auto& [k, v] : ordered.items())
        if (!v.is_string()) others_[k] = JsonText(v);
  }
  return true;
}

// Entries that are not text (a hand edit) stay as they are; the game may replace them, so the
// file as it was is copied aside first.
void FileStore::KeepOddEntries(const std::string& text, const std::string& odd) {
  std::filesystem::path kept;
  int e = 0;
  if (!KeepCopy(text, kept, e)) {
    values_.clear();
    others_.clear();
    return Block("entries " + odd + " are not text and a copy could not be made at " + kept.string() + ": " + Errno(e));
  }
  Warn("store: entries " + odd + " of " + path_.string() + " are not text; they are kept as they are, and the file as it was is kept as " +
       kept.string());
}

bool FileStore::KeepCopy(const std::string& text, std::filesystem::path& kept, int& error) {
  std::filesystem::path base = target_;
  base += ".kept";
  // A copy that holds these same entries already is enough: a hand edit left in place would
  // otherwise be copied again at every start.
  auto sameEntries = [&](const std::filesystem::path& p) {
    std::string old;
    if (!ReadRegularFile(p, kMaxFileSize, old, false).ok) return false;
    StoreJson j = StoreJson::parse(old, nullptr, false);
    if (!j.is_object()) return false;
    std::map<std::string, std::string> entries;
    for (auto& [k, v] : j.items())
      if (!v.is_string()) entries.emplace_hint(entries.end(), k, v.dump());
    return entries == others_;
  };
  for (int n = 1;; ++n) {
    std::filesystem::path p = base;
    if (n > 1) p += "." + std::to_string(n);
    std::error_code ec;
    if (std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::not_found) break;
    if (sameEntries(p)) {
      kept = p;
      return true;
    }
  }
  for (;;) {
    kept = FreeAsideName(base);
    if (WriteNewFile(kept, text, error)) return true;
    if (error != EEXIST) return false;
  }
}

bool FileStore::CopyAside(const std::string& key, const std::string& asideKey) {
  std::string literal = JsonStringLiteral(GetString(key));
  if (literal.size() <= kMaxAsideInStore) return SetString(asideKey, literal);
  // A large copy in the capped store could leave no room to save again: it gets a file.
  std::filesystem::path base = target_;
  base += "." + asideKey;
  for (;;) {
    std::filesystem::path file = FreeAsideName(base);
    int e = 0;
    if (WriteNewFile(file, literal, e)) {
      asideFiles_[asideKey] = file;
      return true;
    }
    if (e != EEXIST) {
      writeProblem_ = "cannot write " + file.string() + " (" + Errno(e) + ")";
      return false;
    }
  }
}

std::string FileStore::AsideFile(const std::string& asideKey) const {
  auto it = asideFiles_.find(asideKey);
  return it == asideFiles_.end() ? "" : it->second.string();
}

bool FileStore::MoveAside(const std::string& why) {
  std::filesystem::path base = target_;
  base += ".damaged";
  // link() never replaces an existing name, so two damages cannot meet in one copy.
  for (;;) {
    std::filesystem::path aside = FreeAsideName(base);
    if (::link(target_.c_str(), aside.c_str()) == 0) {
      ::unlink(target_.c_str());
      Warn("store: " + path_.string() + " " + why + "; it is kept as " + aside.string() + " and the store starts empty");
      notice_ = "Saved progress could not be read; it is kept as " + aside.filename().string();
      return true;
    }
    if (errno == EEXIST) continue;
    int e = errno;
    readProblem_ = "it " + why + " and could not be moved aside: " + Errno(e);
    Warn("store: " + path_.string() + " " + why + " and could not be moved to " + aside.string() + " (" + Errno(e) +
         "); it is left as it is, and progress is kept in memory only");
    return false;
  }
}

bool FileStore::HasKey(const std::string& key) const { return values_.count(key) > 0 || others_.count(key) > 0; }

std::string FileStore::GetString(const std::string& key, const std::string& fallback) const {
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  // An entry that is not text reads as its JSON, so a hand-edited record can still be read.
  if (auto it = others_.find(key); it != others_.end()) return it->second;
  return fallback;
}

std::string FileStore::WriteProblem() const {
  if (!readProblem_.empty()) return path_.filename().string() + " could not be read (" + readProblem_ + "), so it is not written over";
  if (!holdReason_.empty()) return holdReason_;
  return writeProblem_;
}

bool FileStore::Flush() {
  if (!readProblem_.empty()) return false;
  // Written straight from the two maps, in key order: a store of many keys is saved often
  // (every level), and a JSON object of it built afresh each time cost most of a level.
  std::string text;
  text.reserve(lastSize_ + 256);
  text += '{';
  bool utf8 = true;
  auto a = values_.begin();
  auto b = others_.begin();
  while (utf8 && (a != values_.end() || b != others_.end())) {
    const bool text_ = b == others_.end() || (a != values_.end() && a->first < b->first);
    const auto& entry = text_ ? *a++ : *b++;
    if (text.size() > 1) text += ',';
    utf8 = AppendJsonString(text, entry.first);
    text += ':';
    if (text_)
      utf8 = utf8 && AppendJsonString(text, entry.second);
    else
      text += entry.second;  // the entry's own JSON, as read
  }
  text += '}';
  if (!utf8) {
    writeProblem_ = "a value is not valid UTF-8 text";
    return false;
  }
  if (text.size() > kMaxFileSize) {
    writeProblem_ = "the store would be larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
    return false;
  }
  lastSize_ = text.size();
  std::string error;
  if (!WriteFileAtomically(target_, text, beforeRenameHook, &error)) {
    writeProblem_ = error;
    return false;
  }
  writeProblem_.clear();
  return true;
}

bool FileStore::SetString(const std::string& key, const std::string& value) {
  if (IsHeld(key)) return false;
  values_[key] = value;
  others_.erase(key);
  return Flush();
}

bool FileStore::DeleteKey(const std::string& key) {
  if (IsHeld(key)) return false;
  values_.erase(key);
  others_.erase(key);
  return Flush();
}

}  // namespace eng
