/*
 * Converts metafile bytes into SVG text. ConvertMetafileToSvg clears the output, refuses input
 * larger than kMaxMetafileBytes, then picks a converter by MetafileKindOf: WMF goes through
 * libwmf's SVG device and EMF through emf2svg. Each converter copies the bytes into a buffer it
 * owns, fills *svg only when conversion succeeds, and reports everything else as a
 * MetafileFailure.
 */
#include "metafile/metafile_svg.h"

#include <cstdlib>
#include <vector>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>

namespace fv {

namespace {

// The resolution a WMF's own size is measured in (the SVG's size).
constexpr double kWmfDpi = 96.0;

MetafileFailure WmfToSvg(std::string_view bytes, std::string* svg) {
  // The copy stays alive until wmf_mem_close below, because libwmf reads from it during both scan
  // and play.
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  // Errors come back as the API's state, never as text on our streams.
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  wmfAPI* api = nullptr;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None || api == nullptr) {
    // A failed create may still have allocated the API, so it is destroyed before returning.
    if (api) wmf_api_destroy(api);
    return MetafileFailure::Damaged;
  }
  MetafileFailure result = MetafileFailure::Damaged;
  wmfD_Rect bbox{};
  unsigned int width = 0, height = 0;
  // Both the state stored in the API and the result of opening the memory buffer must be clean
  // before scanning.
  if (api->err == wmf_E_None && wmf_mem_open(api, data.data(), static_cast<long>(data.size())) == wmf_E_None) {
    if (wmf_scan(api, 0, &bbox) == wmf_E_None &&
        wmf_display_size(api, &width, &height, kWmfDpi, kWmfDpi) == wmf_E_None) {
      // A zero display size or a degenerate box counts as Empty rather than Damaged. For example,
      // TL.x = 10 and BR.x = 10 fail the BR.x > TL.x test.
      if (width == 0 || height == 0 || !(bbox.BR.x > bbox.TL.x) || !(bbox.BR.y > bbox.TL.y)) {
        result = MetafileFailure::Empty;
      } else {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);  // into memory
        device->Description = const_cast<char*>("metafile");
        device->bbox = bbox;
        device->width = width;
        device->height = height;
        // Bitmaps inside go into the SVG text, never into files.
        device->flags |= WMF_SVG_INLINE_IMAGES;
        if (device->out != nullptr) {
          const wmf_error_t played = wmf_play(api, 0, &bbox);
          char* text = nullptr;
          unsigned long length = 0;
          // Destroying the memory stream hands back the accumulated text and its length. out is
          // cleared because the stream no longer exists.
          wmf_stream_destroy(api, device->out, &text, &length);
          device->out = nullptr;
          // A play error or an empty result leaves the result at Damaged.
          if (played == wmf_E_None && text != nullptr && length > 0) {
            svg->assign(text, length);
            result = MetafileFailure::None;
          }
        }
      }
    }
    // Closing happens only on the path where the open succeeded.
    wmf_mem_close(api);
  }
  wmf_api_destroy(api);
  return result;
}

MetafileFailure EmfToSvg(std::string_view bytes, std::string* svg) {
  std::vector<char> data(bytes.begin(), bytes.end());
  generatorOptions options{};
  options.nameSpace = const_cast<char*>("");
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  char* out = nullptr;
  std::size_t length = 0;
  // A nonzero return means success. out is released with std::free on every path, including when
  // it is null.
  const int ok = emf2svg(data.data(), data.size(), &out, &length, &options);
  MetafileFailure result = MetafileFailure::Damaged;
  if (ok && out != nullptr && length > 0) {
    svg->assign(out, length);
    result = MetafileFailure::None;
  }
  std::free(out);
  return result;
}

}  // namespace

MetafileFailure ConvertMetafileToSvg(std::string_view bytes, std::string* svg) {
  svg->clear();
  // The size limit is applied before the format is even detected.
  if (bytes.size() > kMaxMetafileBytes) return MetafileFailure::TooLarge;
  switch (MetafileKindOf(bytes)) {
    case MetafileKind::Wmf: return WmfToSvg(bytes, svg);
    case MetafileKind::Emf: return EmfToSvg(bytes, svg);
    case MetafileKind::None: break;
  }
  return MetafileFailure::NotMetafile;
}

}  // namespace fv
