#pragma once
// Metafile pictures ("wmf", "emf") are drawn from SVG text that a converter
// makes of the file's bytes. The converter the pictures use runs the
// conversion in the helper program "ferrovan-metafile", so that a damaged
// file can at worst end that child process: the metafile libraries may
// stop or crash their process on bad input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace fv {

enum class MetafileKind { None, Wmf, Emf };

// By the file's first bytes: the placeable or plain WMF header, or the EMF
// header record with its " EMF" signature.
MetafileKind MetafileKindOf(std::string_view bytes);

// Metafiles larger than this are not converted.
constexpr std::size_t kMaxMetafileBytes = 64u * 1024 * 1024;
// SVG text larger than this is refused.
constexpr std::size_t kMaxMetafileSvgBytes = 128u * 1024 * 1024;

struct MetafileSvg {
  std::string svg;    // UTF-8 SVG document
  std::string error;  // cp932 reason when the conversion failed
  bool Ok() const { return error.empty() && !svg.empty(); }
};

// Why a conversion failed; the helper program exits with these codes.
enum class MetafileFailure {
  None = 0,
  NotMetafile = 2,
  Damaged = 3,
  TooLarge = 4,
  Empty = 5,
};
// The reason shown to the user (cp932).
std::string MetafileFailureText(MetafileFailure f);

class MetafileConverter {
 public:
  virtual ~MetafileConverter() = default;
  // SVG text of a metafile held in memory, or an error. Safe to call from
  // any thread.
  virtual MetafileSvg ToSvg(std::string_view bytes) = 0;
};

// Converts in a child process running the helper program at `helper`. A
// helper that crashes, is killed by its limits or does not finish within
// timeout_ms gives an error, never more.
class HelperMetafileConverter : public MetafileConverter {
 public:
  explicit HelperMetafileConverter(std::string helper, int timeout_ms = 15000)
      : helper_(std::move(helper)), timeout_ms_(timeout_ms) {}
  MetafileSvg ToSvg(std::string_view bytes) override;
  const std::string& Helper() const { return helper_; }

 private:
  std::string helper_;
  int timeout_ms_;
};

// The helper program's file name, and its path: beside the running program
// (a build tree) or in the libexec folder of an installed one.
std::string MetafileHelperName();  // "ferrovan-metafile"
std::string DefaultMetafileHelperPath();

// The converter the picture loader uses: by default a helper converter
// for DefaultMetafileHelperPath(). Tests install their own; nullptr
// restores the default. The caller keeps ownership.
MetafileConverter& TheMetafileConverter();
void SetMetafileConverter(MetafileConverter* converter);

}  // namespace fv
