// What the game reads from the machine it runs on: the level data folder and the font.
#pragma once

#include <filesystem>
#include <string>

namespace app {

struct Resources {
  std::filesystem::path dataDir;  // empty when none was found; `dataProblem` then says why
  std::string dataProblem;
  std::string font;  // empty when none was found or none was wanted
  // Who named the font: "--font", "CUBEFALL_FONT_PATH", or "" when fontconfig found it. A font
  // a person named that is no font is bad input (exit 2), wherever it was named.
  std::string fontFrom;
};

// The one place that decides where data and font come from. Data: `dataGiven` (--data) if not
// empty, else the data shipped with the executable. Font, when `drawsText`: `fontGiven` (--font),
// else $CUBEFALL_FONT_PATH, else fontconfig's file for the look's typeface.
Resources FindResources(const std::filesystem::path& dataGiven, const std::string& fontGiven, bool drawsText);

// The font alone, as FindResources finds it; `from` gets who named it.
std::string FindFont(const std::string& given, std::string* from = nullptr);

}  // namespace app
