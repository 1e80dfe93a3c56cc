/*
 * Writes 16-bit mono PCM as WAV, whole or block by block, and reads 16-bit PCM files back.
 * WavBytes and WavStream share Header and PutSamples, so both give the same layout, and bytes are
 * split and joined by shifts, whatever the machine's byte order. A WavStream writes a header when
 * constructed, then blocks through Write, which counts them in bytes_; Finish comes last and
 * writes the header again from that count.
 */
#include "platform/wav.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/output_file.h"

namespace eng {

namespace {

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // The cast to uint8_t matters where char is signed: a byte above 127 would otherwise extend its
  // sign over the higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t Get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string Header(uint64_t bytes, int rate) {
  std::string h;
  h += "RIFF";
  // Counts all that follows the first 8 bytes: 100 samples are 200 bytes of data, so 236 here and
  // 244 for the file.
  Put32(h, static_cast<uint32_t>(36 + bytes));
  h += "WAVEfmt ";
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, 1);  // mono
  Put32(h, static_cast<uint32_t>(rate));
  // Bytes per second, two for each sample: a rate of 48000 gives 96000.
  Put32(h, static_cast<uint32_t>(rate) * 2);
  Put16(h, 2);
  Put16(h, 16);
  h += "data";
  Put32(h, static_cast<uint32_t>(bytes));
  return h;
}

void PutSamples(std::string& out, const int16_t* samples, size_t n) {
  size_t at = out.size();
  // Appends after what out already holds; WavBytes needs this to keep its header in front.
  out.resize(at + 2 * n);
  for (size_t i = 0; i < n; ++i) {
    uint16_t v = static_cast<uint16_t>(samples[i]);
    out[at + 2 * i] = static_cast<char>(v & 0xFF);
    out[at + 2 * i + 1] = static_cast<char>(v >> 8);
  }
}

}  // namespace

bool WavBytes(const std::vector<int16_t>& samples, int rate, std::string& out, std::string* error) {
  const uint64_t bytes = samples.size() * 2;
  // The limit keeps 36 + bytes within the header's 32-bit size field.
  if (bytes > WavStream::kMaxDataBytes) return Fail(error, "too long for a WAV file");
  out = Header(bytes, rate);
  PutSamples(out, samples.data(), samples.size());
  return true;
}

WavStream::WavStream(OutputFile& out, int rate, uint64_t maxDataBytes) : out_(out), max_(maxDataBytes) {
  // Sizes of "as long as it goes" until Finish knows them, for an output that cannot go back.
  std::string h = Header(0xFFFFFFFFull - 36, rate);
  // These 44 bytes also hold the place that Finish overwrites at offset 0.
  out_.stream().write(h.data(), static_cast<std::streamsize>(h.size()));
  rate_ = rate;
}

std::string WavStream::Write(const int16_t* samples, size_t n) {
  // A block is refused whole and before any of it is written.
  if (bytes_ + 2 * static_cast<uint64_t>(n) > max_)
    return "the sound would pass the " + std::to_string(max_) + " bytes a WAV file can hold";
  block_.clear();
  PutSamples(block_, samples, n);
  out_.stream().write(block_.data(), static_cast<std::streamsize>(block_.size()));
  bytes_ += block_.size();
  return out_.stream() ? "" : "cannot write the sound file";
}

bool WavStream::Finish(std::string* error) {
  std::string h = Header(bytes_, rate_);
  // ESPIPE means the output cannot seek, as with a pipe; the first header then stands and this is
  // no failure.
  if (!out_.WriteAt(0, h) && errno != ESPIPE) return Fail(error, std::string("cannot write its header (") + std::strerror(errno) + ")");
  return true;
}

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int rate, std::string* error) {
  std::string bytes;
  return WavBytes(samples, rate, bytes, error) && WriteOutputFile(path, bytes, error);
}

bool ReadWav(const std::filesystem::path& path, WavData& out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail(error, "cannot open " + path.string());
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
    return Fail(error, "not a RIFF WAVE file");
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= s.size()) {
    std::string id = s.substr(at, 4);
    // Held in 64 bits so that body + size cannot wrap where size_t has 32.
    uint64_t size = Get32(s, at + 4);
    size_t body = at + 8;
    // Checked before the body is read, so the reads below stay inside s.
    if (body + size > s.size()) return Fail(error, "chunk '" + id + "' runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return Fail(error, "format chunk too short");
      if (Get16(s, body) != 1) return Fail(error, "not PCM");
      out.channels = Get16(s, body + 2);
      out.rate = static_cast<int>(Get32(s, body + 4));
      out.bits = Get16(s, body + 14);
      if (out.bits != 16 || out.channels < 1) return Fail(error, "not 16-bit PCM");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(error, "data before the format chunk");
      const size_t frame = 2 * static_cast<size_t>(out.channels);
      // For stereo a frame is 4 bytes, so 400 bytes give 100 samples, the first of each pair; an
      // incomplete last frame is dropped.
      out.samples.resize(size / frame);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<int16_t>(Get16(s, body + i * frame));
      return true;
    }
    // Chunks start at even offsets, so a body of 5 bytes is followed by one of padding and 6 are
    // skipped.
    at = body + size + (size & 1);
  }
  return Fail(error, "no data chunk");
}

}  // namespace eng
