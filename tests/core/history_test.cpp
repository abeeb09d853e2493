/*
 * Tests BrowsingHistory through a fixture that replaces its navigation hooks with recorders, so
 * each test can read back, as one string, which hooks a step called and in what order. Places are
 * signed numbers: in these tests medium times 1000000 plus an entry, negative for a tree node and
 * positive for a file-list row, with 1 standing for the catalog. The tests cover recording and
 * truncation, stepping, hint captions, saving the newest items with the current item's magnitude
 * in the settings, loading them back, and how damaged, missing, disabled or oversized files are
 * handled.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/history.h"
#include "settings/settings.h"
#include "support/test_env.h"

namespace fv {
namespace {

using test::Sj;

class HistoryTest : public ::testing::Test {
 protected:
  // Both files are removed first, so no test sees a saved magnitude or history file left by
  // another; only h is hooked here, and a history made inside a test is hooked only if the test
  // calls Hook.
  void SetUp() override {
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
    Platform().files->Remove(BrowsingHistory::HistoryFilePath(), err);
    Hook(h);
  }

  // Records every navigation request as text.
  void Hook(BrowsingHistory& hist) {
    hist.hooks.select_catalog_node = [this] { calls += "catalog;"; };
    hist.hooks.forget_similar_word = [this] { calls += "forget;"; };
    // Only medium 2 has a classification, so a step to a place on medium 2 selects the "CD" tab
    // and places on other media select none.
    hist.hooks.medium_classification = [](int m) { return m == 2 ? std::string("CD") : std::string(); };
    hist.hooks.current_classification_tab = [this] { return tab; };
    hist.hooks.select_classification_tab = [this](const std::string& t) {
      tab = t;
      calls += "tab(" + t + ");";
    };
    hist.hooks.go_to_entry = [this](std::int32_t id) { calls += "go(" + std::to_string(id) + ");"; };
    hist.hooks.open_selected_row = [this] { calls += "open;"; };
  }

  // Hints are built as cp932 bytes; converting them lets the expectations be written as UTF-8
  // literals.
  static std::string U(const std::string& cp932) { return text::Cp932ToUtf8(cp932); }

  // Declared before h, so the platform fakes are built before the history and destroyed after it.
  test::PlatformScope scope;
  BrowsingHistory h;
  std::string calls, tab;
};

TEST_F(HistoryTest, RecordingAppendsTruncatesAndSkipsRepeats) {
  h.ResetHistory();
  h.RecordPlace(-1000005, "A");
  h.RecordPlace(1000009, "f");
  h.RecordPlace(-1000012, "B");
  // ResetHistory seeds item 0 as the catalog (id 1, "Ferrovan"), so three places make four items
  // with the last one current; the back hint counts the three items behind and names the one just
  // before.
  ASSERT_EQ(h.Items().size(), 4u);
  EXPECT_EQ(h.Items()[0].id, 1);
  EXPECT_EQ(h.Items()[0].caption, "Ferrovan");
  EXPECT_EQ(h.Items()[2].id, 1000009);
  EXPECT_EQ(U(h.BackHint()), "戻る[3] f");
  EXPECT_EQ(U(h.ForwardHint()), "進む[0]");

  h.Step(-1);
  h.Step(-1);
  EXPECT_EQ(U(h.ForwardHint()), "進む[2] f");
  // Two steps back leave position 1; recording there drops items 2 and 3 and appends C, leaving
  // three items with C current.
  h.RecordPlace(-1000020, "C");
  ASSERT_EQ(h.Items().size(), 3u);
  EXPECT_EQ(h.Items()[2].caption, "C");
  EXPECT_EQ(h.Position(), 2);

  // The same place twice, or the same folder as a tree node and as a row.
  h.RecordPlace(2000001, "x");
  h.RecordPlace(2000001, "x");
  // -2000003 and 2000003 share a magnitude, so the row after the tree node is not added: 3 items
  // plus x plus D gives 5.
  h.RecordPlace(-2000003, "D");
  h.RecordPlace(2000003, "D");
  EXPECT_EQ(h.Items().size(), 5u);

  // Nothing is recorded while navigating.
  h.SetNavigating(true);
  h.RecordPlace(-7, "no");
  h.SetNavigating(false);
  EXPECT_EQ(h.Items().size(), 5u);

  // Reset leaves only the catalog item, so both hints show a count of 0 and no caption.
  h.ResetHistory();
  ASSERT_EQ(h.Items().size(), 1u);
  EXPECT_EQ(U(h.BackHint()), "戻る[0]");
  EXPECT_EQ(U(h.ForwardHint()), "進む[0]");
}

TEST_F(HistoryTest, StepNavigatesThroughTheHooks) {
  h.ResetHistory();
  // -2000004 is entry 4 of medium 2 as a tree node, 3000007 entry 7 of medium 3 as a row.
  h.RecordPlace(-2000004, "folder on CD");
  h.RecordPlace(3000007, "file");
  h.RecordPlace(0, "medium 0");
  calls.clear();
  h.Step(-1);  // a file-list row of medium 3 (no classification)
  EXPECT_EQ(calls, "forget;go(3000007);");
  calls.clear();
  h.Step(-1);  // a tree node on medium 2, classified "CD"
  EXPECT_EQ(calls, "forget;tab(CD);go(2000004);open;");
  calls.clear();
  // Item 0 is the catalog, reached through select_catalog_node alone.
  h.Step(-1);
  EXPECT_EQ(calls, "catalog;");
  calls.clear();
  h.Step(-1);  // beyond the front: nothing moves
  EXPECT_EQ(calls, "");
  EXPECT_EQ(h.Position(), 0);
  EXPECT_EQ(U(h.BackHint()), "戻る[0]");
  EXPECT_EQ(U(h.ForwardHint()), "進む[3] folder on CD");
  h.Step(1);
  h.Step(1);
  calls.clear();
  h.Step(1);  // identifier 0: the root of medium 0, opened like its tree node
  EXPECT_EQ(calls, "forget;go(0);open;");
  EXPECT_EQ(h.Position(), 3);

  // A step while a step is running is ignored; recording waits for its end.
  calls.clear();
  // go_to_entry now re-enters: the inner Step and RecordPlace are dropped, so one step moves from
  // 3 to 2 and no item is added.
  h.hooks.go_to_entry = [this](std::int32_t) {
    h.Step(-1);
    h.RecordPlace(-99, "inside");
  };
  h.Step(-1);
  EXPECT_EQ(h.Position(), 2);
  EXPECT_EQ(h.Items().size(), 4u);
}

TEST_F(HistoryTest, TheCatalogAndTheFirstFolderOfTheFirstMediumAreTwoPlaces) {
  // Entry 1 of medium 0 selected in the tree is recorded as -1, the
  // catalog as 1.
  h.ResetHistory();
  // -1 and 1 differ only in sign, yet the catalog and entry 1 of medium 0 do not count as the same
  // place, so all three are recorded and four items remain.
  h.RecordPlace(-1, "first folder");
  h.RecordPlace(1, "Ferrovan");
  h.RecordPlace(-1, "first folder");
  ASSERT_EQ(h.Items().size(), 4u);
  calls.clear();
  h.Step(-1);
  EXPECT_EQ(calls, "catalog;");
  calls.clear();
  h.Step(-1);
  EXPECT_EQ(calls, "forget;go(1);open;");
}

TEST_F(HistoryTest, HintCaptionsAreCutTo100Bytes) {
  h.ResetHistory();
  // 99 'a' plus three double-byte characters make 105 bytes; a cut at 100 would split the first
  // character, so the hint keeps only the 99 single bytes.
  const std::string long_name = Sj(std::string(99, 'a') + "あいう");
  h.RecordPlace(5, long_name);
  h.RecordPlace(6, "x");
  EXPECT_EQ(h.BackHint(), Sj("戻る[2] ") + std::string(99, 'a'));
}

TEST_F(HistoryTest, SaveKeepsTheNewestItemsAndRestartLandsOnTheCurrentOne) {
  h.ResetHistory();
  // Ids cycle through media 1, 2 and 0: i = 7 gives -1000000 - 8 = -1000008, i = 11 gives
  // -2000012.
  for (int i = 1; i <= 11; ++i) h.RecordPlace(-1000000 * (i % 3) - i - 1, "item" + std::to_string(i));
  ASSERT_EQ(h.Items().size(), 12u);
  ASSERT_TRUE(h.SaveHistory());
  // Only the newest five items are written, and the current item's magnitude, 2000012, goes to
  // REG_HistListBefor.
  EXPECT_EQ(test::ReadFile(BrowsingHistory::HistoryFilePath()),
            "-1000008,item7\r\n-2000009,item8\r\n-10,item9\r\n-1000011,item10\r\n-2000012,item11\r\n");
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_HistListBefor), 2000012);

  BrowsingHistory next;
  Hook(next);
  auto r = next.LoadHistory();
  EXPECT_EQ(r.kind, BrowsingHistory::LoadResult::Loaded);
  EXPECT_EQ(r.loaded, 5);
  EXPECT_EQ(U(next.BackHint()), "戻る[4] item10");
  // A loaded history starts navigating at its last item, so recording is off until the first step,
  // and Step(0) opens the current place again.
  EXPECT_TRUE(next.Navigating());
  next.RecordPlace(-5, "start-up selection");  // not recorded before the first step
  next.Step(0);
  EXPECT_FALSE(next.Navigating());
  EXPECT_EQ(calls, "forget;tab(CD);go(2000012);open;");
  next.RecordPlace(-2000012, "same again");  // the saved magnitude holds
  EXPECT_EQ(next.Items().size(), 5u);

  // With the position in the middle, the items ahead are dropped.
  next.Step(-1);
  next.Step(-1);
  ASSERT_TRUE(next.SaveHistory());
  BrowsingHistory third;
  Hook(third);
  third.LoadHistory();
  ASSERT_EQ(third.Items().size(), 3u);
  calls.clear();
  third.Step(0);
  EXPECT_EQ(calls, "forget;go(10);open;");
}

TEST_F(HistoryTest, WhenTheFileIsNotRead) {
  const std::string path = BrowsingHistory::HistoryFilePath();
  std::string err;
  Platform().files->CreateDirs(DirName(path), err);
  test::WriteFile(path, "-5,A\r\n");
  // No saved magnitude: the file is ignored.
  EXPECT_EQ(h.LoadHistory().kind, BrowsingHistory::LoadResult::NoSavedHistory);
  EXPECT_TRUE(h.Items().empty());
  EXPECT_EQ(U(h.BackHint()), "");
  // Saving switched off: the magnitude is cleared and the file left alone.
  WriteSettingInteger(SettingKey::REG_HistListBefor, 5);
  WriteSettingInteger(SettingKey::REG_RefHistSave, 0);
  EXPECT_EQ(h.LoadHistory().kind, BrowsingHistory::LoadResult::Disabled);
  h.ResetHistory();
  h.RecordPlace(-9, "B");
  EXPECT_TRUE(h.SaveHistory());
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_HistListBefor), 0);
  EXPECT_EQ(test::ReadFile(path), "-5,A\r\n");
  // A missing file: the history starts empty and the first place is item 0.
  WriteSettingInteger(SettingKey::REG_RefHistSave, 1);
  WriteSettingInteger(SettingKey::REG_HistListBefor, 5);
  Platform().files->Remove(path, err);
  BrowsingHistory fresh;
  EXPECT_EQ(fresh.LoadHistory().kind, BrowsingHistory::LoadResult::Missing);
  // fresh is not hooked; Step(0) on the empty history still ends the navigating state, so the
  // places below are considered for recording.
  fresh.Step(0);
  EXPECT_EQ(U(fresh.BackHint()), "戻る[0]");
  EXPECT_EQ(U(fresh.ForwardHint()), "進む[0]");
  // The place whose magnitude equals the saved 5 is skipped; -6 becomes item 0.
  fresh.RecordPlace(-5, "same magnitude as saved");
  EXPECT_TRUE(fresh.Items().empty());
  fresh.RecordPlace(-6, "first");
  EXPECT_EQ(fresh.Items().size(), 1u);
  EXPECT_EQ(fresh.Position(), 0);
}

TEST_F(HistoryTest, DamagedLinesAreSkipped) {
  int skipped = 0;
  // Each line is split at its first comma; an empty or unparsable number, one overflowing int32, a
  // leading space or a missing comma skips the line, while +5 and -0 are accepted and the last
  // line needs no line break.
  auto items = BrowsingHistory::ParseHistory(
      "12,a,b\r\nabc\r\n,x\r\n-3,\r\n99999999999,big\r\n 4,space\r\n+5,plus\n\r\n7\r\n-0,zero\r\n8,last", &skipped);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].caption, "a,b");
  EXPECT_EQ(items[1].id, -3);
  EXPECT_EQ(items[1].caption, "");
  EXPECT_EQ(items[2].id, 5);
  EXPECT_EQ(items[3].id, 0);
  EXPECT_EQ(items[4].caption, "last");
  // The five skipped lines are abc, ,x, the overflowing id, " 4" and 7.
  EXPECT_EQ(skipped, 5);

  // A file with nothing usable loads as an empty history; an oversized one is refused.
  const std::string path = BrowsingHistory::HistoryFilePath();
  std::string err;
  Platform().files->CreateDirs(DirName(path), err);
  WriteSettingInteger(SettingKey::REG_HistListBefor, 5);
  // The 13 bytes include two NULs; both damaged lines are counted as skipped, yet the result is
  // Loaded with no items.
  test::WriteFile(path, std::string("\0\0garbage\n\xff\xfe", 13));
  auto r = h.LoadHistory();
  EXPECT_EQ(r.kind, BrowsingHistory::LoadResult::Loaded);
  EXPECT_EQ(r.loaded, 0);
  EXPECT_EQ(r.skipped, 2);
  h.Step(0);
  // One byte over kMaxFileBytes is refused as TooLarge and nothing is loaded.
  test::WriteFile(path, std::string(BrowsingHistory::kMaxFileBytes + 1, '1'));
  BrowsingHistory big;
  EXPECT_EQ(big.LoadHistory().kind, BrowsingHistory::LoadResult::TooLarge);
  EXPECT_TRUE(big.Items().empty());
}

TEST_F(HistoryTest, SaveIsAtomicAndLineBreaksInCaptionsDoNotSplitItems) {
  h.ResetHistory();
  // Line breaks in a caption are written as spaces, so each item stays one line.
  h.RecordPlace(-1000001, "two\nlines\r");
  ASSERT_TRUE(h.SaveHistory());
  const std::string path = BrowsingHistory::HistoryFilePath();
  EXPECT_EQ(test::ReadFile(path), "1,Ferrovan\r\n-1000001,two lines \r\n");

  scope.UseFaultyFiles();
  // A write fault is set up for RefHist, so this save fails with the device-full error.
  scope.faulty.faults.push_back({test::FaultyFileSystem::Op::Write, "RefHist", 0, -1, 3});
  h.RecordPlace(-2000001, "more");
  std::string err;
  EXPECT_FALSE(h.SaveHistory(&err));
  EXPECT_EQ(err, "No space left on device");
  EXPECT_EQ(test::ReadFile(path), "1,Ferrovan\r\n-1000001,two lines \r\n");  // the old file is whole
  // The failed save leaves the old file whole but sets the saved magnitude to 0.
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_HistListBefor), 0);
}

}  // namespace
}  // namespace fv
