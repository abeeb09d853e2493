// The duplicate and similar result pages, the detail panel under the file
// list, the jump from a member to its row and the detail copy dialog.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QThread>
#include <QTreeView>

#include "catalog/lifecycle.h"
#include "core/browse_fixture.h"
#include "dupes/dup_sub_clipbord_dialog.h"
#include "dupes/result_store.h"
#include "gui_app.h"
#include "platform/main_thread.h"
#include "platform/paths.h"
#include "platform/qt_convert.h"
#include "settings/settings.h"
#include "ui/dup_controller.h"
#include "ui/dup_detail_panel.h"
#include "ui/dup_result_page.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"

namespace fv::test {
namespace {

class DupViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    const std::string path = dir + "/Default.fvd";
    ASSERT_TRUE(TheCatalog().CreateCatalog(path));
    TMediaInfomation photo;
    photo.Classification = "photo";
    ASSERT_TRUE(StoreTree(TheCatalog(),
                          {{-1, kKindOptical, "DISC1"},
                           {0, kKindFolder, "docs"},
                           {0, kKindFile, "x_photo.jpg", 3},
                           {1, kKindFile, "a.txt", 10},
                           {1, kKindFile, "b.TXT", 20}},
                          photo));
    ASSERT_TRUE(StoreTree(TheCatalog(), {{-1, kKindFixed, "HD2"},
                                         {0, kKindFolder, "keep"},
                                         {0, kKindFile, "y_photo.png", 4},
                                         {1, kKindFile, "A.TXT", 11},
                                         {1, kKindFile, "B.txt", 21},
                                         {1, kKindFile, "readme.md", 1}}));
    ASSERT_TRUE(TheCatalog().LoadCatalog(path));
    media = std::make_unique<dupes::CatalogMedia>(TheCatalog());
    for (dupes::ResultStore* s : {&dupes::Duplicates(), &dupes::Similars()}) {
      s->SetStorePath(path);
      s->SetNameSource(media.get());
      ASSERT_TRUE(s->RunDetection(*media, nullptr).ok);
    }
    w = std::make_unique<TfrmMain>();
    w->Start();
    w->show();
    // Opening the catalog reads the stores again in the background.
    for (int i = 0; i < 5000 && w->Dup().LoadersRunning(); ++i) {
      RunMainThreadTasks();
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    ASSERT_FALSE(w->Dup().LoadersRunning());
    w->ReloadDupViews();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    w.reset();
    for (dupes::ResultStore* s : {&dupes::Duplicates(), &dupes::Similars()}) {
      s->DeleteStore();
      s->SetNameSource(nullptr);
    }
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
  }
  QTabWidget* Pages() { return w->findChild<QTabWidget*>("pgcMain"); }
  template <typename T>
  T* C(const char* name) { return Child<T>(*w, name); }
  QString KindName(QTreeView* grid, int row) { return grid->model()->index(row, 3).data().toString(); }
  QString SelectedFileName() {
    const std::vector<int> rows = w->List().SelectedRows();
    if (rows.size() != 1) return {};
    return QFromCp932(w->browser().file_list[static_cast<std::size_t>(rows[0])].Name);
  }

  PlatformScope scope;
  std::string dir;
  std::unique_ptr<dupes::CatalogMedia> media;
  std::unique_ptr<TfrmMain> w;
};

TEST_F(DupViewsTest, NameSearchWrapsBothWaysAndReportsEmptyTextAndNoMatch) {
  Pages()->setCurrentWidget(&w->DupPage());
  QTreeView* kinds = C<QTreeView>("GridView1");
  ASSERT_EQ(kinds->model()->rowCount(), 2);
  EXPECT_EQ(KindName(kinds, 0).toLower(), QStringLiteral("a.txt"));
  EXPECT_EQ(w->DupPage().StatusText(0), U("2種類、4件の重複ファイル"));
  auto* text = C<QLineEdit>("txtDupSearchStr");
  auto* down = C<QPushButton>("cmdDupSearchDown");
  auto* up = C<QPushButton>("cmdDupSearchUp");

  // The search text is lower-cased, so "TXT" finds both rows.
  text->setText("TXT");
  w->DupPage().SelectKind(1);
  down->click();  // past the last row: wraps to the first
  EXPECT_EQ(w->DupPage().SelectedKind(), 0);
  EXPECT_EQ(C<QTreeView>("GridView2")->model()->rowCount(), 2);
  EXPECT_EQ(w->DupPage().StatusText(1), U("2件の詳細情報"));
  up->click();  // before the first row: wraps to the last
  EXPECT_EQ(w->DupPage().SelectedKind(), 1);
  // Only the selected row matches: it is found again, both ways.
  text->setText("b.t");
  down->click();
  EXPECT_EQ(w->DupPage().SelectedKind(), 1);
  up->click();
  EXPECT_EQ(w->DupPage().SelectedKind(), 1);
  EXPECT_TRUE(scope.messages.shown.empty());

  text->setText("");
  down->click();
  text->setText("zzz");
  up->click();
  ASSERT_EQ(scope.messages.shown.size(), 2u);
  EXPECT_EQ(scope.messages.shown[0].text, Sj("検索文字列が不明です"));
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(scope.messages.shown[1].text, Sj("未検出!!"));
  EXPECT_EQ(scope.messages.shown[1].icon, MsgIcon::Information);
  EXPECT_EQ(w->DupPage().SelectedKind(), 1);
}

TEST_F(DupViewsTest, MemberJumpsToItsRowAndThePanelFollowsTheFileList) {
  Pages()->setCurrentWidget(&w->DupPage());
  w->DupPage().SelectKind(0);  // a.txt on DISC1 and HD2
  QTreeView* detail = C<QTreeView>("GridView2");
  ASSERT_EQ(detail->model()->rowCount(), 2);
  int hd2 = -1;
  for (int r = 0; r < 2; ++r)
    if (MediumOf(w->DupPage().Details().IdAt(r)) == 1) hd2 = r;
  ASSERT_GE(hd2, 0);
  detail->setCurrentIndex(detail->model()->index(hd2, 2));
  C<QPushButton>("cmdDupSubShow")->click();
  QCoreApplication::processEvents();

  EXPECT_EQ(Pages()->currentIndex(), 0);
  EXPECT_EQ(w->CurrentNodeId(), MakeEntryId(1, 1));  // HD2\keep
  EXPECT_EQ(SelectedFileName(), QStringLiteral("A.TXT"));
  // The path of the member's medium was filled in: folders without the medium.
  EXPECT_EQ(w->DupPage().Details().Rows()[static_cast<std::size_t>(hd2)].path, "keep\\");
  // The history has the member's row, not the folders on the way to it.
  const auto& items = w->history().Items();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().id, MakeEntryId(1, 3));
  EXPECT_EQ(items.back().caption, "A.TXT");
  for (const auto& item : items) EXPECT_NE(item.id, -MakeEntryId(1, 1));

  // The panel shows the kind with the selected file's row current.
  DupDetailPanel& panel = w->DupPanel();
  EXPECT_EQ(panel.currentIndex(), 0);
  ASSERT_EQ(panel.DupGrid()->model()->rowCount(), 2);
  EXPECT_EQ(panel.DupDetails().IdAt(panel.DupGrid()->currentIndex().row()), MakeEntryId(1, 3));
  // Its word tabs: the name's words, without the extension; "A" is also
  // the word of DISC1's a.txt.
  ASSERT_EQ(panel.Words()->count(), 1);
  EXPECT_EQ(panel.Words()->tabText(0), QStringLiteral("A"));
  EXPECT_EQ(panel.PanelText(), U("2 件"));

  // From the similar page: the word "photo" leads to DISC1's file, shown in
  // the panel page of similar files with that word's tab.
  Pages()->setCurrentWidget(&w->LikePage());
  QTreeView* words = C<QTreeView>("GridView11");
  int photo = -1;
  for (int r = 0; r < words->model()->rowCount(); ++r)
    if (KindName(words, r) == QStringLiteral("photo")) photo = r;
  ASSERT_GE(photo, 0);
  w->LikePage().SelectKind(photo);
  QTreeView* members = C<QTreeView>("GridView12");
  ASSERT_EQ(members->model()->rowCount(), 2);
  EXPECT_FALSE(members->isColumnHidden(1));  // "No": the store's format is 2
  members->setCurrentIndex(members->model()->index(0, 2));  // x_photo.jpg sorts first
  C<QPushButton>("cmdLikeSubShow")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->CurrentNodeId(), MakeEntryId(0, 0));
  EXPECT_EQ(SelectedFileName(), QStringLiteral("x_photo.jpg"));
  EXPECT_EQ(panel.currentIndex(), 1);
  ASSERT_EQ(panel.Words()->count(), 2);
  EXPECT_EQ(panel.Words()->currentIndex(), 0);  // "x": no other file has it
  EXPECT_EQ(panel.LikeGrid()->model()->rowCount(), 0);
  EXPECT_EQ(panel.PanelText(), U("カレントのみ"));
  panel.Words()->setCurrentIndex(1);
  EXPECT_EQ(panel.LikeGrid()->model()->rowCount(), 2);
  EXPECT_EQ(panel.PanelText(), U("2 件"));

  // From the panel's grid: the other member, keeping the word's tab.
  QTreeView* grid4 = panel.LikeGrid();
  int other = -1;
  for (int r = 0; r < 2; ++r)
    if (panel.LikeDetails().IdAt(r) != MakeEntryId(0, 2)) other = r;
  grid4->setCurrentIndex(grid4->model()->index(other, 2));
  emit grid4->doubleClicked(grid4->currentIndex());
  QCoreApplication::processEvents();
  EXPECT_EQ(SelectedFileName(), QStringLiteral("y_photo.png"));
  EXPECT_EQ(panel.Words()->tabText(panel.Words()->currentIndex()), QStringLiteral("photo"));
}

TEST_F(DupViewsTest, DetailGridKeepsTheOrderOfTheLastClickedHeader) {
  Pages()->setCurrentWidget(&w->DupPage());
  w->DupPage().SelectKind(0);
  QTreeView* detail = C<QTreeView>("GridView2");
  DetailModel& model = w->DupPage().Details();
  const int medium_col = model.ColumnOf(static_cast<int>(dupes::DetailColumn::Medium));
  auto media = [&] {
    QStringList m;
    for (int r = 0; r < model.rowCount(); ++r) m << model.index(r, medium_col).data().toString();
    return m;
  };
  ASSERT_EQ(model.rowCount(), 2);
  detail->setCurrentIndex(model.index(1, 2));
  const EntryId selected = model.IdAt(1);
  emit detail->header()->sectionClicked(medium_col);
  EXPECT_EQ(media(), QStringList({"DISC1", "HD2"}));
  emit detail->header()->sectionClicked(medium_col);
  EXPECT_EQ(media(), QStringList({"HD2", "DISC1"}));
  EXPECT_EQ(model.IdAt(detail->currentIndex().row()), selected);  // the selection moved with its row
  // Another kind, then back: filled again in the chosen order.
  w->DupPage().SelectKind(1);
  w->DupPage().SelectKind(0);
  EXPECT_EQ(media(), QStringList({"HD2", "DISC1"}));
}

TEST_F(DupViewsTest, DetailCopyProposesTheCsvNameAndAppendsTheExtension) {
  Pages()->setCurrentWidget(&w->DupPage());
  w->DupPage().SelectKind(0);
  struct Case {
    const char* chosen;
    const char* written;
  };
  for (const Case& c : {Case{"list", "list.csv"}, Case{"LIST.CSV", "LIST.CSV"}}) {
    scope.dialogs.answers = {dir + "/" + c.chosen};
    scope.dialogs.requests.clear();
    QTimer::singleShot(0, [&] {
      auto* d = w->findChild<TfrmDupSubClipbord*>("frmDupSubClipbord");
      ASSERT_TRUE(d);
      EXPECT_EQ(d->windowTitle(), U("コピー（重複ファイル詳細）"));
      Child<QCheckBox>(*d, "chkFile")->setChecked(true);
      Child<QPushButton>(*d, "cmdCopy")->click();
      if (d->isVisible()) d->reject();
    });
    C<QPushButton>("cmdDupSubClipbord")->click();
    ASSERT_EQ(scope.dialogs.requests.size(), 1u);
    const std::string proposal = scope.dialogs.requests[0].initial_name;
    ASSERT_EQ(proposal.size(), 14 + std::string("_重複ファイル詳細.csv").size()) << proposal;
    EXPECT_EQ(proposal.find_first_not_of("0123456789"), 14u);
    EXPECT_EQ(proposal.substr(14), "_重複ファイル詳細.csv");
    const std::string text = ReadFile(dir + "/" + c.written);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              Sj("名前,更新日時,サイズ,メディア名,分類,保管場所,保管詳細"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  }
}

}  // namespace
}  // namespace fv::test
