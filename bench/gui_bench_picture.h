#pragma once
// The picture page's part of the window benchmark (gui_bench_picture.cpp).

#include <string>

namespace fv::bench {

// Decoding a 12-megapixel JPEG for the picture page against djpeg of the
// same file; prints its lines.
void PictureDecode(const std::string& dir);

}  // namespace fv::bench
