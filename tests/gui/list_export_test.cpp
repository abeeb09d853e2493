// The file list's copy commands in the window: each form to the clipboard
// and to a file, the folder form's visibility and progress while a long
// listing is built.

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <regex>

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "core/browse_fixture.h"
#include "gui_app.h"
#include "platform/clipboard.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "ui/command_actions.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"

namespace fv::test {
namespace {

// Each test gets a catalog with the optical medium DISC1, holding top.txt and a folder docs with
// a.txt and b.TXT, loaded into a shown main window that uses a memory clipboard.
class ListExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    ASSERT_TRUE(TheCatalog().CreateCatalog(dir + "/Default.fvd"));
    // The first field of each entry is the position of its parent in this list, with -1 for the
    // medium itself: docs sits under DISC1, and a.txt and b.TXT under docs.
    ASSERT_TRUE(StoreTree(TheCatalog(), {{-1, kKindOptical, "DISC1"},
                                         {0, kKindFolder, "docs"},
                                         {0, kKindFile, "top.txt", 5},
                                         {1, kKindFile, "a.txt", 10},
                                         {1, kKindFile, "b.TXT", 5000}}));
    // Called after the base tree is stored and before the window loads the catalog, so a
    // subclass's media appear in the window.
    AddMedia();
    // Written before the window is built; the copy button's hint test expects the hint that
    // belongs to this value.
    WriteSettingInteger(SettingKey::REG_ClipBordDefault, 5);
    w = std::make_unique<TfrmMain>();
    ASSERT_TRUE(TheCatalog().LoadCatalog(dir + "/Default.fvd"));
    w->Start();
    w->show();
    QCoreApplication::processEvents();
    clip = dynamic_cast<MemoryClipboard*>(Platform().clipboard);
    ASSERT_TRUE(clip);
  }
  virtual void AddMedia() {}
  // The window goes first, then the settings file the tests wrote is removed; a failed removal is
  // ignored.
  void TearDown() override {
    w.reset();
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
  }
  // Shows a tree node ("" = the catalog) and selects every row of its list.
  void SelectAllIn(const char* path) {
    ASSERT_TRUE(w->SelectPath(Sj(path)));
    w->List().CurrentView()->selectAll();
  }

  PlatformScope scope;
  std::string dir;
  std::unique_ptr<TfrmMain> w;
  MemoryClipboard* clip = nullptr;
};

TEST_F(ListExportTest, EachFormToTheClipboardAndToAFile) {
  const char* kHeader = "\"名前\"\r\n";
  struct Case {
    Cmd cmd;
    int default_form;  // REG_ClipBordDefault
    const char* node;
    const char* text;   // UTF-8
    const char* title;  // of the proposed file name
  } cases[] = {
      {Cmd::CopyNameSimple, 0, "DISC1\\docs", "a.txt\r\nb.TXT\r\n", "ファイル名"},
      {Cmd::CopyPathSimple, 0, "DISC1\\docs", "docs\\a.txt\r\ndocs\\b.TXT\r\n", "フルパス名"},
      {Cmd::CopyName, 0, "DISC1\\docs", "\"a.txt\"\r\n\"b.TXT\"\r\n", "ファイル名"},
      {Cmd::CopyPath, 0, "DISC1\\docs", "\"docs\\a.txt\"\r\n\"docs\\b.TXT\"\r\n", "フルパス名"},
      {Cmd::CopyFolderAll, 0, "DISC1", "\"docs\\a.txt\"\r\n\"docs\\b.TXT\"\r\n", "フォルダ配下すべて"},
      {Cmd::CopyMediumAll, 0, "DISC1\\docs",
       "[メディア名：DISC1]\r\n\"docs\\a.txt\"\r\n\"docs\\b.TXT\"\r\n\"top.txt\"\r\n\r\n", "カレントのメディア情報すべて"},
      {Cmd::CopyMediumAll, 0, "",
       "【メディア名：DISC1】\r\n\"docs\\a.txt\"\r\n\"docs\\b.TXT\"\r\n\"top.txt\"\r\n\r\n", "メディア情報すべて"},
      // The tool button and "ファイル名(&N)" follow the default form.
      {Cmd::CopyToClipboard, 6, "DISC1\\docs", "docs\\a.txt\r\ndocs\\b.TXT\r\n", "フルパス名"},
      {Cmd::CopyName, 2, "DISC1", "\"docs\\a.txt\"\r\n\"docs\\b.TXT\"\r\n", "フォルダ配下すべて"},
  };
  // n names the trace and gives each case its own output file.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // Simple forms have no header line; CopyToClipboard counts as simple only when default form 6
    // is set.
    const bool simple = c.cmd == Cmd::CopyNameSimple || c.cmd == Cmd::CopyPathSimple ||
                        (c.cmd == Cmd::CopyToClipboard && c.default_form == 6);
    const std::string want = Sj(std::string(simple ? "" : kHeader) + c.text);
    WriteSettingInteger(SettingKey::REG_ClipBordDefault, c.default_form);
    WriteSettingInteger(SettingKey::REG_ClipBordFileWrite, 0);
    SelectAllIn(c.node);
    clip->text.clear();
    w->Run(c.cmd, false, false, Place::ListPopupCopy);
    EXPECT_EQ(clip->text, want);

    // The same export to a file: the proposed name, ".txt" appended.
    WriteSettingInteger(SettingKey::REG_ClipBordFileWrite, 1);
    // For example "out0.log": the name lacks ".txt", so the export writes out0.log.txt.
    const std::string chosen = dir + "/out" + std::to_string(n++) + ".log";
    scope.dialogs.answers = {chosen};
    scope.dialogs.requests.clear();
    clip->text.clear();
    w->Run(c.cmd, false, false, Place::ListPopupCopy);
    ASSERT_EQ(scope.dialogs.requests.size(), 1u);
    // The proposed name is 14 digits, an underscore, the case's title and ".txt".
    EXPECT_TRUE(std::regex_match(scope.dialogs.requests[0].initial_name,
                                 std::regex("[0-9]{14}_" + std::string(c.title) + "\\.txt")))
        << scope.dialogs.requests[0].initial_name;
    EXPECT_EQ(text::Cp932ToUtf8(scope.dialogs.requests[0].filter),
              "テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*");
    EXPECT_EQ(ReadFile(chosen + ".txt"), want);
    // Writing to a file leaves the clipboard empty.
    EXPECT_TRUE(clip->text.empty());
  }

  // A cancelled dialog writes nothing; a name holding ".txt" is kept.
  scope.dialogs.answers = {std::nullopt, dir + "/keep.TXT.bak"};
  w->Run(Cmd::CopyName, false, false, Place::ListPopupCopy);
  w->Run(Cmd::CopyName, false, false, Place::ListPopupCopy);
  EXPECT_FALSE(Platform().files->Exists(dir + "/keep.TXT.bak.txt"));
  EXPECT_TRUE(Platform().files->Exists(dir + "/keep.TXT.bak"));

  // Nothing selected: the warning, and no output.
  WriteSettingInteger(SettingKey::REG_ClipBordFileWrite, 0);
  // With no rows selected, CopyToClipboard leaves the clipboard as it was and shows the warning.
  w->List().CurrentView()->clearSelection();
  clip->text = "before";
  w->Run(Cmd::CopyToClipboard, false, false, Place::ListTools);
  EXPECT_EQ(clip->text, "before");
  EXPECT_NE(scope.messages.TextsUtf8().find("クリップボードにコピーするファイル名、またはフォルダ名が不明です"),
            std::string::npos);
}

TEST_F(ListExportTest, CopyButtonHintAndFolderFormOfferedBelowTheCatalogOnly) {
  EXPECT_EQ(w->Commands().At(Cmd::CopyToClipboard, Place::ListTools)->toolTip(),
            U("クリップボードへコピー(ファイル名（シンプル）)"));
  auto* menu = w->findChild<QMenu*>("mnuListPopup");
  ASSERT_TRUE(menu);
  QAction* folder = w->Commands().At(Cmd::CopyFolderAll, Place::ListPopupCopy);
  for (const char* node : {"", "DISC1", "DISC1\\docs"}) {
    ASSERT_TRUE(w->SelectPath(Sj(node)));
    // Emitted by hand so that the menu's update runs without the menu being opened.
    emit menu->aboutToShow();
    // *node != 0 holds for any path below the catalog, so the folder form is hidden only at "".
    EXPECT_EQ(folder->isVisible(), *node != 0) << node;
    if (*node) EXPECT_TRUE(folder->isEnabled()) << node;
  }
}

// Adds the medium BIG, with a folder many holding 3000 one-byte files, to make the listing long.
class LongListExportTest : public ListExportTest {
  void AddMedia() override {
    std::vector<TreeEntry> big{{-1, kKindFixed, "BIG"}, {0, kKindFolder, "many"}};
    for (int i = 0; i < 3000; ++i) big.push_back({1, kKindFile, "f" + std::to_string(i) + ".dat", 1});
    ASSERT_TRUE(StoreTree(TheCatalog(), big));
  }
};

TEST_F(LongListExportTest, ShowsProgressAndLetsTheWindowPaint) {
  SelectAllIn("BIG");
  auto* status = w->findChild<QLabel*>("stbPanel0");
  const QString before = status->text();
  bool busy_seen = false;
  QString progress;
  // A zero timer fires only when the export lets events run, so it records the busy state and the
  // status text in the middle of the export.
  QTimer::singleShot(0, [&] {
    busy_seen = TheLifecycle().Busy() && !w->Commands().At(Cmd::ReadMedium, Place::MenuMedia)->isEnabled();
    progress = status->text();
  });
  w->Run(Cmd::CopyMediumAll, false, false, Place::ListPopupCopy);
  EXPECT_TRUE(busy_seen);
  EXPECT_TRUE(progress.startsWith(U("出力中..."))) << progress.toStdString();
  // Afterwards the status text, the busy flag and ReadMedium are back to their state before the
  // export.
  EXPECT_EQ(status->text(), before);
  EXPECT_FALSE(TheLifecycle().Busy());
  EXPECT_TRUE(w->Commands().At(Cmd::ReadMedium, Place::MenuMedia)->isEnabled());
  // The last file, f2999.dat, is in the output, so the listing ran to its end.
  EXPECT_NE(clip->text.find("many\\f2999.dat"), std::string::npos);
}

}  // namespace
}  // namespace fv::test
