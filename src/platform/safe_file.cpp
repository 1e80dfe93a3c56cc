/*
 * Opens files and accepts them only once fstat on the open descriptor shows a regular file.
 * Reading then checks the reported size, restores blocking mode and collects chunks until end of
 * file, closing the descriptor on each path. Appending instead hands the checked descriptor to the
 * caller, who owns it and can pass it to WriteAll.
 */
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

// Picks a unit that divides the limit exactly, so nothing is rounded: 8388608 gives "8 MiB",
// 1048576 is under the 4 MiB threshold and gives "1024 KiB", and 1500 gives "1500 bytes".
std::string LimitText(uintmax_t limit) {
  if (limit >= (uintmax_t{4} << 20) && limit % (uintmax_t{1} << 20) == 0) return std::to_string(limit >> 20) + " MiB";
  if (limit >= 1024 && limit % 1024 == 0) return std::to_string(limit >> 10) + " KiB";
  return std::to_string(limit) + " bytes";
}

// Back to blocking reads and writes: O_NONBLOCK was for the open only.
void ClearNonBlock(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, uintmax_t limit, std::string& out, bool followLinks) {
  FileRead r;
  const std::string name = path.string();
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // Saved at once, since building the message may change errno.
    int e = errno;
    r.missing = e == ENOENT;
    r.error = name + ": " + (e == ELOOP && !followLinks ? "is a symbolic link" : std::string("cannot open the file (") + std::strerror(e) + ")");
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.error = name + ": cannot open the file (" + std::strerror(errno) + ")";
    ::close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.error = name + ": not a regular file";
    ::close(fd);
    return r;
  }
  if (static_cast<uintmax_t>(st.st_size) > limit) {
    r.error = name + ": larger than " + LimitText(limit);
    ::close(fd);
    return r;
  }
  ClearNonBlock(fd);
  // Failures before this point leave the caller's string as it was; later ones empty it, so a
  // partial read is never handed back.
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.error = name + ": cannot read (" + std::strerror(errno) + ")";
      ::close(fd);
      out.clear();
      return r;
    }
    if (n == 0) break;
    // A file that grows while it is read (or one of /proc, which says 0 bytes) stops at the limit.
    if (out.size() + static_cast<size_t>(n) > limit) {
      r.error = name + ": larger than " + LimitText(limit);
      ::close(fd);
      out.clear();
      return r;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  r.ok = true;
  return r;
}

int OpenForAppend(const std::filesystem::path& path, std::string& error, uintmax_t* size, unsigned mode) {
  const std::string name = path.string();
  // O_APPEND puts each write at the current end of the file, even if another process has extended
  // it. The umask still applies to the mode of a created file.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                  static_cast<mode_t>(mode));
  if (fd < 0) {
    int e = errno;
    // ENXIO: a FIFO with no reader, or a device.
    error = name + ": " + (e == ELOOP   ? "is a symbolic link, which is not followed"
                           : e == ENXIO ? "not a regular file"
                                        : std::string("cannot open the file (") + std::strerror(e) + ")");
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = name + ": not a regular file";
    ::close(fd);
    return -1;
  }
  ClearNonBlock(fd);
  if (size) *size = static_cast<uintmax_t>(st.st_size);
  return fd;
}

// On failure, part of the data may already be in the file. A size of 0 succeeds without a write.
bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is supplied for the caller to report.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace eng
