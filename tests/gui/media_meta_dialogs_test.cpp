// The classification window and the storage-detail list driven through
// their named controls, opened from the main window's commands.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include "core/catalog_fixture.h"
#include "catalog/lifecycle.h"
#include "gui_app.h"
#include "media_meta/area_sub_list_dialog.h"
#include "media_meta/division_dialog.h"
#include "media_meta/name_lists.h"
#include "support/test_env.h"
#include "ui/class_tabs.h"
#include "ui/main_window.h"

namespace fv::test {
namespace {

// Collects a tab bar's captions in order, so whole tab lists can be compared in one check.
QStringList TabTexts(QTabBar* bar) {
  QStringList l;
  for (int i = 0; i < bar->count(); ++i) l << bar->tabText(i);
  return l;
}

// Fixture with three discs of two entries each and no classification. D1 and D3 are stored at the
// location "Box" and D2 at none.
class MediaMetaDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    path = dir + "/Default.fvd";
    Catalog& cat = TheCatalog();
    ASSERT_TRUE(cat.CreateCatalog(path));
    struct Disc {
      const char *name, *cls, *loc;
    } discs[] = {{"D1", "", "Box"}, {"D2", "", ""}, {"D3", "", "Box"}};
    for (const Disc& d : discs) {
      FakeMedium m = FakeMedium::Make(Sj(d.name), 2);
      m.info.Classification = Sj(d.cls);
      m.info.Location = Sj(d.loc);
      ASSERT_TRUE(m.StoreInto(cat));
    }
    // The counts and name lists are rebuilt after storing, so the dialogs start from the stored
    // classifications and locations, such as the "Box" tab.
    cat.Recount();
    TheNameLists().RebuildAll(cat);
  }
  PlatformScope scope;
  std::string dir, path;
};

TEST_F(MediaMetaDialogs, AddNameMoveAndCancelStillRefreshTheMainWindow) {
  TfrmMain w;
  w.Start();
  // The same dialog object is later run by the window's ChangeClassification command, so the
  // checks made here and inside the timer refer to one instance.
  TfrmDivision& d = TfrmDivision::Of(&w);
  d.Prepare(DivisionMode::Classification);
  d.show();
  auto* before = Child<QTabBar>(d, "tabBefore");
  auto* after = Child<QTabBar>(d, "tabAfter");
  auto* move = Child<QPushButton>(d, "cmdMove");
  auto* moveAll = Child<QPushButton>(d, "cmdMoveAll");
  EXPECT_EQ(d.windowTitle(), U("メディアの分類変更"));
  EXPECT_EQ(TabTexts(before), QStringList{U("すべて")});
  EXPECT_EQ(after->count(), 0);
  EXPECT_FALSE(move->isEnabled());
  EXPECT_FALSE(moveAll->isEnabled());
  // In classification mode the detail panel stays hidden. It shows in location mode.
  EXPECT_FALSE(Child<QWidget>(d, "pnlDetail")->isVisible());

  // An empty name is refused with a message.
  Child<QPushButton>(d, "cmdAdd")->click();
  EXPECT_EQ(scope.messages.TextsUtf8(), "新規分類の名称が未入力です。\n");
  // Adding the first name creates its after-tab. That enables moving all, but single move needs a
  // ticked row.
  Child<QLineEdit>(d, "txtNewName")->setText(U("音楽"));
  Child<QPushButton>(d, "cmdAdd")->click();
  EXPECT_EQ(TabTexts(after), QStringList{U("音楽")});
  EXPECT_TRUE(moveAll->isEnabled());
  EXPECT_FALSE(move->isEnabled());

  // Ticking the first row through the model enables ">".
  auto* list = Child<QTreeView>(d, "lvBefore");
  // A row ticked through CheckStateRole counts at once: the label shows ticked/total as 1/3 and
  // the move tooltip names one medium.
  list->model()->setData(list->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_TRUE(move->isEnabled());
  EXPECT_EQ(Child<QLabel>(d, "lblBefore")->text(), U("変更前 [すべて] (1/3)"));
  EXPECT_EQ(move->toolTip(), U("すべて → 音楽\r\n1件の分類を移動"));
  // File bytes kept from before the move, so the test can show later that cancelling left the file
  // unchanged.
  const std::string file = ReadFile(path);
  move->click();
  EXPECT_EQ(Child<QLabel>(d, "lblAfter")->text(), U("変更後 [音楽] (1)"));
  // Once a medium carries the new name, that name also appears among the before-tabs.
  EXPECT_EQ(TabTexts(before), (QStringList{U("すべて"), U("音楽")}));

  // The management command runs the window; "キャンセル" answered with Yes
  // drops the move and the window's classification tabs are rebuilt.
  scope.messages.answers = {MsgResult::Yes};
  // A filter set here has to be empty afterwards, which shows that the main window was refreshed
  // even though the dialog was cancelled.
  TheCatalog().SetClassificationFilter(Sj("x"));  // the refresh empties it
  // Queued on a zero timer so it runs from the event loop while w.Run is still showing the dialog.
  // It moves again, then cancels; the scripted Yes confirms the cancel.
  QTimer::singleShot(0, [&d] {
    d.Form().SelectRightTab(0);
    d.Form().Move(true);
    Child<QPushButton>(d, "cmdCancel")->click();
  });
  w.Run(Cmd::ChangeClassification);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(ReadFile(path), file);
  EXPECT_TRUE(TheCatalog().Medium(0).Classification.empty());
  EXPECT_TRUE(TheCatalog().ClassificationFilter().empty());
  auto* tabs = w.findChild<ClassTabs*>();
  ASSERT_NE(tabs, nullptr);
  // After the refresh the main window has one classification tab, since no medium kept a
  // classification.
  EXPECT_EQ(tabs->Count(), 1);
}

TEST_F(MediaMetaDialogs, LocationModeEditsADetailAndClosingAsks) {
  TfrmMain w;
  w.Start();
  TfrmDivision& d = TfrmDivision::Of(&w);
  d.Prepare(DivisionMode::Location);
  d.show();
  EXPECT_EQ(d.windowTitle(), U("メディアの保管場所変更"));
  EXPECT_EQ(Child<QPushButton>(d, "cmdAdd")->text(), U("保管場所の追加"));
  EXPECT_TRUE(Child<QWidget>(d, "pnlDetail")->isVisible());
  EXPECT_EQ(TabTexts(Child<QTabBar>(d, "tabBefore")), (QStringList{U("すべて"), U("保管場所未登録"), U("Box")}));
  // Tab 1 lists media with no location, which is D2 only.
  Child<QTabBar>(d, "tabBefore")->setCurrentIndex(1);
  EXPECT_EQ(Child<QTreeView>(d, "lvBefore")->model()->rowCount(), 1);
  auto* detailOk = Child<QPushButton>(d, "cmdDetail");
  EXPECT_FALSE(detailOk->isEnabled());
  auto* after = Child<QTreeView>(d, "lvAfter");
  // The detail button is enabled only once a row of the after-list is current. Here the detail is
  // stored on medium 2 in memory.
  after->setCurrentIndex(after->model()->index(1, 0));
  EXPECT_TRUE(detailOk->isEnabled());
  Child<QLineEdit>(d, "txtDetail")->setText(QStringLiteral("A-7"));
  detailOk->click();
  EXPECT_EQ(TheCatalog().Medium(2).LocationDetail.str(), "A-7");
  // Closing the window asks; "いいえ" keeps it open.
  scope.messages.answers = {MsgResult::No};
  d.close();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(scope.messages.TextsUtf8(), "変更内容を取り消しますか？\n");
  // Unlike close, cmdOK shuts the window without a question. A fresh load shows the detail reached
  // the file.
  Child<QPushButton>(d, "cmdOK")->click();
  EXPECT_FALSE(d.isVisible());
  Catalog fresh;
  ASSERT_TRUE(fresh.LoadCatalog(path));
  EXPECT_EQ(fresh.Medium(2).LocationDetail.str(), "A-7");
}

TEST_F(MediaMetaDialogs, StorageDetailListNumbersTickedRows) {
  TfrmMain w;
  w.Start();
  TfrmAreaSubList& d = TfrmAreaSubList::Of(&w);
  d.Prepare();
  d.show();
  EXPECT_EQ(d.windowTitle(), U("保管場所詳細一覧"));
  auto* number = Child<QLineEdit>(d, "txtNumber");
  // The number starts at 001. The example label joins the prefix and the number, so prefix B gives
  // B001.
  EXPECT_EQ(number->text(), QStringLiteral("001"));
  EXPECT_EQ(Child<QLabel>(d, "lblExample")->text(), U("例：あそこ_001"));
  Child<QLineEdit>(d, "txtPrefix")->setText(QStringLiteral("B"));
  EXPECT_EQ(Child<QLabel>(d, "lblExample")->text(), U("例：B001"));
  Child<QPushButton>(d, "cmdAllOn")->click();
  // Setting with an empty number is refused with one message.
  number->clear();
  Child<QPushButton>(d, "cmdSet")->click();
  EXPECT_EQ(scope.messages.shown.size(), 1u);
  // With every row ticked and the start at 001, rows are numbered in order, so row 2 gets B003 in
  // both the list and medium 2.
  number->setText(QStringLiteral("001"));
  Child<QPushButton>(d, "cmdSet")->click();
  auto* list = Child<QTreeView>(d, "lvMedia");
  EXPECT_EQ(list->model()->index(2, 1).data().toString(), QStringLiteral("B003"));
  EXPECT_EQ(TheCatalog().Medium(2).LocationDetail.str(), "B003");
  // "キャンセル" with Yes restores every detail.
  scope.messages.answers = {MsgResult::Yes};
  Child<QPushButton>(d, "cmdCancel")->click();
  EXPECT_FALSE(d.isVisible());
  for (int m = 0; m < 3; ++m) EXPECT_TRUE(TheCatalog().Medium(m).LocationDetail.empty());
}

}  // namespace
}  // namespace fv::test
