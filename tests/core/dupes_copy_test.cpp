/*
 * Tests for copying the duplicate-detail rows, as text or to a file, and for ordering those rows
 * by a clicked header. DupSubClipbord is opened for a grid, which gives it an ordered list of
 * tickable columns. BuildText turns rows into CP932 text, comma-quoted or tab-separated, with an
 * optional title line and a case mode. Copy passes the text to a sink or, with to_file set, asks
 * for a path and writes it there. DetailOrder returns an index permutation of the rows that
 * follows DetailSort's column and direction.
 */
#include <gtest/gtest.h>

#include "dupes/detail_copy.h"
#include "dupes/detail_sort.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "support/test_env.h"

namespace fv::dupes {
namespace {

using test::Sj;

// The settings file is removed before and after each test, so values the dialog reads at Open,
// such as the case mode, start from their defaults.
class DupSubClipbordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
    // The second row covers the edge cases: embedded quotes, an empty time, a full-width medium
    // name and an empty classification.
    rows.push_back(Row(1, "a.txt", "2024/01/02(火) 03:04", 1234, "DISC1", "分類A"));
    rows.push_back(Row(2, "say \"hi\".TXT", "", 5, "ＤＩＳＣ２", ""));
  }
  void TearDown() override {
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
  }
  static DetailRow Row(int no, const char* name, const char* time, std::uint32_t size, const char* medium,
                       const char* cls) {
    DetailRow r;
    r.no = no;
    r.name = Sj(name);
    r.time = Sj(time);
    r.size = size;
    r.medium = Sj(medium);
    r.classification = Sj(cls);
    r.location = Sj("棚");
    r.location_detail = "1";
    return r;
  }
  // Output is CP932 and is converted to UTF-8 so it can be compared with the literals.
  std::string Text() { return text::Cp932ToUtf8(dialog.BuildText(rows)); }

  test::PlatformScope scope;
  DupSubClipbord dialog;
  std::vector<DetailRow> rows;
};

// In comma mode, text columns are quoted and inner quotes are doubled. Time and size stay bare, so
// the empty time leaves an empty field while the empty classification becomes "".
TEST_F(DupSubClipbordTest, CsvQuotesTextColumnsAndDoublesQuotesInside) {
  dialog.Open(DetailGrid::GridView2, false);
  EXPECT_EQ(text::Cp932ToUtf8(dialog.Caption()), "コピー（重複ファイル詳細）");
  ASSERT_EQ(dialog.Columns().size(), 7u);  // 名前 .. 保管詳細 without the hidden パス名
  EXPECT_EQ(Text(),
            "名前,更新日時,サイズ,メディア名,分類,保管場所,保管詳細\r\n"
            "\"a.txt\",2024/01/02(火) 03:04,1234,\"DISC1\",\"分類A\",\"棚\",\"1\"\r\n"
            "\"say \"\"hi\"\".TXT\",,5,\"ＤＩＳＣ２\",\"\",\"棚\",\"1\"\r\n");
  // Name and time only: a quoted name, a comma and an unquoted time.
  dialog.AllOff();
  dialog.Tick(0, true);
  dialog.Tick(1, true);
  dialog.title_line = false;
  EXPECT_EQ(Text(), "\"a.txt\",2024/01/02(火) 03:04\r\n\"say \"\"hi\"\".TXT\",\r\n");
}

// Tab mode quotes nothing. The similar grid's list has 9 columns with No first.
TEST_F(DupSubClipbordTest, TabsCaseChangeAndColumnOrder) {
  dialog.Open(DetailGrid::GridView12, true);
  EXPECT_EQ(text::Cp932ToUtf8(dialog.Caption()), "コピー（似たようなファイル詳細）");
  ASSERT_EQ(dialog.Columns().size(), 9u);
  EXPECT_EQ(dialog.Columns()[0].column, DetailColumn::No);
  dialog.comma = false;
  dialog.AllOff();
  dialog.Tick(0, true);  // No
  dialog.Tick(1, true);  // 名前
  dialog.Tick(4, true);  // メディア名
  // MoveUp and MoveDown return the column's new index. Medium goes 4→3→2, then No moves 0→1,
  // leaving Name, No, Medium as the ticked order. Moving up at index 0 returns 0.
  EXPECT_EQ(dialog.MoveUp(4), 3);    // メディア名 up twice
  EXPECT_EQ(dialog.MoveUp(3), 2);
  EXPECT_EQ(dialog.MoveDown(0), 1);  // No below 名前
  EXPECT_EQ(dialog.MoveUp(0), 0);    // the first stays
  // Moves keep the ticks with their columns.
  std::vector<DetailColumn> order;
  for (const auto& c : dialog.Columns())
    if (c.ticked) order.push_back(c.column);
  EXPECT_EQ(order, (std::vector<DetailColumn>{DetailColumn::Name, DetailColumn::No, DetailColumn::Medium}));
  // Case mode 2 upper-cases and mode 1 lower-cases, and this includes the full-width letters of
  // the second medium.
  dialog.case_mode = 2;
  EXPECT_EQ(Text(), "名前\tNo\tメディア名\r\nA.TXT\t1\tDISC1\r\nSAY \"HI\".TXT\t2\tＤＩＳＣ２\r\n");
  dialog.case_mode = 1;
  EXPECT_EQ(Text(), "名前\tNo\tメディア名\r\na.txt\t1\tdisc1\r\nsay \"hi\".txt\t2\tｄｉｓｃ２\r\n");
  // Reopening for the same grid keeps the list; another grid rebuilds it.
  dialog.Open(DetailGrid::GridView12, false);
  EXPECT_EQ(dialog.Columns()[0].column, DetailColumn::Name);
  // Passing false as the third argument for a different grid rebuilds the list: 7 columns with
  // Name first and ticked.
  dialog.Open(DetailGrid::GridView4, false, false);
  EXPECT_EQ(dialog.Columns().size(), 7u);
  EXPECT_EQ(dialog.Columns()[0].column, DetailColumn::Name);
  EXPECT_TRUE(dialog.Columns()[0].ticked);
  dialog.AllOff();
  // With no column ticked, even the title line is left out.
  EXPECT_EQ(Text(), "");
}

TEST_F(DupSubClipbordTest, CopyGoesToTheClipboardOrAFile) {
  // The stored name mode is read into case_mode at Open. Copy writes the current case_mode back,
  // so the 0 set here is what gets stored.
  ASSERT_TRUE(WriteSettingInteger(SettingKey::REG_ClipBordNameMode, 1));
  dialog.Open(DetailGrid::GridView2, false);
  EXPECT_EQ(dialog.case_mode, 1);
  dialog.case_mode = 0;
  std::string clip;
  auto sink = [&](const std::string& t) { clip = t; };
  ExportOutcome out = dialog.Copy(rows, sink);
  EXPECT_EQ(out.kind, ExportOutcome::Clipboard);
  EXPECT_EQ(clip, out.text);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordNameMode), 0);  // the case choice is stored

  // To a file: the proposed name, ".csv" added, CR LF lines.
  std::string dir = test::MakeTempDir();
  dialog.to_file = true;
  // One answer is given per file dialog. "out" gains ".csv", "x.Csv.bak" is used unchanged, and
  // nullopt cancels the copy.
  scope.dialogs.answers = {dir + "/out", dir + "/x.Csv.bak", std::nullopt};
  DateTime now{2024, 5, 6, 7, 8, 9};
  // The fixed time is passed in to make the proposed file name predictable. The name is that
  // time's digits followed by the grid's title.
  out = dialog.Copy(rows, sink, now);
  ASSERT_EQ(out.kind, ExportOutcome::File);
  EXPECT_EQ(scope.dialogs.requests[0].initial_name, "20240506070809_重複ファイル詳細.csv");
  EXPECT_EQ(out.path, dir + "/out.csv");
  EXPECT_EQ(test::ReadFile(dir + "/out.csv"), out.text);
  out = dialog.Copy(rows, sink, now);
  EXPECT_EQ(out.path, dir + "/x.Csv.bak");
  EXPECT_EQ(dialog.Copy(rows, sink, now).kind, ExportOutcome::Cancelled);

  // A write failure is reported with the system's text.
  scope.UseFaultyFiles();
  // The fault makes the write to a path containing "fail" error out. The failure is reported with
  // the system's text, and no file is left at the target.
  scope.faulty.faults.push_back({test::FaultyFileSystem::Op::Write, "fail", 0, -1, 0});
  scope.dialogs.answers = {dir + "/fail.csv"};
  out = dialog.Copy(rows, sink, now);
  EXPECT_EQ(out.kind, ExportOutcome::Failed);
  EXPECT_EQ(scope.messages.TextsUtf8(), "No space left on device\n");
  EXPECT_FALSE(Platform().files->Exists(dir + "/fail.csv"));

  // Nothing ticked: nothing happens.
  dialog.to_file = false;
  dialog.AllOff();
  clip = "kept";
  // NothingSelected returns before the sink is called, so clip keeps its value.
  EXPECT_EQ(dialog.Copy(rows, sink).kind, ExportOutcome::NothingSelected);
  EXPECT_EQ(clip, "kept");
}

// The medium record is zeroed first so that fields not set here are empty. MakeDetailRow takes the
// member, its number, the medium and a date picture.
TEST_F(DupSubClipbordTest, RowsFromMemberRecords) {
  MediumRecord m;
  std::memset(&m, 0, sizeof m);
  m.Name = Sj("ディスク");
  m.Classification = Sj("音楽");
  m.Location = "A";
  m.LocationDetail = "B";
  StoreRow member;
  member.name = "x.mp3";
  // The largest 32-bit size appears in full as 4294967295, as an unsigned value.
  member.size = 4294967295u;
  member.time = 0;
  DetailRow r = MakeDetailRow(member, 3, m, Sj("yyyy/mm/dd"));
  EXPECT_EQ(r.no, 3);
  // A zero time gives an empty time text, not a formatted date.
  EXPECT_EQ(r.time, "");
  EXPECT_EQ(text::Cp932ToUtf8(r.medium), "ディスク");
  dialog.Open(DetailGrid::GridView2, false);
  EXPECT_EQ(text::Cp932ToUtf8(dialog.BuildText({r})),
            "名前,更新日時,サイズ,メディア名,分類,保管場所,保管詳細\r\n\"x.mp3\",,4294967295,\"ディスク\",\"音楽\",\"A\",\"B\"\r\n");
}


// DetailOrder returns indexes into rows, not copies. A default DetailSort keeps store order.
TEST(DetailOrderTest, HeaderClicksOrderTheRowsAndTiesKeepStoreOrder) {
  auto row = [](int no, const char* name, std::uint32_t dos_time, const char* time, std::uint32_t size) {
    DetailRow r;
    r.no = no;
    r.name = Sj(name);
    r.dos_time = dos_time;
    r.time = time;
    r.size = size;
    return r;
  };
  // Times whose text order is not their order (day first).
  const std::vector<DetailRow> rows = {row(1, "b.txt", 0x5A210000, "01/01/2025", 30),
                                       row(2, "A.txt", 0x58210000, "01/01/2024", 5),
                                       row(3, "c.txt", 0x5A420000, "02/02/2025", 30),
                                       row(4, "a.TXT", 0x58210000, "01/01/2024", 100)};
  DetailSort sort;
  EXPECT_EQ(DetailOrder(rows, sort), (std::vector<std::size_t>{0, 1, 2, 3}));
  struct Case {
    DetailColumn column;
    std::vector<std::size_t> order;
  };
  // Names are compared without case, so "A.txt" and "a.TXT" tie and keep store order (1, 3). The
  // sizes 5, 30, 30, 100 give 1, 0, 2, 3.
  for (const Case& c : std::vector<Case>{{DetailColumn::Name, {1, 3, 0, 2}},  // case ignored, tie in store order
                                         {DetailColumn::Time, {1, 3, 0, 2}},
                                         {DetailColumn::Size, {1, 0, 2, 3}},
                                         {DetailColumn::No, {0, 1, 2, 3}}}) {
    DetailSort s;
    s.Click(c.column);
    EXPECT_EQ(DetailOrder(rows, s), c.order) << static_cast<int>(c.column);
  }
  // The same header again: the other way round, ties still in store order.
  sort.Click(DetailColumn::Size);
  sort.Click(DetailColumn::Size);
  EXPECT_TRUE(sort.descending);
  EXPECT_EQ(DetailOrder(rows, sort), (std::vector<std::size_t>{3, 0, 2, 1}));
  // Another header starts ascending.
  sort.Click(DetailColumn::Name);
  EXPECT_FALSE(sort.descending);
  EXPECT_TRUE(DetailOrder({}, sort).empty());
}

}  // namespace
}  // namespace fv::dupes
