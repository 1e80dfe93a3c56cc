/*
 * Buffers output in front of a descriptor and turns the first failed system call into a readable
 * error. The constructor picks a temporary file or an existing non-regular target, then stacks an
 * ostream on the buffer, which keeps the errno that iostreams would lose. Bytes go from stream()
 * through the buffer to the descriptor, and Commit() must come last, since it closes the
 * descriptor and renames. Standard output, which belongs to stdio, gets its own closing check.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <vector>

namespace eng {

// An unbuffered-by-libc descriptor with our own buffer, so that every failed write keeps its errno.
class OutputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd), data_(64 * 1024) { setp(data_.data(), data_.data() + data_.size()); }
  ~Buffer() override { Close(); }
  int error() const { return error_; }
  // Can be called again: once fd_ is -1 it only repeats the verdict, so the destructor may follow
  // Commit().
  bool Close() {
    if (fd_ < 0) return error_ == 0;
    Drain();
    if (::close(fd_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
    fd_ = -1;
    return error_ == 0;
  }

 protected:
  // Called when the buffer is full; draining empties it, so the pending character has room at its
  // start.
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 public:
  // Drains first so that offsets cover bytes still in the buffer. pwrite leaves the file position
  // alone, so later stream output carries on at the end. A failure is not stored in error_; the
  // caller must check the result.
  bool PWrite(uint64_t offset, const std::string& bytes) {
    if (!Drain()) return false;
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  // A short write resumes where it stopped: 65536 bytes with 40000 taken leaves 25536. The first
  // error sticks and stops further writes, and the buffer is emptied even then.
  bool Drain() {
    const char* p = pbase();
    size_t left = static_cast<size_t>(pptr() - pbase());
    while (left > 0 && error_ == 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
      } else {
        p += n;
        left -= static_cast<size_t>(n);
      }
    }
    setp(data_.data(), data_.data() + data_.size());
    return error_ == 0;
  }
  int fd_;
  int error_ = 0;
  std::vector<char> data_;
};

namespace {

// The mask can only be read by setting it, hence the second call; a mask of 022 turns 0666 into
// 0644.
mode_t Umask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  // Writing through a link writes the file it names, as a shell redirection would.
  std::filesystem::path target = path_;
  // Without this, the rename in Commit() would replace the link itself.
  if (std::filesystem::is_symlink(target, ec)) {
    std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
    if (!ec) target = real;
  }
  struct stat st {};
  int fd = -1;
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      Fail("", EISDIR);
      return;
    }
    fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      Fail("", errno);
      return;
    }
  } else {
    // The same directory keeps the rename within one filesystem: "out/a.png" gives
    // "out/.a.png.XXXXXX", and "a.png" gives ".a.png.XXXXXX".
    std::string name = target.parent_path().empty() ? std::string() : target.parent_path().string() + "/";
    name += "." + target.filename().string() + ".XXXXXX";
    std::vector<char> tmpl(name.begin(), name.end());
    tmpl.push_back('\0');
    fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
      Fail("", errno);
      return;
    }
    temp_ = tmpl.data();
    // mkostemp makes 0600; a person's output gets what any new file of theirs gets.
    ::fchmod(fd, 0666 & ~Umask());
    path_ = target;
  }
  buffer_ = std::make_unique<Buffer>(fd);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
}

OutputFile::~OutputFile() {
  stream_.reset();
  buffer_.reset();
  if (!done_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool OutputFile::WriteAt(uint64_t offset, const std::string& bytes) {
  if (!buffer_ || !stream_) {
    errno = EBADF;
    return false;
  }
  stream_->flush();
  return buffer_->PWrite(offset, bytes);
}

bool OutputFile::ok() const { return buffer_ != nullptr && error_.empty(); }

std::ostream& OutputFile::stream() {
  if (!stream_) {  // a failed open: a stream that takes nothing
    buffer_.reset();
    stream_ = std::make_unique<std::ostream>(nullptr);
  }
  return *stream_;
}

// Keeps the first failure, which later ones often merely follow from.
void OutputFile::Fail(const std::string& what, int err) {
  if (!error_.empty()) return;
  error_ = "cannot write " + path_.string() + " (" + (what.empty() ? "" : what + ": ") + std::strerror(err) + ")";
}

bool OutputFile::Commit() {
  if (done_) return error_.empty();
  // From here the destructor no longer unlinks, so each failure path below does it.
  done_ = true;
  if (!buffer_) {
    if (error_.empty()) Fail("", EBADF);
    return false;
  }
  stream_->flush();
  bool closed = buffer_->Close();
  if (!closed) Fail("", buffer_->error());
  else if (stream_->bad()) Fail("", EIO);
  if (!error_.empty()) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    return false;
  }
  if (!temp_.empty() && std::rename(temp_.c_str(), path_.c_str()) != 0) {
    // Saved because unlink may overwrite errno.
    int e = errno;
    ::unlink(temp_.c_str());
    Fail("renaming the finished file", e);
    return false;
  }
  return true;
}

bool WriteOutputFile(const std::filesystem::path& path, const std::string& contents, std::string* error) {
  OutputFile out(path);
  // Needs no check: after a failed open the stream discards this, and Commit() reports the
  // failure.
  out.stream().write(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (out.Commit()) return true;
  if (error) *error = out.error();
  return false;
}

bool CloseStdout(std::string* error) {
  errno = 0;
  // ferror catches a write that failed earlier, which a successful fflush would not show.
  bool bad = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  int e = errno;
  // Closing a standard output that was never open loses nothing; a failing close of an open one does.
  if (std::fclose(stdout) != 0 && !bad && errno != EBADF) {
    bad = true;
    e = errno;
  }
  if (bad && error) *error = std::string("cannot write standard output (") + std::strerror(e ? e : EIO) + ")";
  return !bad;
}

}  // namespace eng
