// Files the program writes for a person (pictures, traces, reports, sounds): written whole or
// not at all. The bytes go to a temporary file beside the asked name, which takes that name only
// once every byte is written and the file closed, so a full disk or a crash never leaves a cut
// file that looks complete. A name that is not a regular file (/dev/stdout, a pipe, /dev/null)
// is written in place, since there is nothing to replace; its failures still count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace eng {

class OutputFile {
 public:
  // Opens the temporary file (or the device); ok() tells whether that worked.
  explicit OutputFile(std::filesystem::path path);
  ~OutputFile();  // without Commit(), the temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool ok() const;
  std::ostream& stream();
  // Flushes, closes and puts the file under its name. False when any write, the close or the
  // rename failed; the asked name then holds what it held before.
  bool Commit();
  // Writes `bytes` at `offset` of what is written so far (a header whose sizes are known only at
  // the end). False with errno set, such as ESPIPE for a pipe, which cannot go back.
  bool WriteAt(uint64_t offset, const std::string& bytes);
  // What failed, as "cannot write NAME (reason)".
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  class Buffer;
  void Fail(const std::string& what, int err);
  std::filesystem::path path_;
  std::filesystem::path temp_;  // empty when writing in place
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
  std::string error_;
  bool done_ = false;
};

// The whole of `contents` under `path`, as OutputFile writes it; false with `error` on failure.
bool WriteOutputFile(const std::filesystem::path& path, const std::string& contents, std::string* error = nullptr);

// Flushes and closes standard output; false with `error` when any of its bytes was lost (a full
// disk behind a redirection, a closed pipe).
bool CloseStdout(std::string* error = nullptr);

}  // namespace eng
