// Kept apart from the rest of the metafile support so that the helper
// program builds without the core.
#include "media_meta/metafile.h"

namespace fv {

namespace {

unsigned U16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t U32(std::string_view b, std::size_t at) { return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16; }

}  // namespace

MetafileKind MetafileKindOf(std::string_view b) {
  // EMF: the header record (type 1) with " EMF" at offset 40.
  if (b.size() >= 88 && U32(b, 0) == 1 && U32(b, 40) == 0x464D4520u) return MetafileKind::Emf;
  // WMF: the placeable header's key, or a plain header (memory or disk
  // metafile, nine words, version 1 or 3).
  if (b.size() >= 22 && U32(b, 0) == 0x9AC6CDD7u) return MetafileKind::Wmf;
  if (b.size() >= 18 && (U16(b, 0) == 1 || U16(b, 0) == 2) && U16(b, 2) == 9 &&
      (U16(b, 4) == 0x0100 || U16(b, 4) == 0x0300))
    return MetafileKind::Wmf;
  return MetafileKind::None;
}

}  // namespace fv
