// Reading the level designer's JSON files with messages that name the file and the field.
//
//   DataReader r("data/level.json");          // throws DataError if missing or not JSON
//   float rate = r.FloatIn(r.root(), "wavePeriod", 0.05f, 600.f);
//   auto& list = r.Array(r.root(), "patterns", /*minSize=*/1);  // at most 10000 unless told
//
// Every failure throws DataError("data/level.json: field 'wavePeriod': must be between 0.05 and
// 600, is 1e+300"), which the program prints before it stops. Every number has a range, chosen
// so that no value the reader lets through can break the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/json.h"
#include "platform/math.h"
#include "platform/safe_file.h"
#include "scenes/data_error.h"

namespace game {

class DataReader {
 public:
  // Data files are small; a bigger one is a mistake (or a device such as /dev/zero).
  static constexpr size_t kMaxFileSize = size_t{1} << 20;

  explicit DataReader(const std::filesystem::path& file) : file_(file.string()) {
    std::string text = ReadBounded(file);
    try {
      root_ = eng::ParseJson(text);
    } catch (const eng::Json::parse_error& e) {
      // The position only: the parser's own message quotes the bytes it read, and the file may
      // not be level data at all.
      throw DataError(file_ + ": not valid JSON (" + Position(text, e.byte) + ")");
    } catch (const eng::Json::exception&) {
      throw DataError(file_ + ": not valid JSON");
    }
    if (!root_.is_object()) throw DataError(file_ + ": expected a JSON object at the top");
  }

  // A document put together in memory (a file with changes laid over it): `context` says which
  // changes, and goes into every message after the file's name.
  DataReader(std::string file, eng::Json root, std::string context)
      : file_(std::move(file)), context_(std::move(context)), root_(std::move(root)) {}

  const eng::Json& root() const { return root_; }
  const std::string& file() const { return file_; }

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw DataError(file_ + ": " + (context_.empty() ? "" : context_ + ": ") + "field '" + field + "': " + what);
  }
  const eng::Json& Field(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    std::string full = path.empty() ? name : path + "." + name;
    if (!obj.is_object() || !obj.contains(name)) Fail(full, "missing");
    return obj.at(name);
  }
  // A number from `min` to `max`, checked before it is narrowed to float (1e300 is refused, not
  // read as infinity).
  float FloatIn(const eng::Json& obj, const std::string& name, float min, float max, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    return CheckFloat(v, Join(path, name), min, max);
  }
  float CheckFloat(const eng::Json& v, const std::string& field, float min, float max) const {
    if (!v.is_number()) Fail(field, "expected a number");
    double d = v.get<double>();
    // Compared as the float it becomes: the decimal 0.05 lies just below the float 0.05f, and a
    // documented end must be a value like any other.
    bool inRange = std::isfinite(d) && std::fabs(d) <= 3.4e38 && static_cast<float>(d) >= min && static_cast<float>(d) <= max;
    if (!inRange) Fail(field, "must be between " + Num(min) + " and " + Num(max) + ", is " + eng::JsonText(v));
    return static_cast<float>(d);
  }
  // A whole number from `min` to `max`, checked on its full value before it is narrowed to int.
  int IntIn(const eng::Json& obj, const std::string& name, int min, int max, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    std::string full = Join(path, name);
    if (!v.is_number_integer()) Fail(full, "expected a whole number");
    bool inRange;
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      inRange = max >= 0 && u <= static_cast<uint64_t>(max) && (min <= 0 || u >= static_cast<uint64_t>(min));
    } else {
      int64_t i = v.get<int64_t>();
      inRange = i >= min && i <= max;
    }
    if (!inRange)
      Fail(full, "must be between " + std::to_string(min) + " and " + std::to_string(max) + ", is " + eng::JsonText(v));
    return static_cast<int>(v.get<int64_t>());
  }
  std::string String(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    if (!v.is_string()) Fail(Join(path, name), "expected text");
    return v.get<std::string>();
  }
  bool Bool(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    if (!v.is_boolean()) Fail(Join(path, name), "expected true or false");
    return v.get<bool>();
  }
  const eng::Json& Array(const eng::Json& obj, const std::string& name, size_t minSize = 0, const std::string& path = "",
                         size_t maxSize = 10000) const {
    const auto& v = Field(obj, name, path);
    if (!v.is_array()) Fail(Join(path, name), "expected a list");
    if (v.size() < minSize || v.size() > maxSize)
      Fail(Join(path, name), "needs " + std::to_string(minSize) + " to " + std::to_string(maxSize) + " entries, has " +
                                 std::to_string(v.size()));
    return v;
  }
  const eng::Json& Object(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    if (!v.is_object()) Fail(Join(path, name), "expected an object");
    return v;
  }
  // "#RRGGBB" or "#RRGGBBAA".
  eng::Color Color(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    std::string s = String(obj, name, path);
    auto bad = [&] { Fail(Join(path, name), "expected a colour like \"#36D1DC\""); };
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') bad();
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) bad();
    unsigned long v = std::stoul(s.substr(1), nullptr, 16);
    if (s.size() == 7) return eng::Color::Hex(static_cast<uint32_t>(v));
    return eng::Color::Hex(static_cast<uint32_t>(v >> 8), static_cast<float>(v & 0xff) / 255.f);
  }
  static std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

 private:
  // "line L, column C" of byte `byte` (1-based, as the parser counts).
  static std::string Position(const std::string& text, size_t byte) {
    size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n')
        ++line, column = 1;
      else
        ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }
  static std::string Num(float f) {
    std::ostringstream o;
    o << f;
    return o.str();
  }
  // Only a regular file is read, and only up to the size limit, through one descriptor.
  std::string ReadBounded(const std::filesystem::path& file) const {
    std::string text;
    eng::FileRead r = eng::ReadRegularFile(file, kMaxFileSize, text);
    if (!r.ok) throw DataError(r.error);
    return text;
  }
  std::string file_;
  std::string context_;
  eng::Json root_;
};

}  // namespace game
