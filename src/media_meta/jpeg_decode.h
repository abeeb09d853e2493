#pragma once
// JPEG pictures decoded with libjpeg into RGB pixels, scaled down by the
// codec itself (1/2, 1/4, 1/8) when the picture is shown smaller.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fv {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top down
  std::string error;              // the codec's text when decoding failed
  bool Ok() const { return error.empty() && width > 0 && height > 0; }
};

// Pictures larger than this many pixels (after scaling) are refused.
constexpr std::int64_t kMaxDecodedPixels = 64LL * 1024 * 1024;

// The largest denominator of 1, 2, 4, 8 that keeps a w x h picture at least
// as large as fit_w x fit_h in both directions; 1 when fit is 0 or larger.
int JpegScaleDenominator(int w, int h, int fit_w, int fit_h);

// Decodes a JPEG held in memory; fit_w, fit_h > 0 let the codec decode at a
// reduced scale that still covers that size.
DecodedPicture DecodeJpeg(const std::uint8_t* data, std::size_t size, int fit_w = 0, int fit_h = 0);

}  // namespace fv
