// The main window's frame: pages, commands and their enabling, the tree,
// renaming, stored layout and the close rule.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>

#include "catalog/lifecycle.h"
#include "core/catalog_fixture.h"
#include "gui_app.h"
#include "settings/settings.h"
#include "support/test_env.h"
#include "ui/command_actions.h"
#include "ui/main_window.h"
#include "ui/translations.h"

namespace fv::test {
namespace {

// Fixture giving each test a newly created, empty catalog file in its own temporary folder. Tests
// add media first and then call Open, so the window sees the catalog as it stands on disk at that
// moment.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    path = dir + "/Default.fvd";
    // Asserted in SetUp so a test stops at once if the catalog cannot be created, since every test
    // reads from this path.
    ASSERT_TRUE(TheCatalog().CreateCatalog(path));
  }
  // Stores one fake medium per name, each made with Make(n, 4). The tests below expect the first
  // name at tree row 0 and the second at row 1.
  void AddMedia(std::initializer_list<const char*> names) {
    for (const char* n : names) ASSERT_TRUE(FakeMedium::Make(n, 4).StoreInto(TheCatalog()));
  }
  // The catalog is loaded again here so media stored after SetUp are seen. Pending events are then
  // processed so the tree and pages are filled before any check. The caller owns the window, and
  // it closes when the pointer goes out of scope.
  std::unique_ptr<TfrmMain> Open() {
    auto w = std::make_unique<TfrmMain>();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(TheCatalog().LoadCatalog(path));
    w->Start();
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  // Holds the scripted answers for messages and dialogs; tests read scope.messages.shown to see
  // what was raised.
  PlatformScope scope;
  std::string dir, path;
};

// The window is opened twice: first with no media, then after one medium is added. The inner block
// destroys the first window before the second opens.
TEST_F(FrameTest, PagesOtherThanTheMediaPageShowOnlyWithMedia) {
  {
    auto w = Open();
    auto* main = w->findChild<QTabWidget*>("pgcMain");
    auto* view = w->findChild<QTabWidget*>("pgcView");
    ASSERT_TRUE(main && view);
    // pgcMain has 4 pages and pgcView has 5. Page 0 of each is the only one that shows with no
    // media, and Search is disabled then.
    ASSERT_EQ(main->count(), 4);
    ASSERT_EQ(view->count(), 5);
    EXPECT_EQ(main->tabText(0), QStringLiteral("メディア"));
    EXPECT_EQ(view->tabText(4), QStringLiteral("トップ 10"));
    for (int p = 1; p < 4; ++p) EXPECT_FALSE(main->isTabVisible(p)) << p;
    for (int p = 1; p < 5; ++p) EXPECT_FALSE(view->isTabVisible(p)) << p;
    EXPECT_FALSE(w->Commands().First(Cmd::Search)->isEnabled());
  }
  AddMedia({"A"});
  auto w = Open();
  auto* main = w->findChild<QTabWidget*>("pgcMain");
  auto* view = w->findChild<QTabWidget*>("pgcView");
  // With one medium, pages 1 to 3 of pgcMain and pages 1 and 3 of pgcView show; page 4 of pgcView
  // is not checked here.
  for (int p = 1; p < 4; ++p) EXPECT_TRUE(main->isTabVisible(p)) << p;
  EXPECT_TRUE(view->isTabVisible(1));
  EXPECT_FALSE(view->isTabVisible(2));  // "プロパティ" never shows
  EXPECT_TRUE(view->isTabVisible(3));
}

TEST_F(FrameTest, TheTreeShowsTheCatalogAndItsMediaAndEntersThem) {
  AddMedia({"A", "B"});
  auto w = Open();
  auto* tree = w->findChild<QTreeView*>("TreeView1");
  ASSERT_TRUE(tree);
  // The single top-level row is the catalog and its children are the media, so row 1 under it is
  // B.
  const QModelIndex root = tree->model()->index(0, 0);
  EXPECT_EQ(root.data().toString(), QStringLiteral("FerrovanFree"));
  EXPECT_EQ(tree->model()->rowCount(root), 2);
  EXPECT_EQ(tree->model()->index(1, 0, root).data().toString(), QStringLiteral("B"));
  // -1 is the catalog node. Selecting MakeEntryId(1, 0) enters medium B, whose file list then
  // holds three rows.
  EXPECT_EQ(w->CurrentNodeId(), -1);
  ASSERT_TRUE(w->SelectNode(MakeEntryId(1, 0)));
  EXPECT_EQ(w->CurrentNodeId(), MakeEntryId(1, 0));
  EXPECT_EQ(w->browser().file_list.size(), 3u);
  // "上へ移動" goes back to the catalog; at the catalog it is disabled.
  w->Run(Cmd::Up);
  EXPECT_EQ(w->CurrentNodeId(), -1);
  EXPECT_FALSE(w->Commands().First(Cmd::Up)->isEnabled());
  // The history steps back to the medium.
  ASSERT_TRUE(w->Commands().First(Cmd::Back)->isEnabled());
  w->Run(Cmd::Back);
  EXPECT_EQ(w->CurrentNodeId(), MakeEntryId(1, 0));
}

// Each case edits a tree node through the model's EditRole. It records the text tried, the name
// the node shows afterwards, and whether one duplicate-name message appears. The cases run in
// order on the same node, so A is renamed to C only by the last case.
TEST_F(FrameTest, RenamingAMediumChecksTheName) {
  AddMedia({"A", "B"});
  auto w = Open();
  auto* tree = w->findChild<QTreeView*>("TreeView1");
  const QModelIndex root = tree->model()->index(0, 0);
  const QModelIndex a = tree->model()->index(0, 0, root);
  struct Case {
    QModelIndex node;
    const char* text;
    const char* stays;
    bool error;
  } cases[] = {
      {a, "A", "A", true},         // its own name is a duplicate too
      {a, "B", "A", true},         // another medium's name
      {root, "X", "FerrovanFree", false},  // not a medium: reverts
      {a, "", "A", false},         // no name: reverts
      {a, "C", "C", false},
  };
  for (const Case& c : cases) {
    // Cleared before each case so the count covers only this edit.
    scope.messages.shown.clear();
    tree->model()->setData(c.node, QString::fromUtf8(c.text), Qt::EditRole);
    EXPECT_EQ(c.node.data().toString(), QString::fromUtf8(c.stays)) << c.text;
    EXPECT_EQ(scope.messages.shown.size(), c.error ? 1u : 0u) << c.text;
    if (c.error) {
      EXPECT_EQ(scope.messages.TextsUtf8(), "名前が重複します、上書きしますか\n");
    }
  }
  // A separate Catalog read from the file proves the accepted rename was written to disk, both to
  // the medium's Name and to its root entry's Name.
  Catalog fresh;
  ASSERT_TRUE(fresh.LoadCatalog(path));
  EXPECT_EQ(fresh.Medium(0).Name.str(), "C");
  EXPECT_EQ(fresh.Medium(0).Root.Name.str(), "C");
}

// Each case stores a window position and panel sizes, then checks what MainLayout::Read makes of
// them. In these cases ApplyRect is true only when neither top nor left is zero. The tree width
// has a floor of 200 (150 gives 200, 260 stays 260). The duplicate panel height has a floor of 103
// (50 gives 103, 150 stays 150).
TEST_F(FrameTest, StoredLayoutIsAppliedWithItsFloors) {
  struct Case {
    int top, left, tree, panel;
    bool moved;
    int want_tree, want_panel;
  } cases[] = {{0, 300, 150, 50, false, 200, 103}, {120, 0, 260, 150, false, 260, 150},
               {120, 300, 180, 90, true, 200, 103}};
  for (const Case& c : cases) {
    WriteSettingInteger(SettingKey::REG_MainFrameTop, c.top);
    WriteSettingInteger(SettingKey::REG_MainFrameLeft, c.left);
    WriteSettingInteger(SettingKey::REG_MainFrameWidth, 1100);
    WriteSettingInteger(SettingKey::REG_MainFrameHeight, 700);
    WriteSettingInteger(SettingKey::REG_MainTreeViewWidth, c.tree);
    WriteSettingInteger(SettingKey::REG_MainDupPanelHeight, c.panel);
    const MainLayout l = MainLayout::Read();
    EXPECT_EQ(l.ApplyRect(), c.moved);
    EXPECT_EQ(l.tree_width, c.want_tree);
    EXPECT_EQ(l.dup_panel_height, c.want_panel);
    auto w = Open();
    // Whatever width was stored, the splitter's first pane ends up at least 200 wide.
    EXPECT_GE(w->findChild<QSplitter*>("splMain")->sizes().value(0), 200);
    // The stored width of 1100 is applied only when the rectangle is applied.
    if (c.moved) {
      EXPECT_EQ(w->width(), 1100);
    }
  }
}

TEST_F(FrameTest, TabPositionsEnableWrappingAndSidesAsTheyAllow) {
  AddMedia({"A"});
  auto w = Open();
  CommandActions& cmd = w->Commands();
  // Refreshes command states before reading. The action is taken from MediaPopup when it exists
  // there, otherwise from MediaPopupTabs.
  auto enabled = [&](Cmd c) {
    w->RefreshCommands();
    return cmd.At(c, Place::MediaPopup) ? cmd.At(c, Place::MediaPopup)->isEnabled()
                                         : cmd.At(c, Place::MediaPopupTabs)->isEnabled();
  };
  EXPECT_TRUE(enabled(Cmd::WrapTabs));
  EXPECT_TRUE(enabled(Cmd::TabLeft));
  // With tabs on the left, wrapping is disabled and the side actions act as one checked group.
  // Moving the tabs to the bottom enables wrapping again. Running WrapTabs with both flags false
  // then disables the left and right positions.
  w->Run(Cmd::TabLeft);
  EXPECT_FALSE(enabled(Cmd::WrapTabs));
  EXPECT_TRUE(cmd.At(Cmd::TabLeft, Place::MediaPopupTabs)->isChecked());
  EXPECT_FALSE(cmd.At(Cmd::TabTop, Place::MediaPopupTabs)->isChecked());
  w->Run(Cmd::TabBottom);
  EXPECT_TRUE(enabled(Cmd::WrapTabs));
  w->Run(Cmd::WrapTabs, false, false);
  EXPECT_FALSE(enabled(Cmd::TabLeft));
  EXPECT_FALSE(enabled(Cmd::TabRight));
}

TEST_F(FrameTest, WhileBusyTheCatalogCommandsAreOffAndClosingIsRefused) {
  AddMedia({"A"});
  // Deleting A leaves one deleted slot, so Optimise starts enabled and its tooltip carries the
  // count 1.
  ASSERT_TRUE(TheCatalog().DeleteMedium(0));
  AddMedia({"B"});
  auto w = Open();
  CommandActions& cmd = w->Commands();
  EXPECT_TRUE(cmd.At(Cmd::Optimise, Place::MainTools)->isEnabled());
  EXPECT_EQ(cmd.At(Cmd::Optimise, Place::MainTools)->toolTip(), QStringLiteral("DB最適化(削除済みメディア数=1)"));
  // While busy, the listed commands are off in every place but Exit stays on. close() returns
  // false and the busy message is shown.
  TheLifecycle().SetBusy(true);
  for (Cmd c : {Cmd::OpenCatalog, Cmd::NewCatalog, Cmd::Optimise, Cmd::DeleteMedium, Cmd::RenameMedium, Cmd::Back})
    for (QAction* a : cmd.Actions(c)) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(cmd.First(Cmd::Exit)->isEnabled());
  EXPECT_FALSE(w->close());
  EXPECT_EQ(scope.messages.TextsUtf8(), "処理中...\r\n処理が完了してから終了してください\n");
  TheLifecycle().SetBusy(false);
  EXPECT_TRUE(cmd.First(Cmd::OpenCatalog)->isEnabled());
  // Optimising: the button goes off once nothing is left to do.
  w->Run(Cmd::Optimise);
  EXPECT_FALSE(cmd.At(Cmd::Optimise, Place::MainTools)->isEnabled());
  EXPECT_EQ(cmd.At(Cmd::Optimise, Place::MainTools)->toolTip(), QStringLiteral("DB最適化"));
  EXPECT_TRUE(cmd.At(Cmd::Optimise, Place::MenuFile)->isEnabled());
}

TEST_F(FrameTest, AChangeByAnotherProgramIsRefusedAndTheCatalogReadAgain) {
  AddMedia({"A", "B"});
  auto w = Open();
  {
    // The second Catalog writes a third medium to the same file while the window holds the older
    // copy. It lives in its own block, so it is gone before the window acts.
    Catalog other;  // another program adds a medium meanwhile
    ASSERT_TRUE(other.LoadCatalog(path));
    ASSERT_TRUE(FakeMedium::Make("C", 3).StoreInto(other));
  }
  ASSERT_TRUE(w->SelectNode(MakeEntryId(0, 0)));
  scope.messages.answers = {MsgResult::Yes};  // delete A?
  w->Run(Cmd::DeleteMedium);
  // The delete is refused and the window reads the file again. The tree then shows three media,
  // and the file still has three live media with slot 0, A, not deleted.
  EXPECT_NE(scope.messages.TextsUtf8().find("他のプロセスによって変更されました"), std::string::npos);
  QCoreApplication::processEvents();
  auto* tree = w->findChild<QTreeView*>("TreeView1");
  const QModelIndex root = tree->model()->index(0, 0);
  EXPECT_EQ(tree->model()->rowCount(root), 3);
  Catalog check;
  ASSERT_TRUE(check.LoadCatalog(path));
  EXPECT_EQ(check.Counts().LiveMedia, 3);
  EXPECT_TRUE(check.SlotLive(0));
}

TEST_F(FrameTest, MenuItemsOfTheCatalogShowTheStandardPageFirstButtonsDoNot) {
  AddMedia({"A"});
  auto w = Open();
  auto* main = w->findChild<QTabWidget*>("pgcMain");
  auto* view = w->findChild<QTabWidget*>("pgcView");
  main->setCurrentIndex(2);
  view->setCurrentIndex(3);
  // The same command behaves differently by place. From the tool bar it leaves both tab widgets
  // where they were. From the File menu it first switches both to page 0, even though the dialog
  // is cancelled.
  w->Commands().At(Cmd::OpenCatalog, Place::MainTools)->trigger();  // cancelled dialog
  EXPECT_EQ(main->currentIndex(), 2);
  EXPECT_EQ(view->currentIndex(), 3);
  w->Commands().At(Cmd::OpenCatalog, Place::MenuFile)->trigger();
  EXPECT_EQ(main->currentIndex(), 0);
  EXPECT_EQ(view->currentIndex(), 0);
}

TEST_F(FrameTest, EveryRowOfTheTableHasItsAction) {
  auto w = Open();
  // Each table row must have an action at its command and place; the caption names the row that
  // fails.
  for (const CommandRow& row : CommandTable()) EXPECT_TRUE(w->Commands().At(row.cmd, row.place)) << row.caption;
}

TEST(Translations, QtSpeaksJapanese) {
  App();
  // Two Qt strings from different contexts must come back translated once the Japanese
  // translations are installed.
  ASSERT_TRUE(InstallJapaneseTranslations(App()));
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

}  // namespace
}  // namespace fv::test
