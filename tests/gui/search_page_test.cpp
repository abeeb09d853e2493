// The search condition window, the page "検索" with its results, a result
// shown in its folder, and the page "更新日時".

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include "browse/file_search_dialog.h"
#include "catalog/lifecycle.h"
#include "core/browse_fixture.h"
#include "gui_app.h"
#include "platform/clipboard.h"
#include "platform/paths.h"
#include "settings/settings.h"
#include "ui/command_actions.h"
#include "ui/file_list_view.h"
#include "ui/histogram_page.h"
#include "ui/main_window.h"
#include "ui/search_page.h"

namespace fv::test {
namespace {

// Builds a DOS timestamp with seconds fixed at zero, so every expected time below has minute
// precision only.
DosTime At(int y, int mo, int d, int h, int mi) { return PackDosTime({y, mo, d, h, mi, 0}); }

// Each test gets a fresh catalog holding two media and a shown main window, and finds its controls
// by object name.
class SearchPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    ASSERT_TRUE(TheCatalog().CreateCatalog(dir + "/Default.fvd"));
    TMediaInfomation info;
    info.Classification = "photo";
    // Each row is {parent row, kind, name, size, time}. Parent -1 is the medium itself, and other
    // parents index earlier rows of the same call. So docs, top.txt and c.dat sit under DISC1,
    // while a.txt and b.TXT sit under docs (row 1). The medium info gives DISC1 the classification
    // "photo" that later shows in the results.
    ASSERT_TRUE(StoreTree(TheCatalog(),
                          {{-1, kKindOptical, "DISC1", 0, At(2005, 1, 1, 12, 0)},
                           {0, kKindFolder, "docs", 0, At(2004, 3, 1, 8, 0)},
                           {0, kKindFile, "top.txt", 5, At(2004, 3, 2, 23, 0)},
                           {0, kKindFile, "c.dat", 7, At(2004, 3, 21, 10, 45)},
                           {1, kKindFile, "a.txt", 10, At(2004, 3, 1, 9, 15)},
                           {1, kKindFile, "b.TXT", 5000, At(2004, 3, 20, 10, 45)}},
                          info));
    // A second medium in its own slot makes the media count 2 and puts other.txt into name
    // searches.
    ASSERT_TRUE(StoreTree(TheCatalog(), {{-1, kKindFixed, "HD2", 0, At(2006, 1, 1, 12, 0)},
                                         {0, kKindFile, "other.txt", 1, At(2001, 1, 1, 0, 0)}}));
    w = std::make_unique<TfrmMain>();
    ASSERT_TRUE(TheCatalog().LoadCatalog(dir + "/Default.fvd"));
    w->Start();
    w->show();
    // Lets the queued work from Start and show finish before any test reads widgets.
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // The window is destroyed before the settings file is removed, so the next test starts from
    // default options.
    w.reset();
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
  }
  template <typename T>
  T* Dlg(const char* name) {
    // The lookup is inside the search condition window; a missing control fails the test with its
    // name.
    T* c = w->SearchDialog().findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
  }
  // Runs the search command; the window's fields are set by `fill`.
  void Search(const std::function<void()>& fill) {
    // The fill runs from a zero-delay timer, so it fires inside the event loop that Run enters
    // while the condition window is open. If the click leaves the window visible, reject() closes
    // it so Run can return.
    QTimer::singleShot(0, [&] {
      fill();
      Dlg<QPushButton>("cmdSearch")->click();
      if (w->SearchDialog().isVisible()) w->SearchDialog().reject();
    });
    w->Run(Cmd::Search, false, false, Place::SearchTools);
  }
  QTreeView* Results() { return w->findChild<QTreeView*>("lvSearch"); }

  PlatformScope scope;
  std::string dir;
  std::unique_ptr<TfrmMain> w;
};

TEST_F(SearchPageTest, ConditionWindowValidatesEnablesAndStoresItsOptions) {
  TfrmFileSearch& d = w->SearchDialog();
  d.Prepare(TheCatalog(), "");
  EXPECT_EQ(d.windowTitle(), QStringLiteral("検索条件"));
  EXPECT_EQ(Dlg<QLabel>("pnlCount")->text(), QStringLiteral("2/2"));
  EXPECT_EQ(Dlg<QLabel>("lblSizeMax")->text(), QStringLiteral("Byte"));
  EXPECT_FALSE(Dlg<QLineEdit>("txtName2")->isEnabled());
  EXPECT_FALSE(Dlg<QLineEdit>("txtComment")->isEnabled());

  // Each case starts from the state the previous one left and expects exactly one message, so
  // their order matters. For example, the third case unchecks chkPortion so the wildcard rule
  // stops firing and only the empty media choice is reported.
  struct Case {
    std::function<void()> set;
    const char* message;
  } cases[] = {
      {[] {}, "検索するﾌｧｲﾙ(ﾌｫﾙﾀﾞ)名が不明です"},
      {[&] {
         Dlg<QCheckBox>("chkPortion")->setChecked(true);
         Dlg<QLineEdit>("txtName1")->setText(QStringLiteral("a*"));
       },
       "部分一致検索にワイルドカードの指定は出来ません"},
      {[&] {
         Dlg<QCheckBox>("chkPortion")->setChecked(false);
         Dlg<QPushButton>("cmdAllOff")->click();
       },
       "検索対象メディアが指定されていません"},
      {[&] {
         Dlg<QPushButton>("cmdAllOn")->click();
         for (const char* n : {"chkFile", "chkSize", "chkDateTime"}) Dlg<QCheckBox>(n)->setChecked(false);
       },
       "検索条件が指定されていません"},
      {[&] {
         Dlg<QCheckBox>("chkComment")->setChecked(true);
         Dlg<QRadioButton>("rdoCommentPart")->setChecked(true);
       },
       "検索するｺﾒﾝﾄ文字列が不明です"},
  };
  for (const Case& c : cases) {
    // Clears earlier messages so each case sees only its own text; TextsUtf8 ends each message
    // with a newline.
    scope.messages.shown.clear();
    c.set();
    Dlg<QPushButton>("cmdSearch")->click();
    EXPECT_EQ(scope.messages.TextsUtf8(), std::string(c.message) + "\n");
    EXPECT_NE(d.result(), QDialog::Accepted);
  }
  // Enabling follows the check boxes; the options are stored as they change.
  EXPECT_TRUE(Dlg<QLineEdit>("txtComment")->isEnabled());
  // The fourth case unchecked chkFile and the fifth checked chkComment with the partial radio.
  // That disabled the name box and was stored at once: file 0, comment 1, comment-all 0.
  EXPECT_FALSE(Dlg<QLineEdit>("txtName1")->isEnabled());
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_SearchInfoFile), 0);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_SearchInfoComment), 1);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_SearchInfoCommentAll), 0);
  Dlg<QCheckBox>("chkFolderOnly")->setChecked(true);
  EXPECT_FALSE(Dlg<QCheckBox>("chkFolder")->isEnabled());
  // Another tab lists its own media.
  Dlg<QTabBar>("tabDivision")->setCurrentIndex(1);
  // The second tab lists only DISC1, where the first counted both media.
  EXPECT_EQ(Dlg<QLabel>("pnlCount")->text(), QStringLiteral("1/1"));
  EXPECT_EQ(Dlg<QTreeView>("lvMedia")->model()->index(0, 0).data().toString(), QStringLiteral("DISC1"));
  Dlg<QLineEdit>("txtComment")->setText(QStringLiteral("memo"));
  // With a medium, a comment condition and comment text, the click accepts. The chosen media are
  // slot numbers, here 0 for DISC1, and the classification comes from its medium info.
  Dlg<QPushButton>("cmdSearch")->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Classification(), "photo");
  EXPECT_EQ(d.ChosenMedia(), std::vector<int>{0});
}

TEST_F(SearchPageTest, SearchShowsItsRowsColumnsAndStatusAndCopiesAndMarks) {
  // "*.txt" matches a.txt, b.TXT, top.txt and other.txt across both media, but not c.dat; b.TXT
  // shows the match ignores case.
  Search([&] {
    Dlg<QLineEdit>("txtName1")->setText(QStringLiteral("*.txt"));
    Dlg<QCheckBox>("chkFile")->setChecked(true);
  });
  auto* pages = w->findChild<QTabWidget*>("pgcMain");
  EXPECT_EQ(pages->currentWidget(), &w->Search());
  EXPECT_FALSE(TheLifecycle().Busy());
  QTreeView* list = Results();
  ASSERT_TRUE(list);
  QAbstractItemModel* m = list->model();
  ASSERT_EQ(m->rowCount(), 4);
  ASSERT_EQ(m->columnCount(), 13);
  const char* captions[] = {"名前", "数", "パス名", "分類", "保管場所", "保管詳細", "サイズ",
                            "ファイルの種類", "更新日時", "クラスタサイズ", "クラスタギャップ", "Version", "コメント"};
  for (int c = 0; c < 13; ++c)
    EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(captions[c])) << c;
  // Sorted by name: a.txt, b.TXT, other.txt, top.txt.
  auto cell = [&](int r, int c) { return m->index(r, c).data().toString(); };
  EXPECT_EQ(cell(0, 0), QStringLiteral("a.txt"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("1"));
  // Paths join the medium name and folder names with backslashes; top.txt, in row 3, lies directly
  // on the medium.
  EXPECT_EQ(cell(0, 2), QStringLiteral("DISC1\\docs"));
  EXPECT_EQ(cell(0, 3), QStringLiteral("photo"));
  EXPECT_EQ(cell(1, 6), QStringLiteral("5,000"));
  EXPECT_EQ(cell(1, 9), QStringLiteral("8,192"));
  // The gap here is the cluster size minus the file size: b.TXT holds 5,000 bytes in 8,192, and
  // 8192 − 5000 = 3,192.
  EXPECT_EQ(cell(1, 10), QStringLiteral("3,192"));
  EXPECT_EQ(cell(3, 2), QStringLiteral("DISC1"));
  EXPECT_EQ(w->Search().StatusText(0), QStringLiteral("4 個のオブジェクト"));
  EXPECT_EQ(w->Search().StatusText(1), QStringLiteral("4 件検出"));
  // The name header is not right-aligned; the size header is.
  EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, 0);
  EXPECT_NE(m->headerData(6, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, 0);

  // A header click sorts by size, the selection staying on its row.
  list->selectionModel()->setCurrentIndex(m->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Ascending size gives other.txt (1), top.txt (5), a.txt (10), b.TXT (5000), so the selected
  // b.TXT moves from row 1 to row 3.
  list->header()->sectionClicked(6);
  EXPECT_EQ(cell(0, 0), QStringLiteral("other.txt"));
  EXPECT_EQ(cell(3, 0), QStringLiteral("b.TXT"));
  EXPECT_EQ(w->Search().SelectedResults().size(), 1u);
  EXPECT_EQ(w->Search().SelectedResults()[0]->Name, "b.TXT");

  auto* clip = dynamic_cast<MemoryClipboard*>(Platform().clipboard);
  ASSERT_TRUE(clip);
  // The copy goes through the platform clipboard, which the test scope provides as a memory
  // clipboard.
  w->Run(Cmd::SearchCopyFullPath, false, false, Place::SearchTools);
  EXPECT_NE(clip->text.find("DISC1\\docs\\b.TXT"), std::string::npos) << clip->text;

  // The mark lands on the catalog entry: b.TXT is entry 5 of slot 0, the sixth row stored for
  // DISC1.
  w->Run(Cmd::ToggleMark, false, false, Place::SearchTools);
  EXPECT_EQ(w->Search().SelectedResults()[0]->StateIndex, 0);
  EXPECT_EQ(TheCatalog().Entry(5).Mark, 1);

  // The result list has its own view mode.
  w->Run(Cmd::SearchViewList, false, true, Place::SearchTools);
  // The search list's mode is separate from the main file list, and the checked state moves
  // between the two search toolbar actions.
  EXPECT_EQ(w->Search().List().Mode(), ViewMode::List);
  EXPECT_EQ(w->List().Mode(), ViewMode::Details);
  EXPECT_TRUE(w->Commands().At(Cmd::SearchViewList, Place::SearchTools)->isChecked());
  EXPECT_FALSE(w->Commands().At(Cmd::SearchViewDetails, Place::SearchTools)->isChecked());

  // Deleting a medium renumbers nothing yet, but the results are emptied
  // with every change of the catalog.
  ASSERT_TRUE(w->SelectNode(MakeEntryId(1, 0)));
  w->Run(Cmd::DeleteMedium, false, false, Place::MenuMedia);
  EXPECT_FALSE(TheCatalog().SlotLive(1));
  EXPECT_EQ(m->rowCount(), 0);
  EXPECT_EQ(w->Search().StatusText(1), QString());
}

TEST_F(SearchPageTest, DoubleClickShowsTheResultInItsFolder) {
  // "b*" matches only b.TXT among all stored names.
  Search([&] { Dlg<QLineEdit>("txtName1")->setText(QStringLiteral("b*")); });
  QTreeView* list = Results();
  ASSERT_EQ(list->model()->rowCount(), 1);
  // Activating a result turns both tab widgets to their first page and selects the folder docs
  // (entry 1 of slot 0). It also makes b.TXT the current and only selected row of the file list.
  emit list->activated(list->model()->index(0, 0));
  EXPECT_EQ(w->findChild<QTabWidget*>("pgcMain")->currentIndex(), 0);
  EXPECT_EQ(w->findChild<QTabWidget*>("pgcView")->currentIndex(), 0);
  EXPECT_EQ(w->CurrentNodeId(), MakeEntryId(0, 1));
  const int row = w->List().CurrentRow();
  ASSERT_GE(row, 0);
  EXPECT_EQ(w->browser().file_list[static_cast<std::size_t>(row)].Name, "b.TXT");
  EXPECT_EQ(w->List().SelectedRows(), std::vector<int>{row});
  // Back to the results and then to the media: the catalog again.
  auto* pages = w->findChild<QTabWidget*>("pgcMain");
  pages->setCurrentIndex(1);
  EXPECT_EQ(w->CurrentNodeId(), MakeEntryId(0, 1));
  pages->setCurrentIndex(0);
  EXPECT_EQ(w->CurrentNodeId(), -1);
  // Without a jump the page change keeps the place.
  ASSERT_TRUE(w->SelectNode(MakeEntryId(0, 1)));
  pages->setCurrentIndex(1);
  pages->setCurrentIndex(0);
  EXPECT_EQ(w->CurrentNodeId(), MakeEntryId(0, 1));
}

TEST_F(SearchPageTest, HistogramCountsTheFolderOfMarch2004) {
  HistogramPage& h = w->Histogram();
  // The page counts when it is shown.
  w->findChild<QTabWidget*>("pgcView")->setCurrentWidget(&h);
  // The page is already shown, so choosing docs triggers its count.
  ASSERT_TRUE(w->SelectNode(MakeEntryId(0, 1)));
  // Monthly mode shows 12 rows from 2004/1, so row 2 is 2004/3. It has eight columns over the day,
  // and column 3 starts at 9 o'clock. a.txt (9:15) and b.TXT (10:45) both land in row 2, column 3,
  // giving the only "2". Files directly on DISC1 are outside docs.
  h.findChild<QRadioButton*>("rdoMonths1")->click();
  QTableView* grid = h.findChild<QTableView*>("grdHistogram");
  ASSERT_TRUE(grid);
  QAbstractItemModel* m = grid->model();
  ASSERT_EQ(m->columnCount(), 8);
  ASSERT_EQ(m->rowCount(), 12);
  EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("9時～"));
  EXPECT_EQ(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("2004/3"));
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 8; ++c) {
      const QString want = r == 2 && c == 3 ? QStringLiteral("2") : QString();
      EXPECT_EQ(m->index(r, c).data().toString(), want) << r << "," << c;
    }
    // Month labels with a count use one color and empty months another.
    const QColor label = m->headerData(r, Qt::Vertical, Qt::ForegroundRole).value<QColor>();
    EXPECT_EQ(label, r == 2 ? QColor(0, 0, 255) : QColor(0xA6, 0xCA, 0xF0)) << r;
  }
  // One day column: each row's total.
  h.findChild<QRadioButton*>("rdoHours24")->click();
  // A single column sums each row, so March again shows 2.
  ASSERT_EQ(m->columnCount(), 1);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("0時～"));
  EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("2"));
  // The catalog counts its media by registration time.
  w->SelectNode(-1);
  EXPECT_EQ(h.Counts().LastNode(), -1);
  EXPECT_EQ(h.Counts().StartYear(), 2005);
}

}  // namespace
}  // namespace fv::test
