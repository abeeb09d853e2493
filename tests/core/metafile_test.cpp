// Metafile pictures: recognising the two formats and converting them to
// SVG in the helper program, which keeps every failure of a damaged file
// out of the program.

#include "media_meta/metafile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "support/metafile_fixtures.h"
#include "support/test_env.h"

namespace fv {
namespace {

// Recognition looks only at the leading bytes: a WMF is found with or without its 22-byte leading
// header, while truncated EMF and WMF headers, empty input, another file type's header and
// all-zero bytes give None.
TEST(MetafileTest, KindFromTheFirstBytes) {
  const std::string wmf = test::RedRectangleWmf(2880, 1440);
  const std::string emf = test::RedRectangleEmf(200, 100);
  const struct {
    std::string bytes;
    MetafileKind kind;
  } cases[] = {
      {wmf, MetafileKind::Wmf},
      {wmf.substr(22), MetafileKind::Wmf},  // without the placeable header
      {emf, MetafileKind::Emf},
      {emf.substr(0, 60), MetafileKind::None},
      {wmf.substr(0, 10), MetafileKind::None},
      {"", MetafileKind::None},
      {std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'x'), MetafileKind::None},
      {std::string(200, '\0'), MetafileKind::None},
  };
  // The byte count in the failure message tells which case failed.
  for (const auto& c : cases) EXPECT_EQ(MetafileKindOf(c.bytes), c.kind) << c.bytes.size();
}

TEST(MetafileTest, HelperDrawsBothFormats) {
  // FERROVAN_METAFILE_HELPER gives the path of the helper program; each picture below is a
  // separate ToSvg call on the same converter.
  HelperMetafileConverter helper(FERROVAN_METAFILE_HELPER);
  // The large one fills the pipes both ways.
  for (const std::string& bytes : {test::RedRectangleWmf(2880, 1440), test::RedRectangleWmf(2880, 1440).substr(22),
                                   test::RedRectangleEmf(200, 100), test::RedRectangleWmf(2880, 1440, 20000)}) {
    const MetafileSvg svg = helper.ToSvg(bytes);
    EXPECT_TRUE(svg.Ok()) << svg.error;
    // A successful conversion carries SVG text containing an <svg element.
    EXPECT_NE(svg.svg.find("<svg"), std::string::npos) << svg.svg;
  }
}

TEST(MetafileTest, DamagedFilesGiveAReasonAndNoDrawing) {
  HelperMetafileConverter helper(FERROVAN_METAFILE_HELPER);
  const std::string wmf = test::RedRectangleWmf(2880, 1440);
  const std::string emf = test::RedRectangleEmf(200, 100);
  std::string wild_records = emf.substr(0, 88);
  // Put32 writes eight values of 0x7FFFFFF0 after the first 88 bytes of the EMF; the helper must
  // reject this as it rejects the truncations and plain text below.
  for (int i = 0; i < 8; ++i) test::Put32(wild_records, 0x7FFFFFF0u);
  for (const std::string& bytes : {wmf.substr(0, 40), wmf.substr(0, wmf.size() - 14), emf.substr(0, 88),
                                   emf.substr(0, emf.size() - 20), wild_records, std::string("garbage")}) {
    const MetafileSvg svg = helper.ToSvg(bytes);
    EXPECT_FALSE(svg.Ok()) << bytes.size();
    EXPECT_FALSE(svg.error.empty());
    // A failure carries a reason and never partial SVG.
    EXPECT_TRUE(svg.svg.empty());
  }
}

// A helper that dies, hangs, floods its error output or is missing gives
// an error in bounded time.
TEST(MetafileTest, HelperFailuresStayInTheChild) {
  const std::string dir = test::MakeTempDir();
  // Each script first drains its standard input, so it fails only after the converter has written
  // the whole metafile, then runs its body; chmod 0755 makes it executable.
  auto script = [&dir](const std::string& name, const std::string& body) {
    const std::string path = dir + "/" + name;
    test::WriteFile(path, "#!/bin/sh\ncat >/dev/null\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  };
  const std::string wmf = test::RedRectangleWmf(2880, 1440);
  // One helper per failure: killed by a segmentation or abort signal, a non-zero exit, a 30-second
  // sleep, a zero exit with no output, 4,000,000 bytes on standard error, and a path with no file
  // behind it.
  const std::string helpers[] = {script("crash", "kill -SEGV $$"), script("abort", "kill -ABRT $$"),
                                 script("exit1", "exit 1"), script("hang", "exec sleep 30"),
                                 script("silent", "exit 0"), script("chatty", "head -c 4000000 /dev/zero >&2"),
                                 dir + "/missing"};
  for (const std::string& h : helpers) {
    // The second argument, 500, is the same for every helper; the hanging one must still end
    // within the five-second check below, well short of its 30-second sleep.
    HelperMetafileConverter helper(h, 500);
    const auto start = std::chrono::steady_clock::now();
    const MetafileSvg svg = helper.ToSvg(wmf);
    EXPECT_FALSE(svg.Ok()) << h;
    EXPECT_FALSE(svg.error.empty()) << h;
    // steady_clock keeps the bound immune to wall-clock changes during the run.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << h;
  }
}

}  // namespace
}  // namespace fv
