// A draw list saved as a PNG that keeps its transparency (icons, unlike screenshots, are not
// opaque pictures of the screen).
#pragma once

#include <string>

#include "platform/draw_list.h"

namespace eng {

// Draws the list at its own size on a clear background and writes it; false with *error set.
bool SaveClearPng(const DrawList& list, const std::string& fontPath, const std::string& path, std::string* error);

}  // namespace eng
