/*
 * Forwards to the library's parse and dump with fixed options.
 */
#include "platform/json.h"

namespace eng {

Json ParseJson(std::string_view text) { return Json::parse(text.begin(), text.end()); }

// The nullptr means no parser callback, and false turns exceptions off.
Json ParseJsonOrDiscarded(std::string_view text) { return Json::parse(text.begin(), text.end(), nullptr, false); }

std::string JsonText(const Json& j, int indent, bool replaceBadText) {
  return j.dump(indent, ' ', false, replaceBadText ? Json::error_handler_t::replace : Json::error_handler_t::strict);
}

}  // namespace eng
