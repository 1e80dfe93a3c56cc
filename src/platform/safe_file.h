// Opening the files the program reads or appends to, so that no file can stop it.
//
// Each file is opened once and checked on the descriptor it was opened with: a name checked
// first and opened again later could meanwhile have become a FIFO (which blocks an open for ever)
// or a device (which never ends). Opens never wait (O_NONBLOCK), and only a regular file within
// its size limit is taken.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

struct FileRead {
  bool ok = false;
  bool missing = false;  // there was no such file (a first run for some callers)
  std::string error;     // what went wrong, naming the path; never bytes of the file
};

// Reads all of `path` into `out`. With `followLinks` false, a symlink at `path` is refused.
FileRead ReadRegularFile(const std::filesystem::path& path, uintmax_t limit, std::string& out, bool followLinks = true);

// Opens `path` for appending (created with `mode` if missing), never through a symlink and never
// on anything but a regular file. Returns the descriptor, or -1 with `error` set. `size` gets
// the file's size.
int OpenForAppend(const std::filesystem::path& path, std::string& error, uintmax_t* size = nullptr, unsigned mode = 0600);

// Writes all of `data`, retrying on EINTR and short writes; false with errno set on failure.
bool WriteAll(int fd, const char* data, size_t size);

}  // namespace eng
