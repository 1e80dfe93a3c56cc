/*
 * Combines rows of 32-bit ARGB pixels with a target row, either adding light or laying the source
 * over it. The source is a row of texels with their own opacity, or a row of opacity bytes
 * coloured by one tint. AddRow, BlendRow, AddTinted and BlendTinted choose per call, by the shared
 * flag wide, between AVX2 code and narrow code: the wide loops take eight pixels at a time and
 * hand the rest to the narrow ones, which take four with SSE2 where it is built in and finish one
 * by one. BlendRowExact is scalar throughout.
 */
#include "platform/sdl/pixel_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// GCC and Clang let a single function be built for AVX2, so the wide rows can sit in a program
// built for older processors and be chosen at run time.
#define CUBEFALL_WIDE_ROWS 1
#endif

namespace eng::pixels {

namespace {
#if defined(__SSE2__)
// x / 255 rounded down in 16-bit lanes, exact for products of two bytes.
inline __m128i Div255(__m128i v) {
  // Adding 1 and v / 256 before the shift makes up for dividing by 256: 254 gives 255 >> 8 = 0,
  // 255 gives 256 >> 8 = 1, and the largest product, 65025, gives 65280 >> 8 = 255 without leaving
  // 16 bits.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}
// Four bytes of opacity, each in the four 16-bit lanes of its pixel: pixels 0-1 in lo, 2-3 in hi.
inline void CoverLanes(const uint8_t* p, __m128i& lo, __m128i& hi) {
  int32_t four;
  std::memcpy(&four, p, 4);
  const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128());  // c0 c1 c2 c3 in 16 bits
  const __m128i pairs = _mm_unpacklo_epi16(c, c);                                       // c0 c0 c1 c1 c2 c2 c3 c3
  lo = _mm_unpacklo_epi32(pairs, pairs);
  hi = _mm_unpackhi_epi32(pairs, pairs);
}
#endif

// Light of a white sprite: the tint's colour times its opacity and the texel's, added as AddRow.
void AddTintedNarrow(const uint8_t* src, uint32_t* dst, int n, bool alpha, SDL_Color t) {
  // The tint's colour times its opacity, once a copy.
  const uint32_t kr = t.r * t.a / 255, kg = t.g * t.a / 255, kb = t.b * t.a / 255;
  int i = 0;
#if defined(__SSE2__)
  // Lanes run blue, green, red, alpha, the byte order of an ARGB word in little-endian memory; the
  // 0 adds nothing to the target's alpha.
  const __m128i k = _mm_setr_epi16(static_cast<short>(kb), static_cast<short>(kg), static_cast<short>(kr), 0,
                                   static_cast<short>(kb), static_cast<short>(kg), static_cast<short>(kr), 0);
  for (; i + 4 <= n; i += 4) {
    __m128i lo, hi;
    CoverLanes(src + i, lo, hi);
    lo = Div255(_mm_mullo_epi16(lo, k));
    hi = Div255(_mm_mullo_epi16(hi, k));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i out = _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
    if (!alpha) out = _mm_and_si128(out, _mm_set1_epi32(0x00FFFFFF));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  const uint32_t keepAlpha = alpha ? 0xFF000000u : 0u;
  for (; i < n; ++i) {
    const uint32_t a = src[i], d = dst[i];
    if (a == 0) continue;
    // With tint red 200 and opacity 128, kr is 100; cover 128 adds 100 * 128 / 255 = 50, so a
    // target of 180 becomes 230 and one of 230 stops at 255.
    auto ch = [&](uint32_t light, int shift) { return std::min(light * a / 255 + ((d >> shift) & 0xFF), 255u) << shift; };
    dst[i] = (d & keepAlpha) | ch(kr, 16) | ch(kg, 8) | ch(kb, 0);
  }
}

// A white sprite over, in the tint's colour: as BlendRow with texel (tint, a * tint.a / 255).
void BlendTintedNarrow(const uint8_t* src, uint32_t* dst, int n, SDL_Color t) {
  // Alpha counts as 255 here because the tint's opacity is already part of a; putting t.a in as
  // well would apply it twice.
  const uint32_t colour = 0xFF000000u | (uint32_t(t.r) << 16) | (uint32_t(t.g) << 8) | t.b;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), ta = _mm_set1_epi16(t.a);
  const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
  auto mix = [&](__m128i cover, __m128i d) {  // two pixels in 16-bit lanes
    // All four lanes of a pixel hold the same a, so the compares below pick whole pixels.
    const __m128i a = Div255(_mm_mullo_epi16(cover, ta));
    const __m128i out = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(c, a), 8),
                                      _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
    // Opaque replaces, clear leaves the target.
    const __m128i opaque = _mm_cmpeq_epi16(a, full), clear = _mm_cmpeq_epi16(a, zero);
    // Without these two picks the shift by 8 would lose a step: 255 at full opacity would come out
    // as 255 * 255 >> 8 = 254, and a clear texel would darken a target of 255 to 254.
    return _mm_or_si128(_mm_andnot_si128(_mm_or_si128(opaque, clear), out),
                        _mm_or_si128(_mm_and_si128(opaque, c), _mm_and_si128(clear, d)));
  };
  for (; i + 4 <= n; i += 4) {
    __m128i lo, hi;
    CoverLanes(src + i, lo, hi);
    const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_packus_epi16(mix(lo, _mm_unpacklo_epi8(d4, zero)), mix(hi, _mm_unpackhi_epi8(d4, zero))));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t a = src[i] * uint32_t(t.a) / 255;
    if (a == 0) continue;
    if (a == 255) {
      dst[i] = colour;
      continue;
    }
    // Colour 200 over 240 at a = 64: 200 * 64 >> 8 = 50 and 240 * 191 >> 8 = 179, together 229.
    const uint32_t d = dst[i];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= ((((colour >> shift) & 0xFF) * a >> 8) + (((d >> shift) & 0xFF) * (255 - a) >> 8)) << shift;
    dst[i] = out;
  }
}

}  // namespace

// Divides by 255 where BlendRow shifts by 8, so white over white stays 255 at any opacity, while
// BlendRow gives 253 at opacity 128.
void BlendRowExact(const uint32_t* src, uint32_t* dst, int n, bool alpha) {
  for (int i = 0; i < n; ++i) {
    const uint32_t s = src[i], sa = s >> 24;
    // Without alpha a clear texel still goes through: its colour sum returns the target unchanged,
    // but the top byte is written as 0.
    if (sa == 0 && alpha) continue;
    uint32_t sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
    if (sa < 255) sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
    // Texel red 200 at sa = 128 is 100 by now; keep is 127, so a target red of 100 leaves 49 and
    // the result is 149.
    const uint32_t t = dst[i], keep = 255 - sa;
    const uint32_t outA = alpha ? sa + keep * (t >> 24) / 255 : 0;
    dst[i] = (outA << 24) | ((sr + keep * ((t >> 16) & 0xFF) / 255) << 16) | ((sg + keep * ((t >> 8) & 0xFF) / 255) << 8) |
             (sb + keep * (t & 0xFF) / 255);
  }
}

namespace {

void AddRowNarrow(const uint32_t* src, uint32_t* dst, int n, bool alpha) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  const __m128i noAlpha = _mm_set1_epi32(0x00FFFFFF);
  auto light = [&](__m128i px) {  // two texels in 16-bit lanes, times their own opacity
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
    const __m128i m = _mm_mullo_epi16(px, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i add = _mm_packus_epi16(light(_mm_unpacklo_epi8(s4, zero)), light(_mm_unpackhi_epi8(s4, zero)));
    // The alpha lane now holds a * a / 255, which must not be added to the target's alpha.
    add = _mm_and_si128(add, noAlpha);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i out = _mm_adds_epu8(d, add);
    if (!alpha) out = _mm_and_si128(out, noAlpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  const uint32_t keepAlpha = alpha ? 0xFF000000u : 0u;
  for (; i < n; ++i) {
    const uint32_t s = src[i], a = s >> 24, d = dst[i];
    // Only a target with alpha can skip a clear texel; otherwise the pixel is written to clear its
    // top byte, as the four-pixel loop does.
    if (a == 0 && alpha) continue;
    auto ch = [&](int shift) {
      const uint32_t c = ((s >> shift) & 0xFF) * a / 255 + ((d >> shift) & 0xFF);
      return std::min(c, 255u) << shift;
    };
    dst[i] = (d & keepAlpha) | ch(16) | ch(8) | ch(0);
  }
}

void BlendRowNarrow(const uint32_t* src, uint32_t* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto mix = [&](__m128i s, __m128i d) {  // two pixels in 16-bit lanes
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // The 64-bit shift leaves a 255 in the alpha lane of each pixel, so the OR turns the texel's
    // alpha into 255 before it is weighted; otherwise a would be multiplied by itself and the
    // result's alpha would come out too low.
    const __m128i top = _mm_srli_epi16(_mm_mullo_epi16(_mm_or_si128(s, _mm_slli_epi64(full, 48)), a), 8);
    return _mm_add_epi16(top, _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i out = _mm_packus_epi16(mix(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(d4, zero)),
                                   mix(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(d4, zero)));
    const __m128i a = _mm_and_si128(s4, alphaBits);
    // These compares cover whole 32-bit pixels, as a holds only the alpha bits; opaque texels are
    // copied and clear ones keep the target, which avoids the loss of the shift.
    const __m128i opaque = _mm_cmpeq_epi32(a, alphaBits), clear = _mm_cmpeq_epi32(a, zero);
    out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(opaque, clear), out),
                       _mm_or_si128(_mm_and_si128(opaque, s4), _mm_and_si128(clear, d4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  for (; i < n; ++i) {
    const uint32_t s = src[i], a = s >> 24;
    if (a == 0) continue;
    if (a == 255) {
      dst[i] = s;
      continue;
    }
    // At a = 128 over an opaque target the alpha comes to 127 + 126 = 253, so a blended target
    // drifts a little below opaque.
    const uint32_t d = dst[i], s1 = s | 0xFF000000u;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= ((((s1 >> shift) & 0xFF) * a >> 8) + (((d >> shift) & 0xFF) * (255 - a) >> 8)) << shift;
    dst[i] = out;
  }
}

#if defined(CUBEFALL_WIDE_ROWS)
// Code under this attribute may hold AVX2 instructions and must run only when wide is true; a
// processor without them would stop the program.
#define WIDE __attribute__((target("avx2")))

// x / 255 rounded down in 16-bit lanes, exact for any 16-bit x.
WIDE inline __m256i Div255Wide(__m256i v) {
  // 0x8081 is 2^23 / 255 rounded up; the high half of the product drops 16 bits and the shift 7
  // more. So 254 gives 0, 255 gives 1 and 65535 gives 257.
  return _mm256_srli_epi16(_mm256_mulhi_epu16(v, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}
// Eight bytes of opacity, each in the four 16-bit lanes of its pixel: pixels 0-3 in lo, 4-7 in hi.
WIDE inline void CoverLanesWide(const uint8_t* p, __m256i& lo, __m256i& hi) {
  // Reads exactly eight bytes, so a full group of eight pixels never reads past the cover row.
  const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  lo = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(c, _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3)));
  hi = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(c, _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7)));
}
// Pixels 0-3 and 4-7 in 16-bit lanes back to eight pixels in order (the pack works per half).
WIDE inline __m256i PackWide(__m256i lo, __m256i hi) {
  // The pack yields pixels 0-1, 4-5, 2-3, 6-7; 0xD8 swaps the middle two pairs.
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}
WIDE inline __m256i Load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
WIDE inline void Store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
WIDE inline __m256i Lanes(__m256i px, int half) {
  return _mm256_cvtepu8_epi16(half ? _mm256_extracti128_si256(px, 1) : _mm256_castsi256_si128(px));
}

WIDE void AddTintedWide(const uint8_t* src, uint32_t* dst, int n, bool alpha, SDL_Color t) {
  const short kr = static_cast<short>(t.r * t.a / 255), kg = static_cast<short>(t.g * t.a / 255),
              kb = static_cast<short>(t.b * t.a / 255);
  const __m256i k = _mm256_setr_epi16(kb, kg, kr, 0, kb, kg, kr, 0, kb, kg, kr, 0, kb, kg, kr, 0);
  const __m256i keep = _mm256_set1_epi32(alpha ? -1 : 0x00FFFFFF);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i lo, hi;
    CoverLanesWide(src + i, lo, hi);
    const __m256i light = PackWide(Div255Wide(_mm256_mullo_epi16(lo, k)), Div255Wide(_mm256_mullo_epi16(hi, k)));
    Store8(dst + i, _mm256_and_si256(_mm256_adds_epu8(Load8(dst + i), light), keep));
  }
  _mm256_zeroupper();  // before narrow code, which would otherwise wait on the wide registers
  // The tail gets the tint itself, not k, since the narrow code multiplies in the opacity on its
  // own. With n = 21, sixteen pixels are done here and five there.
  if (i < n) AddTintedNarrow(src + i, dst + i, n - i, alpha, t);
}

// Four pixels in 16-bit lanes: the colour c at the cover's opacity times ta over d.
WIDE inline __m256i MixTinted(__m256i cover, __m256i d, __m256i c, __m256i ta, __m256i zero, __m256i full) {
  const __m256i a = Div255Wide(_mm256_mullo_epi16(cover, ta));
  const __m256i out = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(c, a), 8),
                                       _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)), 8));
  // Opaque replaces, clear leaves the target.
  return _mm256_blendv_epi8(_mm256_blendv_epi8(out, c, _mm256_cmpeq_epi16(a, full)), d, _mm256_cmpeq_epi16(a, zero));
}

WIDE void BlendTintedWide(const uint8_t* src, uint32_t* dst, int n, SDL_Color t) {
  const uint32_t colour = 0xFF000000u | (uint32_t(t.r) << 16) | (uint32_t(t.g) << 8) | t.b;
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255), ta = _mm256_set1_epi16(t.a);
  const __m256i c = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(colour)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i lo, hi;
    CoverLanesWide(src + i, lo, hi);
    const __m256i d = Load8(dst + i);
    Store8(dst + i, PackWide(MixTinted(lo, Lanes(d, 0), c, ta, zero, full), MixTinted(hi, Lanes(d, 1), c, ta, zero, full)));
  }
  _mm256_zeroupper();  // before narrow code, which would otherwise wait on the wide registers
  if (i < n) BlendTintedNarrow(src + i, dst + i, n - i, t);
}

// Four texels in 16-bit lanes, times their own opacity.
WIDE inline __m256i OwnLight(__m256i px) {
  // The alpha lane comes out as alpha squared over 255, so the caller has to mask it before
  // adding.
  return Div255Wide(_mm256_mullo_epi16(px, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px, 0xFF), 0xFF)));
}

WIDE void AddRowWide(const uint32_t* src, uint32_t* dst, int n, bool alpha) {
  const __m256i noAlpha = _mm256_set1_epi32(0x00FFFFFF), keep = _mm256_set1_epi32(alpha ? -1 : 0x00FFFFFF);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = Load8(src + i);
    const __m256i add = _mm256_and_si256(PackWide(OwnLight(Lanes(s, 0)), OwnLight(Lanes(s, 1))), noAlpha);
    Store8(dst + i, _mm256_and_si256(_mm256_adds_epu8(Load8(dst + i), add), keep));
  }
  _mm256_zeroupper();  // before narrow code, which would otherwise wait on the wide registers
  if (i < n) AddRowNarrow(src + i, dst + i, n - i, alpha);
}

// Four texels over four target pixels in 16-bit lanes, the texel's alpha counting as 255.
WIDE inline __m256i MixOver(__m256i s, __m256i d, __m256i alphaLane, __m256i full) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i top = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_or_si256(s, alphaLane), a), 8);
  return _mm256_add_epi16(top, _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)), 8));
}

WIDE void BlendRowWide(const uint32_t* src, uint32_t* dst, int n) {
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i alphaLane = _mm256_set1_epi64x(static_cast<long long>(0x00FF000000000000ull));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = Load8(src + i), d = Load8(dst + i);
    __m256i out = PackWide(MixOver(Lanes(s, 0), Lanes(d, 0), alphaLane, full), MixOver(Lanes(s, 1), Lanes(d, 1), alphaLane, full));
    const __m256i a = _mm256_and_si256(s, alphaBits);
    out = _mm256_blendv_epi8(out, s, _mm256_cmpeq_epi32(a, alphaBits));
    out = _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(a, zero));
    Store8(dst + i, out);
  }
  _mm256_zeroupper();  // before narrow code, which would otherwise wait on the wide registers
  if (i < n) BlendRowNarrow(src + i, dst + i, n - i);
}
#undef WIDE

// Zero until this initialiser runs, so a row drawn during earlier static initialisation takes the
// narrow path.
bool wide = __builtin_cpu_supports("avx2");
#else
bool wide = false;
#endif

}  // namespace

bool Wide() { return wide; }
void SetWide(bool on) {
#if defined(CUBEFALL_WIDE_ROWS)
  // Asking for wide rows on a processor without AVX2 leaves them off. The flag is a plain bool
  // read at every call, so change it only while no other thread is drawing rows.
  wide = on && __builtin_cpu_supports("avx2");
#else
  (void)on;
#endif
}

#if defined(CUBEFALL_WIDE_ROWS)
// Pastes the suffix to the name, so each function picked this way needs a Wide and a Narrow form
// with the same arguments.
#define PICK(name, ...) (wide ? name##Wide(__VA_ARGS__) : name##Narrow(__VA_ARGS__))
#else
#define PICK(name, ...) name##Narrow(__VA_ARGS__)
#endif
void AddRow(const uint32_t* src, uint32_t* dst, int n, bool alpha) { PICK(AddRow, src, dst, n, alpha); }
void BlendRow(const uint32_t* src, uint32_t* dst, int n) { PICK(BlendRow, src, dst, n); }
void AddTinted(const uint8_t* cover, uint32_t* dst, int n, bool alpha, SDL_Color tint) {
  PICK(AddTinted, cover, dst, n, alpha, tint);
}
void BlendTinted(const uint8_t* cover, uint32_t* dst, int n, SDL_Color tint) { PICK(BlendTinted, cover, dst, n, tint); }
#undef PICK

}  // namespace eng::pixels
