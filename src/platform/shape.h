// Shape names as sprites and images hold them: the name the game sets, and the registry's id for
// it, found once when the name is set so that drawing a frame looks nothing up by name.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/draw_list.h"

namespace eng {

// The id of a shape name (the same id for the same name, for the whole run).
ShapeId InternShape(std::string_view name);

class ShapeName {
 public:
  ShapeName(const char* name) : ShapeName(std::string(name)) {}
  ShapeName(std::string name) : name_(std::move(name)), id_(InternShape(name_)) {}
  const std::string& str() const { return name_; }
  operator const std::string&() const { return name_; }
  ShapeId id() const { return id_; }
  bool empty() const { return name_.empty(); }
  friend bool operator==(const ShapeName& a, const ShapeName& b) { return a.id_ == b.id_; }
  friend bool operator==(const ShapeName& a, std::string_view b) { return a.name_ == b; }
  friend bool operator==(const ShapeName& a, const char* b) { return a.name_ == b; }
  friend bool operator==(const ShapeName& a, const std::string& b) { return a.name_ == b; }

 private:
  std::string name_;
  ShapeId id_;
};

std::ostream& operator<<(std::ostream& os, const ShapeName& s);

}  // namespace eng
