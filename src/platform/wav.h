// WAV files of 16-bit mono PCM: written by the recorder, read back by tools and tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

// The samples as a canonical 44-byte-header WAV file. False (and why) when they do not fit one.
bool WavBytes(const std::vector<int16_t>& samples, int rate, std::string& out, std::string* error = nullptr);
// Writes the samples as a canonical 44-byte-header WAV file. False (and why) on failure.
bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int rate,
              std::string* error = nullptr);

class OutputFile;

// A WAV file written as the sound comes, so a long recording never sits in memory: the header
// first (its sizes patched at the end where the file allows it), then each block of samples,
// refused once the file would pass what a WAV file can hold.
class WavStream {
 public:
  static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
  explicit WavStream(OutputFile& out, int rate, uint64_t maxDataBytes = kMaxDataBytes);
  // "" or why the samples were not written (the file is then complete up to the last block taken).
  std::string Write(const int16_t* samples, size_t n);
  // Puts the final sizes in the header. False (and why) on failure.
  bool Finish(std::string* error = nullptr);
  uint64_t samples() const { return bytes_ / 2; }

 private:
  OutputFile& out_;
  uint64_t max_;
  uint64_t bytes_ = 0;
  int rate_ = 0;
  std::string block_;
};

struct WavData {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<int16_t> samples;  // of the first channel
};
// Reads a PCM WAV file of 16-bit samples. False (and why) when it is not one.
bool ReadWav(const std::filesystem::path& path, WavData& out, std::string* error = nullptr);

}  // namespace eng
