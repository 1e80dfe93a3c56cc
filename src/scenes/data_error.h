// Bad level data: the message names the file and the field; the program prints it and stops.
#pragma once

#include <stdexcept>

namespace game {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace game
