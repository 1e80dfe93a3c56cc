/*
 * Finds the level data folder and the font, recording failures in the result instead of throwing
 * for missing data. That lets a caller look up both first and decide later which absence matters.
 */
#include "app/paths.h"

#include <cstdlib>

#include "scenes/data_dir.h"
#include "scenes/data_error.h"
#include "scenes/look.h"

#ifdef CUBEFALL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace app {

namespace {
std::string FontconfigMatch(const char* pattern) {
  std::string file;
#ifdef CUBEFALL_HAVE_FONTCONFIG
  // A configuration of our own, freed when done: the global one lives until exit and counts as
  // leaked memory under the sanitizers.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return file;
  if (FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
    // Fontconfig expects both substitutions before a match. FcFontMatch then gives the closest
    // font installed, which may be another typeface than the one asked for.
    FcConfigSubstitute(config, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    if (FcPattern* got = FcFontMatch(config, want, &result)) {
      FcChar8* path = nullptr;
      // The path belongs to `got`, so it is copied into `file` before the pattern is destroyed.
      if (FcPatternGetString(got, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<const char*>(path);
      FcPatternDestroy(got);
    }
    FcPatternDestroy(want);
  }
  FcConfigDestroy(config);
#else
  (void)pattern;
#endif
  return file;
}
}  // namespace

std::string FindFont(const std::string& given, std::string* from) {
  std::string none;
  if (!from) from = &none;
  if (!given.empty()) {
    *from = "--font";
    return given;
  }
  if (const char* f = std::getenv("CUBEFALL_FONT_PATH"); f && *f) {
    *from = "CUBEFALL_FONT_PATH";
    return f;
  }
  // Clears any name left in the caller's string. It stays empty when nothing is found, so test the
  // returned path instead.
  from->clear();
  return FontconfigMatch(game::look::FontPattern);
}

Resources FindResources(const std::filesystem::path& dataGiven, const std::string& fontGiven, bool drawsText) {
  Resources r;
  try {
    r.dataDir = game::FindDataDir(dataGiven);
  } catch (const game::DataError& e) {
    r.dataProblem = e.what();
  }
  if (drawsText) r.font = FindFont(fontGiven, &r.fontFrom);
  return r;
}

}  // namespace app
