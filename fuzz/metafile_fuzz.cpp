// libFuzzer target: converting arbitrary bytes as a WMF or EMF to SVG
// through the metafile libraries, as the helper program "ferrovan-metafile"
// does. A conversion either gives SVG text or a reason and no text. The
// first byte picks a metafile header to put in front, so that most inputs
// reach the records.
//
// The libraries themselves are not instrumented, and the program never
// runs them in its own process (see media_meta/metafile.h), so a crash
// found here is a library fault the helper's process absorbs; it is still
// worth a look at the input.
//
// Run: fuzz/run 60 metafile_fuzz

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "metafile/metafile_svg.h"

namespace {

std::string Header(std::uint8_t pick) {
  switch (pick % 3) {
    case 0: {  // placeable WMF header and a plain one
      static const unsigned char wmf[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05,
                                          0xA0, 0x05, 0, 0, 0, 0, 0x51, 0x5C, 1, 0, 9, 0, 0, 3, 0x28, 0,
                                          0, 0, 1, 0, 7, 0, 0, 0, 0, 0};
      return std::string(reinterpret_cast<const char*>(wmf), sizeof wmf);
    }
    case 1: {  // EMF header record of 88 bytes
      std::string h(88, '\0');
      h[0] = 1;
      h[4] = 88;
      h[8 + 8] = static_cast<char>(199);
      h[8 + 12] = 99;
      h[40] = ' ';
      h[41] = 'E';
      h[42] = 'M';
      h[43] = 'F';
      h[46] = 1;
      h[52] = 5;
      h[56] = 2;
      return h;
    }
    default:
      return {};  // the bytes as they are
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  const std::string bytes = Header(data[0]) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string svg;
  const fv::MetafileFailure f = fv::ConvertMetafileToSvg(bytes, &svg);
  if ((f == fv::MetafileFailure::None) == svg.empty()) std::abort();
  return 0;
}
