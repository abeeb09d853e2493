// libFuzzer target: the JPEG decoding of media pictures over arbitrary
// bytes. Decoding never crashes, leaks or hangs; a picture either decodes
// to exactly width x height RGB pixels or gives an error text and no
// pixels. The first byte picks the viewer's size, so the codec's reduced
// scales are exercised too.
//
// Run: fuzz/run 60 jpeg_decode_fuzz

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media_meta/jpeg_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fv;
  if (size == 0) return 0;
  static const int kFits[][2] = {{0, 0}, {1, 1}, {16, 12}, {160, 120}, {400, 300}, {7, 900}};
  const auto& fit = kFits[data[0] % 6];
  const DecodedPicture p = DecodeJpeg(data + 1, size - 1, fit[0], fit[1]);
  if (p.Ok()) {
    if (p.rgb.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3) std::abort();
    if (static_cast<std::int64_t>(p.width) * p.height > kMaxDecodedPixels) std::abort();
  } else {
    if (p.error.empty() || !p.rgb.empty()) std::abort();
  }
  return 0;
}
