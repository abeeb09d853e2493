/*
 * Decodes a JPEG held in memory into packed 8-bit RGB with libjpeg, and shrinks it at decode time
 * when the picture is much larger than the requested fit. libjpeg reports fatal errors through a
 * callback, so OnJpegError longjmps back to the setjmp in DecodeInto. DecodeJpeg owns the codec
 * object, sets up the error handlers, and destroys the codec whether decoding succeeded or failed.
 * On failure the result carries only an error text with zero size and no pixels.
 */
#include "media_meta/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace fv {

namespace {

// pub must stay the first member, because OnJpegError casts libjpeg's error pointer back to the
// whole struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

// Formats libjpeg's message into the struct's text, then jumps back to DecodeInto instead of
// letting the library exit.
extern "C" void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->text);
  std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped.
extern "C" void OnJpegMessage(j_common_ptr, int) {}

// Plain C-style decoding: nothing with a destructor lives between setjmp
// and the code that may jump back to it.
bool DecodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, const std::uint8_t* data, std::size_t size,
                int fit_w, int fit_h, DecodedPicture* out) {
  // A nonzero setjmp return means OnJpegError has jumped here, with the message already in
  // err->text.
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(err->text, sizeof err->text, "%s", "Not a JPEG file");
    return false;
  }
  cinfo->out_color_space = JCS_RGB;
  cinfo->scale_num = 1;
  cinfo->scale_denom = static_cast<unsigned>(
      JpegScaleDenominator(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height), fit_w, fit_h));
  cinfo->dct_method = JDCT_ISLOW;
  jpeg_calc_output_dimensions(cinfo);
  // Output dimensions are known only after jpeg_calc_output_dimensions, which applies the scale
  // chosen above. The buffer is sized from them before decompression starts.
  const std::int64_t pixels = static_cast<std::int64_t>(cinfo->output_width) * cinfo->output_height;
  if (pixels <= 0 || pixels > kMaxDecodedPixels || cinfo->output_components != 3) {
    std::snprintf(err->text, sizeof err->text, "%s", "Picture too large");
    return false;
  }
  out->width = static_cast<int>(cinfo->output_width);
  out->height = static_cast<int>(cinfo->output_height);
  out->rgb.resize(static_cast<std::size_t>(pixels) * 3);
  jpeg_start_decompress(cinfo);
  const std::size_t stride = static_cast<std::size_t>(out->width) * 3;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = out->rgb.data() + stride * cinfo->output_scanline;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

// Picks the largest of 2, 4 and 8 that still leaves both scaled sides at least as large as the
// fit. Example: 4000x3000 fitted to 800x600 gives 2000x1500 at 2, 1000x750 at 4, and 500x375 at 8,
// which is too small, so the result is 4. A non-positive fit means full size.
int JpegScaleDenominator(int w, int h, int fit_w, int fit_h) {
  if (fit_w <= 0 || fit_h <= 0) return 1;
  int denom = 1;
  for (int d : {2, 4, 8}) {
    // The codec rounds scaled sizes up.
    if ((w + d - 1) / d >= fit_w && (h + d - 1) / d >= fit_h) denom = d;
  }
  return denom;
}

DecodedPicture DecodeJpeg(const std::uint8_t* data, std::size_t size, int fit_w, int fit_h) {
  DecodedPicture out;
  if (data == nullptr || size == 0) {
    out.error = "Empty file";
    return out;
  }
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.emit_message = OnJpegMessage;
  jpeg_create_decompress(&cinfo);
  if (!DecodeInto(&cinfo, &err, data, size, fit_w, fit_h, &out)) {
    // Uses the library's message when one was written, otherwise the generic text, and discards
    // any partly decoded pixels.
    out.error = err.text[0] ? err.text : "JPEG decoding failed";
    out.width = out.height = 0;
    out.rgb.clear();
  }
  jpeg_destroy_decompress(&cinfo);
  return out;
}

}  // namespace fv
