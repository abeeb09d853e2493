// Media pictures in the window: the page "画像", linking from the window,
// the picture list dialog and the picture loader.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QThreadPool>
#include <QTreeView>

#include <atomic>
#include <chrono>
#include <thread>

#include "catalog/lifecycle.h"
#include "core/catalog_fixture.h"
#include "gui_app.h"
#include "media_meta/media_image_dialog.h"
#include "media_meta/metafile.h"
#include "platform/text.h"
#include "platform/wallpaper.h"
#include "support/metafile_fixtures.h"
#include "support/test_env.h"
#include "ui/command_actions.h"
#include "ui/main_window.h"
#include "ui/picture_page.h"

namespace fv::test {
namespace {

// Runs events until the viewer's fade has ended.
void WaitForFade(PictureView& v) {
  // Waits at most 5 seconds, processing events in 20 ms slices, so a fade that never ends cannot
  // hang the test.
  QElapsedTimer t;
  t.start();
  while (v.Fading() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Writes a JPEG of one flat color at the given size and returns its path; a failed save is
// reported without stopping the test.
std::string SaveJpeg(const std::string& path, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(200, 40, 40));
  EXPECT_TRUE(img.save(QString::fromStdString(path), "JPG"));
  return path;
}

// Fixture with two media, DISC1 and DISC2, and a 320×240 photo. It hooks the wallpaper source and
// the metafile converter to members of the fixture. TearDown unhooks both because those members
// die with the fixture.
class PicturesWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    path = dir + "/Default.fvd";
    ASSERT_TRUE(TheCatalog().CreateCatalog(path));
    ASSERT_TRUE(FakeMedium::Make("DISC1", 3).StoreInto(TheCatalog()));
    ASSERT_TRUE(FakeMedium::Make("DISC2", 3).StoreInto(TheCatalog()));
    photo = SaveJpeg(dir + "/disc.jpg", 320, 240);
    // The lambda captures this, so wallpaper is read at each call. A path set later in a test
    // therefore changes what the next window shows.
    SetWallpaperSource([this] { return wallpaper; });
    SetMetafileConverter(&helper);
  }
  void TearDown() override {
    SetWallpaperSource(nullptr);
    SetMetafileConverter(nullptr);
  }
  // Also loads the long-name file, where PicturePath looks up each medium's linked picture.
  std::unique_ptr<TfrmMain> Open() {
    auto w = std::make_unique<TfrmMain>();
    EXPECT_TRUE(TheCatalog().LoadCatalog(path));
    TheCatalog().LongNames().LoadLongNameFile();
    w->Start();
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  // Dereferences findChild without a check. The first test asserts that the viewer exists before
  // using it.
  static PictureView& Viewer(TfrmMain& w) { return *w.findChild<PictureView*>("imgMediaPicture"); }

  PlatformScope scope;
  HelperMetafileConverter helper{FERROVAN_METAFILE_HELPER};
  std::string dir, path, photo, wallpaper;
};

TEST_F(PicturesWidgetsTest, CatalogRootShowsTheWallpaperOrTheDefaultPicture) {
  {
    auto w = Open();
    ASSERT_NE(w->findChild<PictureView*>("imgMediaPicture"), nullptr);
    EXPECT_EQ(Viewer(*w).State().Shown(), DefaultPictureToken());
    EXPECT_EQ(Viewer(*w).Image(), DefaultPicture());
    // At the catalog root no picture can be registered. With no wallpaper, the viewer shows the
    // default picture.
    EXPECT_FALSE(w->Commands().First(Cmd::RegisterPicture)->isEnabled());
  }
  wallpaper = SaveJpeg(dir + "/wall.jpg", 640, 480);
  auto w = Open();
  EXPECT_EQ(Viewer(*w).State().Shown(), wallpaper);
  EXPECT_NE(Viewer(*w).Image(), DefaultPicture());
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
}

TEST_F(PicturesWidgetsTest, LinkingFromTheWindowShowsThePicture) {
  auto w = Open();
  ASSERT_TRUE(w->SelectNode(MakeEntryId(1, 0)));
  EXPECT_TRUE(w->Commands().First(Cmd::RegisterPicture)->isEnabled());
  WaitForFade(Viewer(*w));
  // Answers are used in order. nullopt cancels the file dialog opened by the double-click, then
  // photo answers the dialog opened by RegisterPicture for medium 1 (DISC2).
  scope.dialogs.answers = {std::nullopt, photo};
  emit Viewer(*w).doubleClicked();  // cancel: nothing changes
  EXPECT_EQ(TheCatalog().LongNames().PicturePath(1), "");
  w->Run(Cmd::RegisterPicture);
  EXPECT_EQ(TheCatalog().LongNames().PicturePath(1), photo);
  EXPECT_EQ(scope.dialogs.requests.back().title, Sj("メディアにリンクする画像ファイルを指定"));
  EXPECT_EQ(Viewer(*w).State().Shown(), photo);
  EXPECT_EQ(Viewer(*w).Image().size(), QSize(320, 240));
  // Back to the catalog and to the medium: its picture again.
  WaitForFade(Viewer(*w));
  ASSERT_TRUE(w->SelectNode(-1));
  WaitForFade(Viewer(*w));
  ASSERT_TRUE(w->SelectNode(MakeEntryId(1, 0)));
  EXPECT_EQ(Viewer(*w).State().Shown(), photo);
}

TEST_F(PicturesWidgetsTest, ListDialogRemovesAndRegisters) {
  // Links the photo to medium 0 only, so row 0 shows its path and row 1 has none.
  ASSERT_TRUE(LinkPicture(TheCatalog(), 0, photo));
  TfrmMediaImage d(TheCatalog());
  d.Prepare();
  EXPECT_EQ(d.windowTitle(), U("メディアにリンクされた画像一覧"));
  auto* list = Child<QTreeView>(d, "lvMediaImage");
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), U("リンクされた画像ファイル名"));
  EXPECT_EQ(list->model()->index(0, 1).data().toString().toStdString(), photo);
  EXPECT_EQ(d.imgMediaImage->State().Shown(), photo);
  EXPECT_TRUE(d.cmdRegister->isDefault());

  // Deleting clears medium 0's link both in the list and in the long names.
  Child<QPushButton>(d, "cmdDelete")->click();
  EXPECT_EQ(list->model()->index(0, 1).data().toString(), U("未登録"));
  EXPECT_EQ(TheCatalog().LongNames().PicturePath(0), "");
  // The viewer follows once the first fade ended (the dialog's timer).
  WaitForFade(*d.imgMediaImage);
  EXPECT_EQ(d.imgMediaImage->State().Shown(), DefaultPictureToken());

  // The double-click opens the file dialog, answered with photo, which links the picture again.
  scope.dialogs.answers = {photo};
  emit d.imgMediaImage->doubleClicked();
  EXPECT_EQ(list->model()->index(0, 1).data().toString().toStdString(), photo);
  EXPECT_EQ(TheCatalog().LongNames().PicturePath(0), photo);
}

// Asking for the picture already shown returns Nothing and starts no fade, so the transition count
// stays at 1.
TEST_F(PicturesWidgetsTest, SamePictureTwicePlaysOneTransition) {
  PictureView v;
  v.resize(200, 150);
  EXPECT_EQ(v.ShowPicture(photo), PictureViewerState::Step::Show);
  EXPECT_TRUE(v.Fading());
  WaitForFade(v);
  EXPECT_EQ(v.ShowPicture(photo), PictureViewerState::Step::Nothing);
  EXPECT_FALSE(v.Fading());
  EXPECT_EQ(v.State().Transitions(), 1);
}

// Each file has a picture extension but content that cannot be decoded. The truncated metafiles
// are cut from valid fixtures. Each case must give the default picture and exactly one message
// that names the path.
TEST_F(PicturesWidgetsTest, UnreadablePicturesGiveTheDefaultAndAMessage) {
  const std::string wmf = test::RedRectangleWmf(2880, 1440);
  const std::string emf = test::RedRectangleEmf(200, 100);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"broken.jpg", std::string("\xFF\xD8\xFF\xE0garbage", 11)},
      {"fake.bmp", "BM garbage"},
      {"scan.emf", "x"},
      {"cut.wmf", wmf.substr(0, wmf.size() / 2)},
      {"cut.emf", emf.substr(0, emf.size() - 20)},
      {"emf-named.wmf", std::string(300, '\x01')},
  };
  // A new viewer and a cleared message list for each case keep one file's outcome from leaking
  // into the next.
  for (const auto& c : cases) {
    const std::string p = dir + "/" + c.name;
    WriteFile(p, c.bytes);
    scope.messages.shown.clear();
    PictureView v;
    v.ShowPicture(p);
    WaitForFade(v);
    EXPECT_EQ(v.Image(), DefaultPicture()) << p;
    ASSERT_EQ(scope.messages.shown.size(), 1u) << p;
    EXPECT_NE(scope.messages.shown[0].text.find(p), std::string::npos) << scope.messages.TextsUtf8();
  }
}

// The picture is red where the rectangle is, and 2:1 like the drawing.
void ExpectRedDrawing(const QImage& img, QSize size) {
  // A tolerance of 2 pixels allows for rounding in scaling. The centre pixel must be strongly red
  // with little green.
  ASSERT_FALSE(img.isNull());
  EXPECT_NEAR(img.width(), size.width(), 2);
  EXPECT_NEAR(img.height(), size.height(), 2);
  const QColor mid = img.pixelColor(img.width() / 2, img.height() / 2);
  EXPECT_GT(mid.red(), 200);
  EXPECT_LT(mid.green(), 60);
}

// The drawing keeps its 2:1 shape inside the viewer's box. 400×400 gives 400×200, limited by
// width, and 300×30 gives 60×30, limited by height. The content decides the format, so an EMF
// named .WMF is still drawn.
TEST_F(PicturesWidgetsTest, MetafilesAreDrawnAtTheViewersSize) {
  // Either format, whatever extension it carries.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"disc.wmf", test::RedRectangleWmf(2880, 1440)},
      {"disc.emf", test::RedRectangleEmf(200, 100)},
      {"really-emf.WMF", test::RedRectangleEmf(200, 100)},
  };
  for (const auto& c : cases) {
    const std::string p = dir + "/" + c.name;
    WriteFile(p, c.bytes);
    std::string message;
    ExpectRedDrawing(LoadPicture(p, QSize(400, 400), &message), QSize(400, 200));
    ExpectRedDrawing(LoadPicture(p, QSize(300, 30), &message), QSize(60, 30));
    EXPECT_TRUE(message.empty()) << c.name << ": " << message;
  }
  // At its own size: two inches wide at 96 dpi.
  std::string message;
  ExpectRedDrawing(LoadPicture(dir + "/disc.wmf", QSize(), &message), QSize(192, 96));
}

// Converts on a worker thread only when released, so the test sees the
// viewer waiting for it.
class GatedConverter : public MetafileConverter {
 public:
  // Holds a reference to the real converter, which must outlive it.
  explicit GatedConverter(MetafileConverter& real) : real_(real) {}
  MetafileSvg ToSvg(std::string_view bytes) override {
    // Polls open every 10 ms up to 500 times, about 5 seconds, then counts the call and forwards
    // the bytes. Both fields are atomic because the worker thread reads them while the test thread
    // writes them.
    for (int i = 0; i < 500 && !open; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ++calls;
    return real_.ToSvg(bytes);
  }
  std::atomic<bool> open{false};
  std::atomic<int> calls{0};

 private:
  MetafileConverter& real_;
};

TEST_F(PicturesWidgetsTest, MetafileIsShownWhenItsDrawingArrives) {
  const std::string wmf = dir + "/disc.wmf";
  WriteFile(wmf, test::RedRectangleWmf(2880, 1440));
  GatedConverter gated(helper);
  SetMetafileConverter(&gated);
  PictureView v;
  v.resize(200, 150);
  // The window goes on while the file is converted; meanwhile the viewer
  // counts as in transition, so another request waits as the pending one.
  EXPECT_EQ(v.ShowPicture(wmf), PictureViewerState::Step::Show);
  EXPECT_TRUE(v.Fading());
  // ShowPicture has returned while the conversion is still held, so no call has been counted and
  // no image is set yet.
  EXPECT_EQ(gated.calls, 0);
  EXPECT_TRUE(v.Image().isNull());
  EXPECT_EQ(v.ShowPicture(photo), PictureViewerState::Step::Pending);
  gated.open = true;
  QElapsedTimer t;
  t.start();
  while (v.Image().isNull() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ExpectRedDrawing(v.Image(), QSize(200, 100));
  WaitForFade(v);
  // Tick after the fade moves on to the pending photo.
  v.Tick();
  EXPECT_EQ(v.State().Shown(), photo);
  EXPECT_EQ(v.Image().size(), QSize(320, 240));

  // A drawing that arrives after the viewer was cleared is dropped.
  gated.open = false;
  WaitForFade(v);
  v.Clear();
  EXPECT_EQ(v.ShowPicture(wmf), PictureViewerState::Step::Show);
  v.Clear();
  gated.open = true;
  // Waits up to 10 seconds for the worker to finish, so its result has been delivered before the
  // checks.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(gated.calls, 2);
  EXPECT_EQ(v.Image().size(), QSize(320, 240));
  EXPECT_FALSE(v.Fading());
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
}

TEST_F(PicturesWidgetsTest, LoaderDecodesEachFormatAtTheViewersSize) {
  const std::string big = SaveJpeg(dir + "/big.jpg", 1600, 1200);
  std::string message;
  // A 1600×1200 JPEG comes back at the requested 400×300. An empty size gives the full picture.
  EXPECT_EQ(LoadPicture(big, QSize(400, 300), &message).size(), QSize(400, 300));
  EXPECT_EQ(LoadPicture(big, QSize(), &message).size(), QSize(1600, 1200));
  QImage small(48, 32, QImage::Format_RGB32);
  small.fill(Qt::blue);
  ASSERT_TRUE(small.save(QString::fromStdString(dir + "/a.bmp"), "BMP"));
  // The BMP keeps its own 48×32 size despite the 10×10 request.
  EXPECT_EQ(LoadPicture(dir + "/a.bmp", QSize(10, 10), &message).size(), QSize(48, 32));
  // ICO is checked only when Qt can write it here.
  if (small.save(QString::fromStdString(dir + "/a.ico"), "ICO"))
    EXPECT_EQ(LoadPicture(dir + "/a.ico", QSize(), &message).size(), QSize(48, 32));
  EXPECT_TRUE(message.empty()) << message;
}

}  // namespace
}  // namespace fv::test
