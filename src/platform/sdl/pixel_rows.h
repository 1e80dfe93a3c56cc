// Rows of sprite pixels laid into a 32-bit surface (ARGB or RGB in memory order b, g, r, a) by
// the formulas of SDL's software renderer, so that what the executor draws straight into the
// surface is byte for byte what SDL would have drawn. Where the processor has AVX2 the rows go
// eight pixels at a time; the results are the same bytes either way.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace eng::pixels {

// As SDL adds a texture: each channel times the texel's opacity / 255, rounded down, added to the
// target and held at 255; the target's own alpha stays (none without an alpha channel).
void AddRow(const uint32_t* src, uint32_t* dst, int n, bool alpha);
// As SDL blends a texture over: an opaque texel replaces, a clear one leaves the target, any other
// gives (texel * a >> 8) + (target * (255 - a) >> 8) per channel, the texel's alpha counting as 255.
void BlendRow(const uint32_t* src, uint32_t* dst, int n);
// The same for a white sprite (its opacity a byte a pixel) in the tint's colour, its opacity
// times the tint's.
void AddTinted(const uint8_t* cover, uint32_t* dst, int n, bool alpha, SDL_Color tint);
void BlendTinted(const uint8_t* cover, uint32_t* dst, int n, SDL_Color tint);
// As SDL blends a stretched texture (its generic copy): the texel's colour times its opacity,
// over the target times the rest, each with exact division.
void BlendRowExact(const uint32_t* src, uint32_t* dst, int n, bool alpha);

// Whether the eight-pixel forms are in use (the processor has them and they are not switched
// off); a test switches them off to check the narrow forms against them.
bool Wide();
void SetWide(bool on);

}  // namespace eng::pixels
