/*
 * Checks how a medium's picture is chosen (linked file, desktop wallpaper or the default token),
 * how wallpaper paths are read from a gsettings value and from WallpaperFromPlasmaConfig text, how
 * the picture viewer queues transitions, how picture links are stored and shown in MediaImageForm,
 * which format an extension gives, and JPEG decoding at a reduced scale. The fixture builds a
 * two-medium catalog and points the wallpaper source at its own wallpaper field, clearing the
 * source again in TearDown. The JPEG tests make their input with libjpeg's compressor, so the
 * decoder is checked against real files of known size and colour.
 */
#include "media_meta/pictures.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include "core/browse_fixture.h"
#include "media_meta/jpeg_decode.h"
#include "platform/text.h"
#include "platform/wallpaper.h"

namespace fv {
namespace {

using test::Sj;

class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::MakeTempDir();
    path = dir + "/Default.fvd";
    ASSERT_TRUE(cat.CreateCatalog(path));
    // Two media, DISC1 and DISC2, each with a root and one file, so the picture form has two rows.
    ASSERT_TRUE(test::StoreTree(cat, {{-1, kKindFixed, "DISC1", 0, 0}, {0, kKindFile, "a.txt", 1, 0}}));
    ASSERT_TRUE(test::StoreTree(cat, {{-1, kKindFixed, "DISC2", 0, 0}, {0, kKindFile, "c.txt", 1, 0}}));
    photo = dir + "/disc.jpg";
    // Only the file's existence matters to the picture choice, not its content.
    test::WriteFile(photo, "x");
    // The lambda captures this and reads wallpaper at each call, so tests can change the wallpaper
    // after SetUp.
    SetWallpaperSource([this] { return wallpaper; });
  }
  // Cleared so no later test calls a lambda that points into a destroyed fixture.
  void TearDown() override { SetWallpaperSource(nullptr); }

  test::PlatformScope scope;
  std::string dir, path, photo, wallpaper;
  Catalog cat;
};

TEST_F(PicturesTest, MainWindowChoiceFollowsFileAndWallpaper) {
  const std::string def = DefaultPictureToken();
  // A linked file that exists is used as is; a missing one, or the default token itself, gives the
  // default token.
  EXPECT_EQ(ChooseMediumPicture(photo), photo);
  EXPECT_EQ(ChooseMediumPicture(dir + "/gone.jpg"), def);
  EXPECT_EQ(ChooseMediumPicture(def), def);
  // The catalog root asks for nothing: the wallpaper when one is set.
  EXPECT_EQ(ChooseMediumPicture(""), def);
  wallpaper = dir + "/wall.jpg";
  EXPECT_EQ(ChooseMediumPicture(""), def);  // set but removed
  test::WriteFile(wallpaper, "x");
  EXPECT_EQ(ChooseMediumPicture(""), wallpaper);
  // A wallpaper file without an extension is not used, even though it exists.
  wallpaper = dir + "/noextension";
  test::WriteFile(wallpaper, "x");
  EXPECT_EQ(ChooseMediumPicture(""), def);
}

TEST_F(PicturesTest, WallpaperSettingsOfBothDesktops) {
  // The gsettings value is a quoted file URI, possibly ending in a newline: the quotes, the scheme
  // and the newline are stripped and percent escapes decoded, so %E6%B5%B7 becomes 海. An empty
  // value or a non-file URI gives "".
  EXPECT_EQ(WallpaperFromGSettingsValue("'file:///usr/share/backgrounds/sea.jpg'\n"), "/usr/share/backgrounds/sea.jpg");
  EXPECT_EQ(WallpaperFromGSettingsValue("'file:///home/u/%E6%B5%B7.png'"), "/home/u/海.png");
  EXPECT_EQ(WallpaperFromGSettingsValue("''"), "");
  EXPECT_EQ(WallpaperFromGSettingsValue("'https://example.org/a.jpg'"), "");
  const std::string plasma =
      "[Containments][1]\nImage=file:///not/this.jpg\n"
      "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file:///home/u/wall.jpg\n";
  // Only the Image key in the group ending [Wallpaper][org.kde.image][General] counts; the earlier
  // Image under the bare containment group is skipped.
  EXPECT_EQ(WallpaperFromPlasmaConfig(plasma), "/home/u/wall.jpg");
  EXPECT_EQ(WallpaperFromPlasmaConfig("[General]\nx=1\n"), "");
}

TEST_F(PicturesTest, ViewerPlaysOneTransitionPerPicture) {
  PictureViewerState v;
  // The first request for a picture plays a transition; asking again for the picture already shown
  // does nothing.
  EXPECT_EQ(v.Request(photo), PictureViewerState::Step::Show);
  v.TransitionFinished();
  EXPECT_EQ(v.Request(photo), PictureViewerState::Step::Nothing);
  EXPECT_EQ(v.Transitions(), 1);
  // While a transition plays the newest request waits for the timer.
  EXPECT_EQ(v.Request("a"), PictureViewerState::Step::Show);
  // While the transition for "a" plays, later requests wait and each newer one replaces the older,
  // so "b" is never shown.
  EXPECT_EQ(v.Request("b"), PictureViewerState::Step::Pending);
  EXPECT_EQ(v.Request("c"), PictureViewerState::Step::Pending);
  // Tick gives nothing until the playing transition has finished.
  EXPECT_FALSE(v.Tick());
  v.TransitionFinished();
  EXPECT_EQ(v.Tick().value_or(""), "c");
  EXPECT_TRUE(v.Pending().empty());
  v.TransitionFinished();
  // Nothing is left once the transition for "c" has finished.
  EXPECT_FALSE(v.Tick());
  // While starting everything waits.
  v.SetStarting(true);
  // While starting, even the first request waits, and Tick delivers it once starting is cleared.
  EXPECT_EQ(v.Request("d"), PictureViewerState::Step::Pending);
  v.SetStarting(false);
  EXPECT_EQ(v.Tick().value_or(""), "d");
  // Four transitions in all: the photo, a, c and d.
  EXPECT_EQ(v.Transitions(), 4);
}

TEST_F(PicturesTest, LinksAreWrittenThroughAndListed) {
  // moved.jpg is never created, so this link points at a missing file.
  ASSERT_TRUE(LinkPicture(cat, 0, photo));
  ASSERT_TRUE(LinkPicture(cat, 1, dir + "/moved.jpg"));
  Catalog fresh;
  ASSERT_TRUE(fresh.LoadCatalog(path));
  // The link is read back from the long-name file of a newly loaded catalog, which shows
  // LinkPicture wrote it through to disk.
  fresh.LongNames().LoadLongNameFile();
  EXPECT_EQ(fresh.LongNames().PicturePath(0), photo);

  MediaImageForm form(cat);
  form.Open();
  ASSERT_EQ(form.Rows().size(), 2u);
  EXPECT_EQ(form.Tabs().front(), Sj("すべて"));
  EXPECT_EQ(form.Cell(0, 1), photo);
  // A link to a missing file shows as 削除?[path], and its row falls back to the default picture.
  EXPECT_EQ(form.Cell(1, 1), Sj("削除?[") + dir + "/moved.jpg]");
  EXPECT_EQ(form.RowPicture(0), photo);
  EXPECT_EQ(form.RowPicture(1), DefaultPictureToken());

  // "削除" shows "未登録" at once, and the row then shows the wallpaper.
  ASSERT_TRUE(form.Remove(0));
  EXPECT_EQ(form.Cell(0, 1), Sj("未登録"));
  EXPECT_EQ(cat.LongNames().PicturePath(0), "");
  EXPECT_EQ(form.RowPicture(0), DefaultPictureToken());
  wallpaper = dir + "/wall.png";
  test::WriteFile(wallpaper, "x");
  // With a wallpaper present, the unlinked row shows it instead of the default token.
  EXPECT_EQ(form.RowPicture(0), wallpaper);

  // "登録/変更": cancel changes nothing, OK links the chosen file.
  scope.dialogs.answers = {std::nullopt, photo};
  // The first dialog answer is a cancel, so Register returns nothing and the link stays; the
  // second answer links the photo.
  EXPECT_FALSE(form.Register(1));
  EXPECT_EQ(form.Register(1).value_or(""), photo);
  EXPECT_EQ(form.Cell(1, 1), photo);
  EXPECT_EQ(Sj("メディアにリンクする画像ファイルを指定"), scope.dialogs.requests.back().title);
  // The dialog starts on the file name of the row's current link.
  EXPECT_EQ(scope.dialogs.requests.back().initial_name, "moved.jpg");

  // Header clicks: ascending first, the same header again reverses.
  form.SortBy(0);
  // Column 0 holds the medium name.
  EXPECT_EQ(form.Cell(0, 0), "DISC1");
  form.SortBy(0);
  EXPECT_EQ(form.Cell(0, 0), "DISC2");
}

TEST_F(PicturesTest, PictureFormatsByExtension) {
  EXPECT_EQ(PictureFormatOf("a/B.JPG"), PictureFormat::Jpeg);
  EXPECT_EQ(PictureFormatOf("a.jpeg"), PictureFormat::Jpeg);
  EXPECT_EQ(PictureFormatOf("a.bmp"), PictureFormat::Bitmap);
  EXPECT_EQ(PictureFormatOf("a.ico"), PictureFormat::Icon);
  EXPECT_EQ(PictureFormatOf("a.emf"), PictureFormat::Metafile);
  EXPECT_EQ(PictureFormatOf("dir.jpg/file"), PictureFormat::Unknown);
  EXPECT_EQ(PictureFormatOf(DefaultPictureToken()), PictureFormat::Default);
}

// A w x h JPEG of a colour ramp, made with the codec's compressor.
std::vector<std::uint8_t> MakeJpeg(int w, int h) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buf and sets size when compression finishes; the bytes are copied out
  // before the buffer is released with free.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x) {
      // Red ramps left to right, green top to bottom and blue is fixed at 128: for w 1600, x 0
      // gives 0 and x 1599 gives 254.
      row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(x * 255 / w);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(c.next_scanline * 255 / c.image_height);
      row[static_cast<std::size_t>(x) * 3 + 2] = 128;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> out(buf, buf + size);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out;
}

TEST(JpegDecodeTest, DecodesAtTheReducedScale) {
  const std::vector<std::uint8_t> jpeg = MakeJpeg(1600, 1200);
  const DecodedPicture full = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_TRUE(full.Ok()) << full.error;
  EXPECT_EQ(full.width, 1600);
  EXPECT_EQ(full.height, 1200);
  // Asking for 400 by 300 decodes at a quarter scale, exactly the size asked for.
  const DecodedPicture quarter = DecodeJpeg(jpeg.data(), jpeg.size(), 400, 300);
  ASSERT_TRUE(quarter.Ok()) << quarter.error;
  EXPECT_EQ(quarter.width, 400);
  EXPECT_EQ(quarter.height, 300);
  EXPECT_EQ(quarter.rgb.size(), 400u * 300u * 3u);
  // Left is dark red, right is bright red.
  EXPECT_LT(quarter.rgb[0], 40);
  // Index 399 * 3 is the red byte of the last pixel in the top row.
  EXPECT_GT(quarter.rgb[399 * 3], 200);
  const DecodedPicture between = DecodeJpeg(jpeg.data(), jpeg.size(), 401, 300);
  // 401 is wider than a quarter of 1600, so decoding falls back to half scale, 800 wide, keeping
  // the picture at least as large as asked.
  EXPECT_EQ(between.width, 800);
}

TEST(JpegDecodeTest, ScaleKeepsTheViewerCovered) {
  // The denominator, from 1, 2, 4 and 8 here, is the largest that still leaves the scaled picture
  // covering the target on both sides: 4000 by 3000 over 8 is 500 by 375, covering 400 by 300; for
  // 800 by 600, 8 is too narrow and 4 gives 1000 by 750; for 1500 wide, 2 gives 2000. A zero
  // target, or one larger than the picture, gives 1.
  EXPECT_EQ(JpegScaleDenominator(4000, 3000, 0, 0), 1);
  EXPECT_EQ(JpegScaleDenominator(4000, 3000, 400, 300), 8);
  EXPECT_EQ(JpegScaleDenominator(4000, 3000, 800, 600), 4);
  EXPECT_EQ(JpegScaleDenominator(4000, 3000, 1500, 300), 2);
  EXPECT_EQ(JpegScaleDenominator(100, 100, 200, 200), 1);
}

TEST(JpegDecodeTest, BrokenInputGivesAnErrorNotACrash) {
  // Empty input, plain text, and two headers that stop after 12 bytes.
  const std::string cases[] = {"", "not a jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 12),
                               std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03", 12)};
  for (const std::string& c : cases) {
    // A target size is passed so the broken input also goes through the scaled path.
    const DecodedPicture p = DecodeJpeg(reinterpret_cast<const std::uint8_t*>(c.data()), c.size(), 100, 100);
    EXPECT_FALSE(p.Ok()) << c.size();
    EXPECT_FALSE(p.error.empty());
    // A failed decode leaves no pixels behind.
    EXPECT_TRUE(p.rgb.empty());
  }
}

}  // namespace
}  // namespace fv
