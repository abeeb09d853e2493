// Duplicate and similar searches started from the window: the progress
// dialog while the run goes on, "中止", and a store that cannot be written.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "catalog/lifecycle.h"
#include "core/browse_fixture.h"
#include "dupes/dup_search_dialog.h"
#include "dupes/result_store.h"
#include "gui_app.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "settings/settings.h"
#include "ui/command_actions.h"
#include "ui/dup_controller.h"
#include "ui/main_window.h"

namespace fv::test {
namespace {

// Reads the whole file in binary; a missing file gives an empty string. Used to compare a store's
// bytes before and after a run.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DupSearchWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    ASSERT_TRUE(TheCatalog().CreateCatalog(dir + "/Default.fvd"));
    // a.txt and A.TXT differ only in case, and the tests expect the duplicate search to count them
    // as one kind of size 2.
    ASSERT_TRUE(StoreTree(TheCatalog(), {{-1, kKindFixed, "HD1"}, {0, kKindFile, "a.txt", 10}, {0, kKindFile, "b.txt", 1}}));
    ASSERT_TRUE(StoreTree(TheCatalog(), {{-1, kKindFixed, "HD2"}, {0, kKindFile, "A.TXT", 20}}));
    w = std::make_unique<TfrmMain>();
    ASSERT_TRUE(TheCatalog().LoadCatalog(dir + "/Default.fvd"));
    w->Start();
    w->show();
    QCoreApplication::processEvents();
  }
  // The window is destroyed first; the settings file is then removed so values such as
  // REG_DupSearchMode do not carry into the next test.
  void TearDown() override {
    w.reset();
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
  }
  // Calls `step` every few milliseconds while the progress dialog is shown.
  void WhileRunning(std::function<void(TfrmDupSearch&)> step) {
    // The timer is parented to the window and dies with it. A zero interval fires on every pass of
    // the event loop that the progress dialog keeps running; between runs the visibility check
    // makes a tick do nothing.
    auto* t = new QTimer(w.get());
    t->setInterval(0);
    QObject::connect(t, &QTimer::timeout, w.get(), [this, step] {
      if (w->Dup().Dialog().isVisible()) step(w->Dup().Dialog());
    });
    t->start();
  }
  PlatformScope scope;
  std::string dir;
  std::unique_ptr<TfrmMain> w;
};

TEST_F(DupSearchWindowTest, ARunFromTheMenuShowsProgressAndFillsTheStore) {
  QAction* first = MenuItem(*w, QStringLiteral("重複ファイル検索(&S)..."));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->isEnabled());
  QString caption, title, status;
  bool busy = false;
  WhileRunning([&](TfrmDupSearch& d) {
    caption = d.windowTitle();
    title = w->windowTitle();
    // Accumulated over ticks, since any single tick may land when busy is not yet set.
    busy = busy || w->State().busy;
    // Only a non-empty text is kept, so a label cleared later does not erase the text already
    // seen.
    if (!d.findChild<QLabel*>(QStringLiteral("Panel1"))->text().isEmpty())
      status = d.findChild<QLabel*>(QStringLiteral("Panel1"))->text();
  });
  // Returns only after the run ends, which is why the dialog is already hidden below.
  first->trigger();
  EXPECT_EQ(caption, QStringLiteral("重複ファイルの検索中"));
  EXPECT_TRUE(title.endsWith(QStringLiteral(" [重複ファイル検索中...]"))) << title.toStdString();
  EXPECT_TRUE(busy);
  EXPECT_FALSE(status.isEmpty());
  EXPECT_FALSE(w->Dup().Dialog().isVisible());
  EXPECT_EQ(w->windowTitle(), MainWindowTitle());
  EXPECT_FALSE(w->State().busy);
  EXPECT_TRUE(Platform().files->Exists(dir + "/Default.dup"));
  EXPECT_EQ(dupes::Duplicates().FindKindSize("a.txt"), 2);
  EXPECT_EQ(w->Dup().Dialog().findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("3"));
  EXPECT_EQ(w->Dup().Dialog().findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("2"));
  // The first search goes away from the menu and the tool bar once its store exists.
  for (QAction* a : w->Commands().Actions(Cmd::DupSearch)) EXPECT_FALSE(a->isVisible());
  for (QAction* a : w->Commands().Actions(Cmd::LikeSearch)) EXPECT_TRUE(a->isVisible());
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
}

TEST_F(DupSearchWindowTest, StopKeepsThePreviousStore) {
  int changed = 0;
  // Only signals with mode 0 are counted.
  QObject::connect(&w->Dup(), &DupController::resultsChanged, w.get(), [&](int mode) { changed += mode == 0; });
  w->Run(Cmd::DupSearch);
  EXPECT_EQ(changed, 1);
  const std::string before = Slurp(dir + "/Default.dup");
  ASSERT_FALSE(before.empty());
  // A third a.txt would make the kind three strong; the stopped run must not.
  ASSERT_TRUE(StoreTree(TheCatalog(), {{-1, kKindFixed, "HD3"}, {0, kKindFile, "a.txt", 30}}));
  // Every tick clicks "中止", so the re-search stops as soon as its dialog appears.
  WhileRunning([](TfrmDupSearch& d) { d.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
  scope.messages.answers = {MsgResult::Yes};
  w->Run(Cmd::DupResearch);
  EXPECT_FALSE(w->Dup().Dialog().isVisible());
  EXPECT_EQ(scope.messages.TextsUtf8(), "重複ファイルの再検索処理を行いますか？\n");
  // The stopped run leaves the old store byte for byte and no temporary file behind.
  EXPECT_EQ(Slurp(dir + "/Default.dup"), before);
  EXPECT_FALSE(Platform().files->Exists(dir + "/Default.dup.tmp"));
  EXPECT_EQ(dupes::Duplicates().FindKindSize("a.txt"), 2);
  EXPECT_EQ(dupes::Duplicates().GroupCount(), 1);
  EXPECT_EQ(w->windowTitle(), MainWindowTitle());
  EXPECT_FALSE(w->State().busy);
}

TEST_F(DupSearchWindowTest, AStoreThatCannotBeWrittenClosesTheDialogWithAMessage) {
  scope.UseFaultyFiles();
  // Opening the temporary store fails, yet the message names the final path Default.lik.
  scope.faulty.faults.push_back({FaultyFileSystem::Op::Open, "Default.lik.tmp", 0, -1, 0, "Permission denied"});
  w->Run(Cmd::LikeSearch);
  EXPECT_FALSE(w->Dup().Dialog().isVisible());
  ASSERT_EQ(scope.messages.shown.size(), 1u);
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(scope.messages.TextsUtf8(),
            "似たようなファイルの検索結果を保存できませんでした\r\n" + dir + "/Default.lik\r\nPermission denied\n");
  EXPECT_FALSE(Platform().files->Exists(dir + "/Default.lik"));
  // The similar search stays available because no store was written.
  for (QAction* a : w->Commands().Actions(Cmd::LikeSearch)) EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(w->windowTitle(), MainWindowTitle());
}

TEST_F(DupSearchWindowTest, MediaChangesFollowTheSearchMode) {
  w->Run(Cmd::DupSearch);
  ASSERT_EQ(dupes::Duplicates().FindKindSize("a.txt"), 2);
  // 2: deleting a medium runs both searches, each in its dialog.
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 2);
  QStringList captions;
  WhileRunning([&](TfrmDupSearch& d) {
    // A title is added only when it differs from the last, so each run's many ticks record one
    // caption.
    if (captions.isEmpty() || captions.back() != d.windowTitle()) captions << d.windowTitle();
  });
  ASSERT_TRUE(w->SelectNode(MakeEntryId(1, 0)));
  scope.messages.answers = {MsgResult::Yes};
  w->Run(Cmd::DeleteMedium, true);
  EXPECT_EQ(captions, (QStringList{QStringLiteral("重複ファイルの検索中"), QStringLiteral("似たようなファイルの検索中")}));
  // Deleting HD2 leaves a.txt with no partner, so the kind no longer counts.
  EXPECT_EQ(dupes::Duplicates().FindKindSize("a.txt"), 0);
  EXPECT_TRUE(Platform().files->Exists(dir + "/Default.lik"));
  for (QAction* a : w->Commands().Actions(Cmd::LikeSearch)) EXPECT_FALSE(a->isVisible());

  // 1: compacting discards both stores without a word; the first searches
  // come back.
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 1);
  scope.messages.shown.clear();
  w->Run(Cmd::Optimise);
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
  EXPECT_FALSE(Platform().files->Exists(dir + "/Default.dup"));
  EXPECT_FALSE(Platform().files->Exists(dir + "/Default.lik"));
  for (Cmd c : {Cmd::DupSearch, Cmd::LikeSearch})
    for (QAction* a : w->Commands().Actions(c)) EXPECT_TRUE(a->isVisible());
}

}  // namespace
}  // namespace fv::test
