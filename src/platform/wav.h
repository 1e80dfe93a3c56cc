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

struct WavData {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::vector<int16_t> samples;  // of the first channel
};
// Reads a PCM WAV file of 16-bit samples. False (and why) when it is not one.
bool ReadWav(const std::filesystem::path& path, WavData& out, std::string* error = nullptr);

}  // namespace eng
