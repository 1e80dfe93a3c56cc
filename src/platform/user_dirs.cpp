/*
 * Makes the player's folders private and carries files from an old folder to a new one. The public
 * functions share no state and report in text: MakePrivateDirs through error, the other two as
 * lines for the caller. TightenOldModes and MoveOldFiles look at each entry with symlink_status,
 * so links are passed over.
 */
#include "platform/user_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/safe_file.h"

namespace eng {

bool MakePrivateDirs(const std::filesystem::path& dir, std::string* error) {
  std::filesystem::path at;
  // Makes one level at a time: for a/b/c it tries a, a/b, then a/b/c.
  for (const auto& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) == 0 || errno == EEXIST) continue;
    if (error) *error = "cannot make " + at.string() + " (" + std::strerror(errno) + ")";
    return false;
  }
  std::error_code ec;
  // mkdir also gives EEXIST when a plain file has the name, so the last level is checked here.
  if (!std::filesystem::is_directory(dir, ec)) {
    if (error) *error = dir.string() + " is not a folder";
    return false;
  }
  return true;
}

std::vector<std::string> TightenOldModes(const std::filesystem::path& dir, const std::vector<std::string>& prefixes) {
  namespace fs = std::filesystem;
  std::vector<std::string> notes;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(dir, ec);
  if (ec || !fs::is_directory(st)) return notes;
  // The mask is 077: a folder of mode 0755 has 055 in it and is tightened, one of 0700 has nothing
  // and ends the work.
  const fs::perms open = fs::perms::group_all | fs::perms::others_all;
  if ((st.permissions() & open) == fs::perms::none) return notes;
  fs::permissions(dir, open, fs::perm_options::remove, ec);
  notes.push_back(ec ? "cannot make " + dir.string() + " private (" + ec.message() + ")"
                     : "made " + dir.string() + " private (0700)");
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    bool ours = false;
    // rfind from position 0 can match only at the start of the name, so this is a prefix test.
    for (const std::string& p : prefixes) ours = ours || name.rfind(p, 0) == 0;
    std::error_code fe;
    const fs::file_status fst = entry.symlink_status(fe);
    if (!ours || fe || !fs::is_regular_file(fst) || (fst.permissions() & open) == fs::perms::none) continue;
    fs::permissions(entry.path(), open, fs::perm_options::remove, fe);
    notes.push_back(fe ? "cannot make " + entry.path().string() + " private (" + fe.message() + ")"
                       : "made " + entry.path().string() + " private");
  }
  return notes;
}

namespace {

// Both ends opened as the log is: no FIFO waited on, no link followed, a bounded read.
bool Append(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::string text, error;
  // The old text is read before the target is opened, so a failed read leaves the target
  // untouched.
  if (!ReadRegularFile(from, uintmax_t{64} << 20, text, false).ok) return false;
  int fd = OpenForAppend(to, error);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text.data(), text.size());
  // close comes first in the expression so the descriptor is released after a failed write too;
  // its own failure also counts.
  return ::close(fd) == 0 && ok;
}

}  // namespace

std::vector<std::string> MoveOldFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                                      const std::vector<std::string>& names) {
  std::vector<std::string> notes;
  std::error_code ec;
  // One folder under two names would make each file look present in both places, to be appended to
  // itself and then removed.
  if (std::filesystem::equivalent(from, to, ec)) return notes;
  for (const std::string& name : names) {
    const std::filesystem::path old = from / name, now = to / name;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(old, ec))) continue;
    const bool both = std::filesystem::exists(std::filesystem::symlink_status(now, ec));
    bool moved = false;
    if (!both) {
      std::filesystem::rename(old, now, ec);
      moved = !ec;
      // rename cannot cross file systems. If the copy or the removal fails, the new file is
      // dropped and the old one stays the only one.
      if (ec == std::errc::cross_device_link) {
        moved = std::filesystem::copy_file(old, now, ec) && std::filesystem::remove(old, ec);
        if (!moved) std::filesystem::remove(now, ec);
      }
    } else {
      // The old file goes only after its text was written and the target closed without error.
      moved = Append(old, now) && std::filesystem::remove(old, ec);
    }
    // An older version made them readable by everyone; here they are the player's alone.
    if (moved && !both)
      std::filesystem::permissions(now, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    notes.push_back(moved ? (both ? "added the lines of " : "moved ") + old.string() + " to " + now.string()
                          : "cannot move " + old.string() + " to " + to.string() + "; it stays where it was");
  }
  return notes;
}

}  // namespace eng
