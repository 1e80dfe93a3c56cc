// Reading the level designer's JSON files with messages that name the file and the field.
//
//   DataReader r("data/level.json");          // throws DataError if missing or not JSON
//   float rate = r.Float(r.root(), "wavePeriod");
//   auto& list = r.Array(r.root(), "patterns", /*minSize=*/1);
//
// Every failure throws DataError("data/level.json: field 'wavePeriod': expected a number"),
// which the program prints before it stops.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/json.h"
#include "platform/math.h"
#include "scenes/data_error.h"

namespace game {

class DataReader {
 public:
  explicit DataReader(const std::filesystem::path& file) : file_(file.string()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file_ + ": cannot open the file");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
      root_ = eng::Json::parse(ss.str());
    } catch (const eng::Json::exception& e) {
      throw DataError(file_ + ": not valid JSON (" + e.what() + ")");
    }
    if (!root_.is_object()) throw DataError(file_ + ": expected a JSON object at the top");
  }

  const eng::Json& root() const { return root_; }
  const std::string& file() const { return file_; }

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw DataError(file_ + ": field '" + field + "': " + what);
  }
  const eng::Json& Field(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    std::string full = path.empty() ? name : path + "." + name;
    if (!obj.is_object() || !obj.contains(name)) Fail(full, "missing");
    return obj.at(name);
  }
  float Float(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    if (!v.is_number()) Fail(Join(path, name), "expected a number");
    return v.get<float>();
  }
  // A number at least `min` (and at most `max`).
  float FloatIn(const eng::Json& obj, const std::string& name, float min, float max, const std::string& path = "") const {
    float f = Float(obj, name, path);
    if (!(f >= min && f <= max))
      Fail(Join(path, name), "must be between " + Num(min) + " and " + Num(max) + ", is " + Num(f));
    return f;
  }
  int Int(const eng::Json& obj, const std::string& name, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    if (!v.is_number_integer()) Fail(Join(path, name), "expected a whole number");
    return v.get<int>();
  }
  int IntIn(const eng::Json& obj, const std::string& name, int min, int max, const std::string& path = "") const {
    int i = Int(obj, name, path);
    if (i < min || i > max)
      Fail(Join(path, name), "must be between " + std::to_string(min) + " and " + std::to_string(max) + ", is " + std::to_string(i));
    return i;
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
  const eng::Json& Array(const eng::Json& obj, const std::string& name, size_t minSize = 0, const std::string& path = "") const {
    const auto& v = Field(obj, name, path);
    if (!v.is_array()) Fail(Join(path, name), "expected a list");
    if (v.size() < minSize) Fail(Join(path, name), "needs at least " + std::to_string(minSize) + " entries");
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
  static std::string Num(float f) {
    std::ostringstream o;
    o << f;
    return o.str();
  }
  std::string file_;
  eng::Json root_;
};

}  // namespace game
