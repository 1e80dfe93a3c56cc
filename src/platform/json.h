// JSON through nlohmann/json: objects keep their insertion order.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {
using Json = nlohmann::ordered_json;

// Reading and writing JSON text go through these, made once in json.cpp: the parser and the
// writer are the library's largest templates, and every file calling parse() or dump() itself
// would compile and optimise a copy of its own.

// Throws Json::parse_error where the text is not JSON.
Json ParseJson(std::string_view text);
// A discarded value (is_discarded()) where the text is not JSON.
Json ParseJsonOrDiscarded(std::string_view text);
// Compact when indent < 0. Text that is not UTF-8 throws Json::type_error, or with
// replaceBadText is written with U+FFFD in its place.
std::string JsonText(const Json& j, int indent = -1, bool replaceBadText = false);

}  // namespace eng
