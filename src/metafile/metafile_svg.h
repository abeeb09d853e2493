#pragma once
// The conversion of metafile bytes to SVG text through the metafile
// libraries, in the calling process. Only the helper program
// "ferrovan-metafile" (and the fuzz target) call it: the libraries may end
// the process on a damaged file, so the program itself never does.

#include <string>
#include <string_view>

#include "media_meta/metafile.h"

namespace fv {

// SVG text (UTF-8) into *svg, or the reason it could not be made.
MetafileFailure ConvertMetafileToSvg(std::string_view bytes, std::string* svg);

}  // namespace fv
