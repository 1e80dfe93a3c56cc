/*
 * Turns text into SDL textures through SDL_ttf and hands them out by text and size. A lookup miss
 * in Get opens the font at that size, or reuses it, draws white glyphs, uploads them and stores
 * the entry; a shadow is built only when first asked for. One frame counter stamps both fonts and
 * entries, and EndFrame advances it and evicts by age. Without that call per frame nothing ages,
 * and entries pile up until destruction.
 */
#include "platform/sdl/text_cache.h"

#include "platform/safe_file.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace eng {

namespace {
constexpr uint64_t kKeepFrames = 180;   // unused entries live about three seconds at 60 fps
constexpr size_t kMaxEntries = 4000;    // beyond this, anything not used this second goes

// The size comes first and digits never contain the separator, so two different pairs cannot share
// a key, whatever bytes the text holds.
std::string Key(const std::string& text, int size) { return std::to_string(size) + '\x1f' + text; }

// The alpha channel of an ARGB surface, row by row.
std::vector<uint8_t> Opacity(const SDL_Surface* s) {
  std::vector<uint8_t> out(static_cast<size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, in bytes, because a surface row may be longer than its w pixels;
    // the output is packed without that padding.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) out[static_cast<size_t>(y) * s->w + x] = static_cast<uint8_t>(row[x] >> 24);
  }
  return out;
}

// Box blur of the alpha channel, three passes (close to a Gaussian), on a white ARGB surface.
void BlurAlpha(SDL_Surface* s, int radius) {
  const int w = s->w, h = s->h;
  auto* px = static_cast<uint32_t*>(s->pixels);
  const int pitch = s->pitch / 4;
  std::vector<int> a(static_cast<size_t>(w * h)), tmp(a.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) a[static_cast<size_t>(y * w + x)] = static_cast<int>(px[y * pitch + x] >> 24);
  // Running-sum blur: each line costs the same whatever the radius. Pixels outside the line count
  // as 0 while the divisor stays the full span, so opacity fades towards the borders.
  auto pass = [&](std::vector<int>& src, std::vector<int>& dst, bool horizontal) {
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) -> int& {
        return horizontal ? src[static_cast<size_t>(l * w + i)] : src[static_cast<size_t>(i * w + l)];
      };
      auto out = [&](int i) -> int& {
        return horizontal ? dst[static_cast<size_t>(l * w + i)] : dst[static_cast<size_t>(i * w + l)];
      };
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? at(i) : 0;
      for (int i = 0; i < n; ++i) {
        out(i) = sum / span;
        // Slides the window one pixel on. With radius 2 at i = 3 it held 1 to 5; adding 6 and
        // dropping 1 gives 2 to 6 for i = 4.
        int add = i + radius + 1, sub = i - radius;
        sum += (add < n ? at(add) : 0) - (sub >= 0 ? at(sub) : 0);
      }
    }
  };
  // Each round goes across into tmp and back down into a, so the result always ends in a.
  for (int k = 0; k < 3; ++k) {
    pass(a, tmp, true);
    pass(tmp, a, false);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[y * pitch + x] = (static_cast<uint32_t>(std::min(255, a[static_cast<size_t>(y * w + x)])) << 24) | 0xFFFFFFu;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const std::string& fontPath) : renderer_(renderer), path_(fontPath) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  // A FIFO or a device in the font's place must not stop the start, so no name goes to SDL_ttf.
  if (FileRead r = ReadRegularFile(fontPath, kMaxFontFile, fontBytes_); !r.ok) throw FontError("cannot open font " + r.error);
  // Open one size now so that a bad path fails at once, not at the first text.
  if (!Font(32)) throw FontError("cannot open font " + fontPath + ": " + TTF_GetError());
}

TextCache::~TextCache() {
  // Destroys every texture, so the renderer must still exist when the cache goes.
  Evict(UINT64_MAX);
  for (auto& [size, f] : fonts_) TTF_CloseFont(f.font);
}

// Returns the open font for a size, or null if it cannot be opened. The pointer is good only until
// a later call, which may close that font to make room.
TTF_Font* TextCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  // Animated texts (a banner popping in) pass through many sizes; keep only the recent ones open.
  if (fonts_.size() >= kMaxFonts) {
    auto oldest = fonts_.begin();
    for (auto f = fonts_.begin(); f != fonts_.end(); ++f)
      if (f->second.lastUsed < oldest->second.lastUsed) oldest = f;
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  // The fonts read from fontBytes_ in place, so it must stay unchanged while any is open. The size
  // limit on the file keeps the cast to int in range.
  SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!f) return nullptr;
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  int minx, maxx, miny, maxy, adv;
  float cap = 0.73f * static_cast<float>(pixelSize);
  if (TTF_GlyphMetrics32(f, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0) cap = static_cast<float>(maxy);
  // Kept after the font is closed. An ascent of 30 and a capital height of 22 give 30 - 11 = 19
  // pixels below the texture's top.
  capCentre_[pixelSize] = static_cast<float>(TTF_FontAscent(f)) - cap * 0.5f;
  fonts_[pixelSize] = {f, frame_};
  return f;
}

int TextCache::Measure(const std::string& text, int pixelSize) {
  pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
  auto it = entries_.find(Key(text, pixelSize));
  // A hit does not refresh lastUsed, so measuring alone does not keep an entry alive.
  if (it != entries_.end()) return it->second.w;
  TTF_Font* f = Font(pixelSize);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// The returned pointer survives later insertions, since unordered_map does not move its elements,
// but not an EndFrame that evicts the entry. A failed render stores nothing, so the next call
// tries again.
TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, bool withShadow) {
  if (text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
  std::string key = Key(text, pixelSize);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    TTF_Font* f = Font(pixelSize);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    Entry e;
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.w = s->w;
    e.h = s->h;
    e.centre = capCentre_[pixelSize];
    if (keepCover_ && s->format->format == SDL_PIXELFORMAT_ARGB8888) e.cover = Opacity(s);
    SDL_FreeSurface(s);
    if (!e.texture) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    it = entries_.emplace(std::move(key), e).first;
  }
  Entry& e = it->second;
  e.lastUsed = frame_;
  if (withShadow && !e.shadow) {
    TTF_Font* f = Font(pixelSize);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (glyphs) {
      // Size 32 gives a margin of 2 and a blur radius of 1; size 512 gives 36 and 18.
      const int pad = std::max(1, pixelSize / 14);
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, glyphs->w + 2 * pad, glyphs->h + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        SDL_FillRect(s, nullptr, 0x00FFFFFFu);
        // Without blending the blit copies the glyphs' alpha as it is, instead of mixing it into
        // the transparent surface.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_Rect at{pad, pad, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, s, &at);
        SDL_LockSurface(s);
        BlurAlpha(s, std::max(1, pad / 2));
        if (keepCover_) e.shadowCover = Opacity(s);
        SDL_UnlockSurface(s);
        e.shadow = SDL_CreateTextureFromSurface(renderer_, s);
        if (e.shadow) SDL_SetTextureBlendMode(e.shadow, SDL_BLENDMODE_BLEND);
        e.shadowPad = pad;
        SDL_FreeSurface(s);
      }
      SDL_FreeSurface(glyphs);
    }
  }
  return &e;
}

void TextCache::Evict(uint64_t olderThan) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // UINT64_MAX means everything and is tested first, as adding it to lastUsed would wrap.
    if (olderThan == UINT64_MAX || it->second.lastUsed + olderThan < frame_) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      if (it->second.shadow) SDL_DestroyTexture(it->second.shadow);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::EndFrame() {
  ++frame_;
  // Over the limit the sweep runs every frame, yet entries used in the last 60 frames stay, so the
  // count can exceed it. Otherwise it runs every 60th frame: an entry last used at frame 100
  // survives the sweep at 240 and goes at 300.
  if (entries_.size() > kMaxEntries)
    Evict(60);
  else if (frame_ % 60 == 0)
    Evict(kKeepFrames);
}

}  // namespace eng
