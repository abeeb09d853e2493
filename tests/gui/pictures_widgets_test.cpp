// Media pictures in the window: the page "画像", linking from the window,
// the picture list dialog and the picture loader.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTreeView>

#include "catalog/lifecycle.h"
#include "core/catalog_fixture.h"
#include "gui_app.h"
#include "media_meta/media_image_dialog.h"
#include "platform/text.h"
#include "platform/wallpaper.h"
#include "support/test_env.h"
#include "ui/command_actions.h"
#include "ui/main_window.h"
#include "ui/picture_page.h"

namespace fv::test {
namespace {

// Runs events until the viewer's fade has ended.
void WaitForFade(PictureView& v) {
  QElapsedTimer t;
  t.start();
  while (v.Fading() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::string SaveJpeg(const std::string& path, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(200, 40, 40));
  EXPECT_TRUE(img.save(QString::fromStdString(path), "JPG"));
  return path;
}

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
    SetWallpaperSource([this] { return wallpaper; });
  }
  void TearDown() override { SetWallpaperSource(nullptr); }
  std::unique_ptr<TfrmMain> Open() {
    auto w = std::make_unique<TfrmMain>();
    EXPECT_TRUE(TheCatalog().LoadCatalog(path));
    TheCatalog().LongNames().LoadLongNameFile();
    w->Start();
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  static PictureView& Viewer(TfrmMain& w) { return *w.findChild<PictureView*>("imgMediaPicture"); }

  PlatformScope scope;
  std::string dir, path, photo, wallpaper;
};

TEST_F(PicturesWidgetsTest, CatalogRootShowsTheWallpaperOrTheDefaultPicture) {
  {
    auto w = Open();
    ASSERT_NE(w->findChild<PictureView*>("imgMediaPicture"), nullptr);
    EXPECT_EQ(Viewer(*w).State().Shown(), DefaultPictureToken());
    EXPECT_EQ(Viewer(*w).Image(), DefaultPicture());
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

  Child<QPushButton>(d, "cmdDelete")->click();
  EXPECT_EQ(list->model()->index(0, 1).data().toString(), U("未登録"));
  EXPECT_EQ(TheCatalog().LongNames().PicturePath(0), "");
  // The viewer follows once the first fade ended (the dialog's timer).
  WaitForFade(*d.imgMediaImage);
  EXPECT_EQ(d.imgMediaImage->State().Shown(), DefaultPictureToken());

  scope.dialogs.answers = {photo};
  emit d.imgMediaImage->doubleClicked();
  EXPECT_EQ(list->model()->index(0, 1).data().toString().toStdString(), photo);
  EXPECT_EQ(TheCatalog().LongNames().PicturePath(0), photo);
}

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

TEST_F(PicturesWidgetsTest, UnreadablePicturesGiveTheDefaultAndAMessage) {
  const std::string broken = dir + "/broken.jpg";
  WriteFile(broken, std::string("\xFF\xD8\xFF\xE0garbage", 11));
  const std::string metafile = dir + "/scan.emf";
  WriteFile(metafile, "x");
  for (const std::string& p : {broken, metafile, dir + "/fake.bmp"}) {
    if (p == dir + "/fake.bmp") WriteFile(p, "BM garbage");
    scope.messages.shown.clear();
    PictureView v;
    v.ShowPicture(p);
    EXPECT_EQ(v.Image(), DefaultPicture()) << p;
    ASSERT_EQ(scope.messages.shown.size(), 1u) << p;
    EXPECT_NE(scope.messages.shown[0].text.find(p), std::string::npos) << scope.messages.TextsUtf8();
  }
}

TEST_F(PicturesWidgetsTest, LoaderDecodesEachFormatAtTheViewersSize) {
  const std::string big = SaveJpeg(dir + "/big.jpg", 1600, 1200);
  std::string message;
  EXPECT_EQ(LoadPicture(big, QSize(400, 300), &message).size(), QSize(400, 300));
  EXPECT_EQ(LoadPicture(big, QSize(), &message).size(), QSize(1600, 1200));
  QImage small(48, 32, QImage::Format_RGB32);
  small.fill(Qt::blue);
  ASSERT_TRUE(small.save(QString::fromStdString(dir + "/a.bmp"), "BMP"));
  EXPECT_EQ(LoadPicture(dir + "/a.bmp", QSize(10, 10), &message).size(), QSize(48, 32));
  if (small.save(QString::fromStdString(dir + "/a.ico"), "ICO"))
    EXPECT_EQ(LoadPicture(dir + "/a.ico", QSize(), &message).size(), QSize(48, 32));
  EXPECT_TRUE(message.empty()) << message;
}

}  // namespace
}  // namespace fv::test
