// Rendered text kept as textures, so that drawing the same words every frame costs one copy.
//
// Each entry is one string at one pixel size, rendered white (colour comes from the texture's
// colour modulation) with an optional blurred twin for the soft shadow. Entries not used for a
// while are dropped, so changing texts (a rising score) do not pile up.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

// The font file cannot be opened as a font.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    SDL_Texture* shadow = nullptr;  // made on first request
    int w = 0, h = 0;               // texture size in pixels
    int shadowPad = 0;              // the shadow texture is larger by this on every side
    float centre = 0;               // from the texture's top to the middle of a capital letter
    uint64_t lastUsed = 0;
    // The textures' opacity, a byte a pixel, when kept (see KeepCoverage); the colour is white.
    std::vector<uint8_t> cover, shadowCover;
  };

  // Throws FontError naming the file when the font cannot be opened.
  TextCache(SDL_Renderer* renderer, const std::string& fontPath);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The entry for a text at a pixel size (clamped to a sane range); null for empty text.
  Entry* Get(const std::string& text, int pixelSize, bool withShadow);
  // Width in pixels of a text at a pixel size, without rendering it.
  int Measure(const std::string& text, int pixelSize);
  // Call once per presented frame: ages the entries and drops old ones.
  void EndFrame();
  size_t size() const { return entries_.size(); }
  // Keeps each new text's opacity in memory too, for drawing without the renderer.
  void KeepCoverage() { keepCover_ = true; }

  static constexpr int kMinSize = 4, kMaxSize = 512;
  static constexpr uintmax_t kMaxFontFile = uintmax_t{64} << 20;

 private:
  TTF_Font* Font(int pixelSize);
  void Evict(uint64_t olderThan);

  SDL_Renderer* renderer_;
  std::string path_;
  std::string fontBytes_;  // read once through one descriptor: every size opens from memory
  struct OpenFont {
    TTF_Font* font;
    uint64_t lastUsed;
  };
  std::map<int, OpenFont> fonts_;  // by pixel size; the least used closed beyond kMaxFonts
  static constexpr size_t kMaxFonts = 24;
  std::map<int, float> capCentre_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t frame_ = 0;
  bool keepCover_ = false;
};

}  // namespace eng
