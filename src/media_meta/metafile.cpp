/*
 * Turns metafile bytes into SVG text through a child process and maps each way that can fail to a
 * cp932 message. The converter in use is a process-wide pointer that SetMetafileConverter swaps;
 * while it is null, a helper converter for the default helper path is built on first use and
 * returned.
 */
#include "media_meta/metafile.h"

#include <unistd.h>

#include <atomic>

#include "platform/child_process.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fv {

namespace {

// Atomic so that setting and reading the converter from different threads sees a whole pointer; it
// does not own the converter.
std::atomic<MetafileConverter*> g_converter{nullptr};

}  // namespace

std::string MetafileFailureText(MetafileFailure f) {
  switch (f) {
    case MetafileFailure::None: return {};
    case MetafileFailure::NotMetafile: return text::Utf8ToCp932("メタファイルの形式ではありません");
    case MetafileFailure::Damaged: return text::Utf8ToCp932("メタファイルが壊れているか、読めない内容を含んでいます");
    case MetafileFailure::TooLarge: return text::Utf8ToCp932("メタファイルが大きすぎます");
    case MetafileFailure::Empty: return text::Utf8ToCp932("メタファイルに描く内容がありません");
  }
  // Reached for a value outside the enum, such as a cast exit code; the empty text tells ToSvg the
  // code has no reason.
  return {};
}

MetafileSvg HelperMetafileConverter::ToSvg(std::string_view bytes) {
  MetafileSvg r;
  // These checks run in the parent, so bytes that are no metafile or exceed kMaxMetafileBytes
  // never start a child.
  if (MetafileKindOf(bytes) == MetafileKind::None) {
    r.error = MetafileFailureText(MetafileFailure::NotMetafile);
    return r;
  }
  if (bytes.size() > kMaxMetafileBytes) {
    r.error = MetafileFailureText(MetafileFailure::TooLarge);
    return r;
  }
  // The bytes go to the child's input and its output is capped at kMaxMetafileSvgBytes; the flags
  // are tested in order, so a timeout or overflow wins over any exit code.
  ChildResult c = RunChild(helper_, {}, bytes, timeout_ms_, kMaxMetafileSvgBytes);
  if (!c.started) {
    r.error = text::Utf8ToCp932("メタファイルを変換するプログラムを起動できません: ") + text::Utf8ToCp932(helper_);
  } else if (c.timed_out) {
    r.error = text::Utf8ToCp932("メタファイルの変換が時間内に終わりませんでした");
  } else if (c.overflow) {
    r.error = MetafileFailureText(MetafileFailure::TooLarge);
  } else if (c.crashed) {
    // The libraries gave up on the file in their own way.
    r.error = MetafileFailureText(MetafileFailure::Damaged);
  } else if (c.exit_code != 0) {
    // Exit codes are read as MetafileFailure values; a code without a text, e.g. 1, is reported as
    // Damaged.
    const auto f = static_cast<MetafileFailure>(c.exit_code);
    r.error = MetafileFailureText(f);
    if (r.error.empty() || f == MetafileFailure::None) r.error = MetafileFailureText(MetafileFailure::Damaged);
  } else if (c.out.empty()) {
    r.error = MetafileFailureText(MetafileFailure::Empty);
  } else {
    r.svg = std::move(c.out);
  }
  return r;
}

std::string MetafileHelperName() { return "ferrovan-metafile"; }

std::string DefaultMetafileHelperPath() {
  // Beside the program in a build tree; installed, in bin/../libexec.
  const std::string dir = ProgramDir();
  const std::string beside = dir + "/" + MetafileHelperName();
  const std::string installed = dir + "/../libexec/ferrovan/" + MetafileHelperName();
  // The installed path is taken only when the beside path is not executable and the installed one
  // is; otherwise the beside path is returned even if absent, and starting it then fails.
  if (::access(beside.c_str(), X_OK) != 0 && ::access(installed.c_str(), X_OK) == 0) return installed;
  return beside;
}

MetafileConverter& TheMetafileConverter() {
  if (MetafileConverter* c = g_converter.load()) return *c;
  // Function-local static built once, on the first call made without an installed converter, with
  // the default timeout of 15000 ms.
  static HelperMetafileConverter helper(DefaultMetafileHelperPath());
  return helper;
}

void SetMetafileConverter(MetafileConverter* converter) { g_converter.store(converter); }

}  // namespace fv
