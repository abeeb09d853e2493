// The rules of the classification / storage-location window and of the
// storage-detail list, driven without a screen over a small catalog.

#include <gtest/gtest.h>

#include "catalog_fixture.h"
#include "media_meta/area_sub_list_form.h"
#include "media_meta/division_form.h"
#include "media_meta/name_lists.h"
#include "settings/settings.h"

namespace fv::test {
namespace {

// One medium of the test catalog: name, classification, storage location and storage detail, each
// passed through Sj into the medium's info by Make; an empty string leaves that field empty, which
// is how D2 in kShelf ends up in the 保管場所未登録 tab.
struct Disc {
  const char* name;
  const char* cls;
  const char* loc;
  const char* detail;
};

class FormsTest : public ::testing::Test {
 protected:
  // Builds a fresh catalog file in a temporary directory and stores one fake medium per Disc in
  // the given order, so Disc i becomes cat.Medium(i), as the index checks in the tests assume.
  void Make(const std::vector<Disc>& discs) {
    dir = MakeTempDir();
    path = dir + "/Default.fvd";
    // An ASSERT inside this helper returns from Make only, not from the calling test.
    ASSERT_TRUE(cat.CreateCatalog(path));
    for (const Disc& d : discs) {
      FakeMedium m = FakeMedium::Make(Sj(d.name), 2);
      m.info.Classification = Sj(d.cls);
      m.info.Location = Sj(d.loc);
      m.info.LocationDetail = Sj(d.detail);
      ASSERT_TRUE(m.StoreInto(cat));
    }
    // Counts are refreshed and the name lists rebuilt only after the last store, so both reflect
    // every disc; the forms are then handed these lists.
    cat.Recount();
    lists.RebuildAll(cat);
  }
  // Keeps the row order, so comparisons below check sorting and moves, not just membership.
  std::vector<std::string> Names(const std::vector<DivRow>& rows) {
    std::vector<std::string> v;
    for (const DivRow& r : rows) v.push_back(r.rec.Name);
    return v;
  }
  // Passes each literal through Sj, as the stored values were, so expected lists compare byte for
  // byte with what the forms return.
  std::vector<std::string> SjList(std::initializer_list<const char*> l) {
    std::vector<std::string> v;
    for (const char* s : l) v.push_back(Sj(s));
    return v;
  }
  // Scripts message-box answers through messages.answers and records each box shown in
  // messages.shown.
  PlatformScope scope;
  std::string dir, path;
  Catalog cat;
  MediaNameLists lists;
};

// Each rule gets a case: D1 and D2 differ only in the case of "Games", D3 has no classification,
// D2 no location and D4 no detail. Worked: the classification tabs become すべて, Games, Work, and
// the location tabs すべて, 保管場所未登録, Box, Shelf.
const std::vector<Disc> kShelf = {
    {"D1", "Games", "Box", "1"}, {"D2", "games", "", ""}, {"D3", "", "Box", "3"}, {"D4", "Work", "Shelf", ""}};

TEST_F(FormsTest, NoClassificationsOnlyAllAndNoMoveUntilANameIsAdded) {
  Make({{"D1", "", "", ""}, {"D2", "", "", ""}});
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Classification);
  EXPECT_EQ(f.LeftTabs(), SjList({"すべて"}));
  EXPECT_TRUE(f.RightTabs().empty());
  EXPECT_FALSE(f.CanMove(false));
  EXPECT_FALSE(f.CanMove(true));
  EXPECT_EQ(f.LeftHeader(), Sj("変更前 [すべて] (0/2)"));
  EXPECT_EQ(f.RightHeader(), Sj("変更後"));

  // AddName answers with an error text, or "" when the name is accepted; the new name appears only
  // as a right-hand tab, and moving every row into it becomes possible.
  EXPECT_EQ(f.AddName(Sj("音楽")), "");
  EXPECT_EQ(f.RightTabs(), SjList({"音楽"}));
  EXPECT_TRUE(f.CanMove(true));
  EXPECT_FALSE(f.CanMove(false));
  // Ticking one row enables the ticked-only move; the hints count 1 for false (the ticked rows)
  // and 2 for true (every row listed).
  f.SetTicked(1, true);
  EXPECT_TRUE(f.CanMove(false));
  EXPECT_EQ(f.MoveHint(false), Sj("すべて → 音楽\r\n1件の分類を移動"));
  EXPECT_EQ(f.MoveHint(true), Sj("すべて → 音楽\r\n2件の分類を移動"));

  // Unused, the name is gone on reopening.
  f.Open(DivisionMode::Classification);
  // On reopening the names come back from the catalog, and no medium carries 音楽, so the added tab
  // is gone.
  EXPECT_TRUE(f.RightTabs().empty());
}

TEST_F(FormsTest, TabsListCaseVariantsOnceAndFilterExactly) {
  Make(kShelf);
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Classification);
  EXPECT_EQ(f.Title(), Sj("メディアの分類変更"));
  // D2's "games" folds into D1's "Games", the variant met first; D3's empty classification makes
  // no tab, and the right row never has すべて.
  EXPECT_EQ(f.LeftTabs(), SjList({"すべて", "Games", "Work"}));
  EXPECT_EQ(f.RightTabs(), SjList({"Games", "Work"}));
  f.SelectLeftTab(1);
  // Filtering is by exact text, so the Games tab lists D1 but not D2.
  EXPECT_EQ(Names(f.LeftRows()), SjList({"D1"}));
  // Reopening: the left row starts on the filter's tab ("すべて" for none),
  // the right row keeps its tab by text.
  f.SelectRightTab(1);
  f.Open(DivisionMode::Classification);
  // No classification filter is set on the catalog here, so the left row returns to すべて at index
  // 0.
  EXPECT_EQ(f.LeftTab(), 0);
  EXPECT_EQ(f.RightTabText(), Sj("Work"));

  f.SetMode(DivisionMode::Location);
  EXPECT_EQ(f.Title(), Sj("メディアの保管場所変更"));
  EXPECT_EQ(f.AddCaption(), Sj("保管場所の追加"));
  EXPECT_EQ(f.HeaderColour(), 0x00FFFFu);
  // D2's empty location gives the 保管場所未登録 tab, placed right after すべて.
  EXPECT_EQ(f.LeftTabs(), SjList({"すべて", "保管場所未登録", "Box", "Shelf"}));
  f.SelectLeftTab(1);
  EXPECT_EQ(Names(f.LeftRows()), SjList({"D2"}));
  EXPECT_EQ(f.Cell(f.LeftRows()[0], 1), Sj("games"));  // location mode shows the classification
}

TEST_F(FormsTest, OpeningSelectsTheFilterTabAndMovingKeepsTabsByText) {
  Make(kShelf);
  // Set before Open, because Open picks the opening left tab from this filter.
  cat.SetClassificationFilter(Sj("Work"));
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Classification);
  EXPECT_EQ(f.LeftTabText(), Sj("Work"));
  f.SelectLeftTab(0);
  f.SelectRightTab(1);  // Work
  f.SetTicked(0, true);  // D1
  f.Move(false);
  EXPECT_TRUE(f.Moved());
  // The move writes into the catalog in memory at once; medium 0 is D1.
  EXPECT_EQ(cat.Medium(0).Classification.str(), Sj("Work"));
  EXPECT_EQ(f.RightTabText(), Sj("Work"));
  EXPECT_EQ(Names(f.RightRows()), SjList({"D1", "D4"}));
  // "Games" is still carried by nobody but "games": the case variant shows.
  EXPECT_EQ(f.LeftTabs(), SjList({"すべて", "games", "Work"}));
  // The right header counts the rows of the Work tab, D1 and D4.
  EXPECT_EQ(f.RightHeader(), Sj("変更後 [Work] (2)"));
  // Same tab on both sides: no move.
  f.SelectLeftTab(2);
  // Left tab 2 is now Work, the same as the right, so even moving every row is refused.
  EXPECT_FALSE(f.CanMove(true));
}

TEST_F(FormsTest, AddingANameRefusesEmptyReservedAndKnownNames) {
  Make(kShelf);
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Classification);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"", "新規分類の名称が未入力です。"},
               {"すべて", "すべては、新規分類の名称に指定するこは出来ません。"},
               {"デフォルト", "デフォルトは、新規分類の名称に指定するこは出来ません。"},
               {"Work", "指定された名称は既に登録済みです。"}};
  // Each refused name gets its own message; for "Work", which exists, its tab is selected instead
  // of a second one being added.
  for (const Case& c : cases) EXPECT_EQ(f.AddName(Sj(c.name)), Sj(c.message)) << c.name;
  EXPECT_EQ(f.RightTabText(), Sj("Work"));  // the known tab was selected
  EXPECT_EQ(f.RightTabs().size(), 2u);
  // Cut to 26 bytes without splitting a character.
  EXPECT_EQ(f.AddName(Sj("あいうえおかきくけこさしすせそ")), "");
  // 15 characters went in and 13 were kept: 26 bytes at two bytes each, with no half character at
  // the end.
  EXPECT_EQ(f.RightTabText(), Sj("あいうえおかきくけこさしす"));
  // A freshly added name has no media yet.
  EXPECT_TRUE(f.RightRows().empty());
}

TEST_F(FormsTest, MoveThenCancelWithYesLeavesTheFileAndRestoresMemory) {
  Make(kShelf);
  // Snapshot of the file bytes before any move, to show later that a cancelled move never reached
  // the disk.
  const std::string before = ReadFile(path);
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Location);
  f.SelectRightTab(1);  // Shelf
  // Moves every row of the すべて tab into Shelf; medium 2 is D3, which was in Box.
  f.Move(true);
  EXPECT_EQ(cat.Medium(2).Location.str(), Sj("Shelf"));
  scope.messages.answers = {MsgResult::No};
  // Answering No to the warning keeps the form open with the move still in memory.
  EXPECT_FALSE(f.Cancel());
  EXPECT_EQ(scope.messages.TextsUtf8(), "変更内容を取り消しますか？\n");
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Warning);
  scope.messages.answers = {MsgResult::Yes};
  EXPECT_TRUE(f.Cancel());
  // Cancel restores the catalog in memory and leaves the file as it was, yet Moved stays true so
  // the caller still refreshes.
  EXPECT_TRUE(f.Moved());  // the main window still refreshes
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(cat.Medium(2).Location.str(), Sj("Box"));
  // The name lists are restored too: Box is back because D1 and D3 hold it again.
  EXPECT_EQ(lists.LocationNames(), SjList({"Box", "Shelf"}));
}

TEST_F(FormsTest, StorageDetailEditIsAChangeThatClosingAsksAbout) {
  Make(kShelf);
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Location);
  // No right-hand row is selected yet, so the detail box is off.
  EXPECT_FALSE(f.DetailEnabled());
  f.SelectRightTab(0);  // Box: D1, D3
  // Right tab 0 is Box, holding D1 and D3; row 1 is D3, whose detail is "3".
  f.SelectRightRow(1);
  EXPECT_TRUE(f.DetailEnabled());
  EXPECT_EQ(f.DetailText(), "3");
  f.StoreDetail("A-03");
  // Storing the detail turns the box off again and writes medium 2 in memory; a detail edit does
  // not count as a move.
  EXPECT_FALSE(f.DetailEnabled());
  EXPECT_EQ(cat.Medium(2).LocationDetail.str(), "A-03");
  EXPECT_FALSE(f.Moved());
  scope.messages.answers = {MsgResult::No};
  // The change is still pending: closing asks, and No keeps the window open. After Save, closing
  // needs no question, and a newly loaded catalog sees the detail in the file.
  EXPECT_FALSE(f.CloseWindow());
  EXPECT_TRUE(f.Save());
  EXPECT_TRUE(f.CloseWindow());
  Catalog fresh;
  ASSERT_TRUE(fresh.LoadCatalog(path));
  EXPECT_EQ(fresh.Medium(2).LocationDetail.str(), "A-03");
}

TEST_F(FormsTest, DetailPaneRowsFollowTheMode) {
  Make(kShelf);
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Classification);
  // Captions of the first left row's detail pane, cut to the first six; the pane must have at
  // least six rows for begin() + 6 to be valid.
  auto captions = [&] {
    std::vector<std::string> v;
    for (const PropertyRow& r : f.DetailRows(f.LeftRows()[0])) v.push_back(r.caption);
    return std::vector<std::string>(v.begin(), v.begin() + 6);
  };
  EXPECT_EQ(captions(), SjList({"ﾒﾃﾞｨｱ名", "読込みﾄﾞﾗｲﾌﾞ", "ﾒﾃﾞｨｱの種類", "ﾒﾃﾞｨｱの保管場所", "ﾒﾃﾞｨｱの保管場所詳細", "登録日時"}));
  f.SetMode(DivisionMode::Location);
  // In location mode the two location rows give way to one classification row, so 登録日時 moves up
  // and ﾒﾃﾞｨｱの空きｻｲｽﾞ comes into the first six.
  EXPECT_EQ(captions(), SjList({"ﾒﾃﾞｨｱ名", "読込みﾄﾞﾗｲﾌﾞ", "ﾒﾃﾞｨｱの種類", "ﾒﾃﾞｨｱの分類", "登録日時", "ﾒﾃﾞｨｱの空きｻｲｽﾞ"}));
  EXPECT_EQ(f.DetailSlices(f.LeftRows()[0]).size(), 3u);
}

TEST_F(FormsTest, HeaderClicksSortByTextThenNameAndReverse) {
  // Every medium has classification x, so all three share one tab and the sort below is by
  // location.
  Make({{"C", "x", "L2", ""}, {"A", "x", "L1", ""}, {"B", "x", "L1", ""}});
  DivisionForm f(cat, lists);
  f.Open(DivisionMode::Classification);
  // Column 1 here holds the location: L1 comes before L2, and the tie between A and B in L1 is
  // broken by name, giving A, B, C.
  f.SortLeft(1);
  EXPECT_EQ(Names(f.LeftRows()), SjList({"A", "B", "C"}));
  EXPECT_TRUE(f.LeftSort().ascending);
  f.SetTicked(0, true);
  // Clicking the same header again reverses the order to C, B, A.
  f.SortLeft(1);
  EXPECT_EQ(Names(f.LeftRows()), SjList({"C", "B", "A"}));
  EXPECT_TRUE(f.LeftRows()[2].ticked);  // the tick moves with its row
  f.SelectLeftTab(0);
  // Changing tabs clears the sort; -1 means no sort column.
  EXPECT_EQ(f.LeftSort().column, -1);
}

TEST_F(FormsTest, NumberingFollowsDisplayOrderAndWraps) {
  // Suffix keeps the width of the start number, adds the offset and wraps within that width: "001"
  // + 2 is "003", "98" + 2 is 100 and wraps to "00", "7" + 5 is 12 and keeps "2".
  EXPECT_EQ(AreaSubListForm::Suffix("001", 2), "003");
  EXPECT_EQ(AreaSubListForm::Suffix("98", 2), "00");
  EXPECT_EQ(AreaSubListForm::Suffix("98", 1), "99");
  EXPECT_EQ(AreaSubListForm::Suffix("7", 5), "2");

  Make({{"D1", "", "Box", "a"}, {"D2", "", "Box", "b"}, {"D3", "", "Box", "c"}, {"D4", "", "Box", "d"}});
  // Written before Open, which reads the prefix from the settings.
  ASSERT_TRUE(WriteSettingString(SettingKey::REG_PrefixAreaSub, Sj("箱_")));
  AreaSubListForm f(cat, lists);
  f.Open();
  EXPECT_EQ(f.Prefix(), Sj("箱_"));
  EXPECT_EQ(f.Number(), "001");
  EXPECT_EQ(f.Example(), Sj("例：箱_001"));
  f.SetNumber("0a9x8");
  // Only digits are kept: "0a9x8" becomes "098".
  EXPECT_EQ(f.Number(), "098");
  f.SetNumber("98");
  f.TickAll(true);
  f.SetTicked(2, false);
  // MoveUp and MoveDown return the row's new index; row 0 cannot go up and the last row cannot go
  // down, so those calls return the index unchanged.
  EXPECT_EQ(f.MoveUp(3), 2);  // D4 before D3
  EXPECT_EQ(f.MoveUp(0), 0);
  EXPECT_EQ(f.MoveDown(3), 3);
  // Numbering follows display order among the ticked rows D1, D2, D4: 98, 99, then 100 wrapped to
  // 00.
  EXPECT_EQ(f.Assign(), "");
  EXPECT_EQ(Names(f.Rows()), SjList({"D1", "D2", "D4", "D3"}));
  EXPECT_EQ(cat.Medium(0).LocationDetail.str(), Sj("箱_98"));
  EXPECT_EQ(cat.Medium(1).LocationDetail.str(), Sj("箱_99"));
  EXPECT_EQ(cat.Medium(3).LocationDetail.str(), Sj("箱_00"));
  EXPECT_EQ(cat.Medium(2).LocationDetail.str(), "c");  // unticked keeps its detail
  EXPECT_EQ(f.Cell(f.Rows()[2], 1), Sj("箱_00"));

  // Cancel with Yes restores every detail; the number stays for next time.
  scope.messages.answers = {MsgResult::Yes};
  EXPECT_TRUE(f.Cancel());
  for (int m = 0; m < 4; ++m) EXPECT_EQ(cat.Medium(m).LocationDetail.str(), std::string(1, static_cast<char>('a' + m)));
  f.Open();
  EXPECT_EQ(f.Number(), "98");
  // Reopening starts with no pending change.
  EXPECT_FALSE(f.Changed());
}

TEST_F(FormsTest, EmptyNumberGetsAMessageAndSaveStoresThePrefix) {
  Make({{"D1", "", "Box", ""}, {"D2", "", "Shelf", ""}});
  AreaSubListForm f(cat, lists);
  f.Open();
  EXPECT_EQ(f.Tabs(), SjList({"すべて", "Box", "Shelf"}));
  // Tab 2 is Shelf, which holds only D2.
  f.SelectTab(2);
  EXPECT_EQ(Names(f.Rows()), SjList({"D2"}));
  f.SetNumber("");
  f.TickAll(true);
  // An empty start number is refused with a message, and nothing is marked changed.
  EXPECT_EQ(f.Assign(), Sj("連番の開始番号を入力してください。"));
  EXPECT_FALSE(f.Changed());
  f.SetNumber("1");
  f.SetPrefix(Sj("長いプリフィクス"));
  // The assigned detail is cut to 10 bytes of whole characters, so here the number after the
  // prefix is cut off entirely.
  EXPECT_EQ(f.Assign(), "");
  EXPECT_EQ(cat.Medium(1).LocationDetail.str(), Sj("長いプリフ"));  // 10 bytes, whole characters
  scope.messages.answers = {MsgResult::No};
  EXPECT_FALSE(f.CloseWindow());
  EXPECT_TRUE(f.Save());
  // The setting keeps the whole prefix; only the detail written to the medium was cut.
  EXPECT_EQ(ReadSettingString(SettingKey::REG_PrefixAreaSub), Sj("長いプリフィクス"));
  Catalog fresh;
  ASSERT_TRUE(fresh.LoadCatalog(path));
  EXPECT_EQ(fresh.Medium(1).LocationDetail.str(), Sj("長いプリフ"));
  // Reopening keeps the tab by its text.
  f.Open();
  EXPECT_EQ(f.Tab(), 2);
}

}  // namespace
}  // namespace fv::test
