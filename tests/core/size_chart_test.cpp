/*
 * Tests the size chart logic. SizeChart orders a row list by the chosen measure: size, cluster
 * waste or cluster bytes, with free space standing in for size on media rows. It then builds paged
 * bars and a pie of the top rows, labelled through ChartNameLabel. Page size, pie count, chart
 * switches and backgrounds are stored in the settings file, which SetUp deletes so every test
 * starts from the defaults. The background tests go through PlanBackground, which decides whether
 * an image is loaded, kept or removed, and in which colours a gradient is drawn.
 */
#include "ui/logic/size_chart.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "settings/settings.h"
#include "support/test_env.h"

namespace fv {
namespace {

using test::Sj;

class SizeChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
  }
  test::PlatformScope scope;
};

// One test row. kind 10 shows as a file and 8 or 9 as a folder, while 2 and 4 are used for media.
// cluster becomes ClusterBytes, and id matters only at the root, where the free-space callback
// reads its medium.
struct R {
  const char* name;
  int kind;
  double size;
  double cluster;
  EntryId id = 0;
};

RowList Rows(std::initializer_list<R> rs) {
  RowList l;
  for (const R& r : rs) {
    TRecord& t = l.emplace_back();
    t.Name = Sj(r.name);
    t.Kind = static_cast<std::int16_t>(r.kind);
    t.Size = r.size;
    t.ClusterBytes = r.cluster;
    t.Id = r.id;
  }
  return l;
}

std::vector<std::string> Order(const SizeChart& c) {
  std::vector<std::string> names;
  for (int i = 0; i < c.RowCount(); ++i) names.push_back(c.Row(i).name);
  return names;
}

std::vector<std::string> V(std::initializer_list<const char*> names) {
  std::vector<std::string> v;
  for (const char* n : names) v.push_back(Sj(n));
  return v;
}

// A folder: big has little waste, small wastes most, mid is between.
RowList FolderRows() {
  // Waste is cluster minus size: small 3996, dir 3192, big 2288, mid 1096.
  return Rows({{"small", 10, 100, 4096}, {"big", 10, 10000, 12288}, {"dir", 8, 5000, 8192}, {"mid", 10, 3000, 4096}});
}

TEST_F(SizeChartTest, EachMeasureOrdersByItsKeyAndTitlesBothCharts) {
  struct Case {
    ChartMeasure m;
    bool root;
    std::vector<std::string> order;
    const char* title;
  };
  // At the catalog root A is the medium's free space: 100 for m0, 900 for m1,
  // 0 for m2 (which cannot be read).
  const Case cases[] = {
      {ChartMeasure::Size, false, V({"big", "dir", "mid", "small"}), "□ﾌｧｲﾙ(■ﾌｫﾙﾀﾞ)のｻｲｽﾞ一覧...[単位：Byte]"},
      {ChartMeasure::Waste, false, V({"small", "dir", "big", "mid"}), "ｸﾗｽﾀによる無駄なｻｲｽﾞ一覧...[単位：Byte]"},
      {ChartMeasure::Cluster, false, V({"big", "dir", "small", "mid"}), "ｸﾗｽﾀｻｲｽﾞ一覧...[単位：Byte]"},
      {ChartMeasure::Size, true, V({"m1", "m0", "m2"}), "空きｻｲｽﾞ一覧...[単位：Byte]"},
      {ChartMeasure::Waste, true, V({"m2", "m0", "m1"}), "ｸﾗｽﾀｻｲｽﾞ一覧...[単位：Byte]"},
      {ChartMeasure::Cluster, true, V({"m2", "m1", "m0"}), "空きｻｲｽﾞ + ｸﾗｽﾀｻｲｽﾞ一覧...[単位：Byte]"},
  };
  // At the root, Size orders by free space (m1 900, m0 100, m2 0), Waste by cluster bytes (m2
  // 5000, m0 500, m1 50) and Cluster by their sum (m2 5000, m1 950, m0 600).
  const RowList media = Rows({{"m0", 2, 7, 500, MakeEntryId(0, 0)},
                              {"m1", 4, 7, 50, MakeEntryId(1, 0)},
                              {"m2", 2, 7, 5000, MakeEntryId(2, 0)}});
  auto free_space = [](EntryId id) { return MediumOf(id) == 0 ? 100.0 : MediumOf(id) == 1 ? 900.0 : 0.0; };
  // In a folder, Cluster ties small and mid at 4096, and they keep their list order.
  for (const Case& c : cases) {
    SizeChart chart;
    chart.SetMeasure(c.m);
    if (c.root)
      chart.Recompute(media, true, free_space);
    else
      chart.Recompute(FolderRows(), false, nullptr);
    EXPECT_EQ(Order(chart), c.order) << static_cast<int>(c.m) << " root " << c.root;
    EXPECT_EQ(chart.Title(), Sj(c.title));
  }
}

TEST_F(SizeChartTest, OrderHoldsForHugeFractionalAndUnknownValues) {
  // Free space of -1 (unknown), beyond 2^48, a fraction, equal keys in list order.
  const double values[] = {-1, 3, 1125899906842624.0 + 2, 0.5, 3, 1125899906842624.0};
  RowList media;
  for (int m = 0; m < 6; ++m) {
    TRecord& t = media.emplace_back();
    t.Name = "m" + std::to_string(m);
    t.Kind = 2;
    t.Id = MakeEntryId(m, 0);
  }
  SizeChart chart;
  chart.Recompute(media, true, [&](EntryId id) { return values[MediumOf(id)]; });
  EXPECT_EQ(Order(chart), V({"m2", "m5", "m1", "m4", "m3", "m0"}));
}

TEST_F(SizeChartTest, BarsCarrySegmentsColoursAndValueTexts) {
  struct Case {
    ChartMeasure m;
    bool root;
    bool size2_only;
    double first, second;
    std::uint32_t c1, c2;
    const char* text;
  };
  using namespace chart_colour;
  // A bar with one value draws it as value − 1 plus 1. Folder Size 10000 gives 9999 + 1, and Waste
  // 12288 − 10000 = 2288 gives 2287 + 1. Cluster draws the size 10000 plus the waste 2288,
  // labelled 12,288 with the size in brackets unless size2_only is set. At the root the callback's
  // free space of 2000 takes the place of the size.
  const Case cases[] = {
      {ChartMeasure::Size, false, false, 9999, 1, kBlue, kBlue, "10,000"},
      {ChartMeasure::Waste, false, false, 2287, 1, kWhite, kWhite, "2,288"},
      {ChartMeasure::Cluster, false, false, 10000, 2288, kBlue, kWhite, "12,288(10,000)"},
      {ChartMeasure::Cluster, false, true, 10000, 2288, kBlue, kWhite, "12,288"},
      {ChartMeasure::Size, true, false, 1999, 1, kYellow, kYellow, "2,000"},
      {ChartMeasure::Waste, true, false, 12287, 1, kFuchsia, kFuchsia, "12,288"},
      {ChartMeasure::Cluster, true, false, 2000, 12288, kYellow, kFuchsia, "14,288(2,000)"},
  };
  for (const Case& c : cases) {
    SizeChart::Options o;
    o.size2_only = c.size2_only;
    SizeChart chart(o);
    chart.SetMeasure(c.m);
    chart.Recompute(Rows({{"big", c.root ? 2 : 10, 10000, 12288}}), c.root, [](EntryId) { return 2000.0; });
    ASSERT_EQ(chart.Bars().size(), 1u);
    const ChartBar& b = chart.Bars()[0];
    const std::string what = std::to_string(static_cast<int>(c.m)) + (c.root ? " root" : " folder");
    EXPECT_EQ(b.first, c.first) << what;
    EXPECT_EQ(b.second, c.second) << what;
    EXPECT_EQ(b.first_colour, c.c1) << what;
    EXPECT_EQ(b.second_colour, c.c2) << what;
    EXPECT_EQ(b.text, c.text) << what;
  }
}

TEST_F(SizeChartTest, AnEmptyFileDrawsNoNegativeSegment) {
  SizeChart chart;
  // Size 0 would split as −1 + 1; both segments stay 0 instead.
  chart.Recompute(Rows({{"empty", 10, 0, 0}}), false, nullptr);
  ASSERT_EQ(chart.Bars().size(), 1u);
  EXPECT_EQ(chart.Bars()[0].first, 0);
  EXPECT_EQ(chart.Bars()[0].second, 0);
  EXPECT_EQ(chart.Bars()[0].text, "0");
}

TEST_F(SizeChartTest, PagingKeepsTheFirstPageScaleUnlessEachPageFits) {
  RowList rows;
  for (int i = 0; i < 25; ++i) {
    TRecord& t = rows.emplace_back();
    t.Name = "f" + std::to_string(i);
    t.Kind = 10;
    t.Size = 1000 - i * 10;  // f0 largest
  }
  for (bool fit : {false, true}) {
    SizeChart::Options o;
    o.size_fit = fit;
    SizeChart chart(o);
    chart.Recompute(rows, false, nullptr);
    // 25 rows at 10 per page give scroll positions 0 to 24, a page step of 9, first-page bars 0 to
    // 9, and an axis at f0's 1000.
    EXPECT_EQ(chart.ScrollMax(), 24);
    EXPECT_EQ(chart.LargeStep(), 9);
    EXPECT_EQ(chart.LastBar(), 9);
    EXPECT_EQ(chart.AxisMax(), 1000);
    chart.ShowPage(10);
    EXPECT_EQ(chart.FirstBar(), 10);
    EXPECT_EQ(chart.LastBar(), 19);
    EXPECT_EQ(chart.Bars().front().label.substr(0, 4), "11) ");
    // With size_fit the axis follows the page's largest row, f10 at 900; otherwise the first
    // page's 1000 stays.
    EXPECT_EQ(chart.AxisMax(), fit ? 900 : 1000);
    chart.ShowPage(20);  // the last page is short
    EXPECT_EQ(chart.Bars().size(), 5u);
    // RowOfBar counts from the page's first bar, so bar 4 is f24, and bar 5 has no row on this
    // short page.
    EXPECT_EQ(chart.RowOfBar(4)->name, "f24");
    EXPECT_EQ(chart.RowOfBar(5), nullptr);
    chart.SetBarsPerPage(3);  // redraws at the current start
    EXPECT_EQ(chart.FirstBar(), 20);
    EXPECT_EQ(chart.LastBar(), 22);
    // The page step is bars per page − 1, and the new page size is stored in settings. With 1 bar
    // per page the step stays at 1.
    EXPECT_EQ(chart.LargeStep(), 2);
    EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarPage), 3);
    chart.SetBarsPerPage(1);
    EXPECT_EQ(chart.LargeStep(), 1);
    chart.SetBarsPerPage(10);
  }
}

TEST_F(SizeChartTest, FewerRowsThanAPageAndAnEmptyList) {
  SizeChart chart;
  chart.Recompute(FolderRows(), false, nullptr);
  EXPECT_EQ(chart.Bars().size(), 4u);
  EXPECT_EQ(chart.LastBar(), 3);
  EXPECT_EQ(chart.Pie().size(), 4u);  // no "その他"
  chart.Recompute(RowList(), false, nullptr);
  EXPECT_TRUE(chart.Bars().empty());
  // An empty list gives LastBar −1, and zero for the scroll range and the axis.
  EXPECT_EQ(chart.LastBar(), -1);
  EXPECT_EQ(chart.ScrollMax(), 0);
  EXPECT_TRUE(chart.Pie().empty());
  EXPECT_EQ(chart.AxisMax(), 0);
  chart.ShowPage(5);  // a scroll bar at a stale position
  EXPECT_TRUE(chart.Bars().empty());
  EXPECT_EQ(chart.RowOfBar(0), nullptr);
}

TEST_F(SizeChartTest, NameLabelsPadOrCutAtTheLimit) {
  struct Case {
    const char* name;
    int kind;
    bool pad;
    const char* label;
  };
  const Case cases[] = {
      {"abcde", 10, true, "3) □abcde --"},      // exactly L = 5 bytes: padded to L + 3
      {"abcdef", 8, true, "3) ■abcde..."},      // L + 1: cut to L bytes
      {"ab", 2, true, "3) ab -----"},           // media have no mark
      {"ab", 9, false, "3) ■ab"},               // pie labels are not padded
      {"abcdef", 10, false, "3) □abcde..."},
      {"ab漢字", 10, true, "3) □ab漢..."},        // 6 bytes: cut after the first double-byte character
      {"abcd漢", 10, true, "3) □abcd..."},       // never inside a double-byte character
  };
  // The 3 is the 1-based rank shown as "3) ", and 5 is the byte limit L.
  for (const Case& c : cases)
    EXPECT_EQ(ChartNameLabel(3, Sj(c.name), c.kind, 5, c.pad), Sj(c.label)) << c.name;
}

TEST_F(SizeChartTest, PieGathersTheRestIntoOther) {
  SizeChart::Options o;
  o.pie_max = 2;
  SizeChart chart(o);
  chart.Recompute(FolderRows(), false, nullptr);
  ASSERT_EQ(chart.Pie().size(), 3u);
  EXPECT_EQ(chart.Pie()[0].label, Sj("1) □big"));
  EXPECT_EQ(chart.Pie()[0].colour, chart_colour::kBlue);
  EXPECT_EQ(chart.Pie()[1].label, Sj("2) ■dir"));
  EXPECT_EQ(chart.Pie()[1].colour, chart_colour::kRed);
  EXPECT_EQ(chart.Pie()[2].label, Sj("その他"));
  // The other slice sums the rows beyond the top 2: mid 3000 + small 100.
  EXPECT_EQ(chart.Pie()[2].value, 3100);
  EXPECT_EQ(chart.Pie()[2].colour, chart_colour::kWhite);
  EXPECT_EQ(chart.PieCaption(), Sj("トップ 2"));

  chart.SetMeasure(ChartMeasure::Cluster);
  EXPECT_EQ(chart.Pie()[0].value, 12288);
  EXPECT_EQ(chart.Pie()[0].colour, chart_colour::kFuchsia);
  // Under Cluster the top two are big 12288 and dir 8192, and the other slice is small plus mid at
  // 4096 each.
  EXPECT_EQ(chart.Pie()[2].value, 8192);

  chart.SetPieMax(50);  // more than the rows
  EXPECT_EQ(chart.Pie().size(), 4u);
  EXPECT_EQ(chart.PieCaption(), Sj("トップ 50"));
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartCircleMaxFile), 50);

  // Every row beyond N of size 0: no "その他" either.
  chart.SetMeasure(ChartMeasure::Size);
  chart.SetPieMax(1);
  chart.Recompute(Rows({{"a", 10, 5, 0}, {"b", 10, 0, 0}, {"c", 10, 0, 0}}), false, nullptr);
  ASSERT_EQ(chart.Pie().size(), 1u);

  // Every row when the setting says 0.
  WriteSettingInteger(SettingKey::REG_ChartCircleMaxFile, 0);
  // ReadOptions takes the pie count from settings, where 0 means every row.
  SizeChart all(SizeChart::ReadOptions());
  all.Recompute(FolderRows(), false, nullptr);
  EXPECT_EQ(all.Pie().size(), 4u);
}

TEST_F(SizeChartTest, BoxTexts) {
  // Intervals: empty or non-numeric text gives 10, values below 10 become 10, and values above
  // 3000 become 3000.
  const std::pair<const char*, int> intervals[] = {{"", 10}, {"5", 10}, {"9", 10},  {"20", 20},
                                                   {"3000", 3000}, {"99999", 3000}, {"x1", 10}};
  for (auto [t, want] : intervals) EXPECT_EQ(RotationIntervalFromText(t), want) << t;
  // Counts: empty or non-numeric text gives 10, 0 is raised to 1, and 150 is capped at 99.
  const std::pair<const char*, int> counts[] = {{"", 10}, {"0", 1}, {"7", 7}, {"150", 99}, {"a", 10}};
  for (auto [t, want] : counts) EXPECT_EQ(ChartCountFromText(t), want) << t;
}

TEST_F(SizeChartTest, SwitchesAreStoredAndSharedByBothPages) {
  ChartSwitches s;
  // Defaults with no settings file: 3D, orthogonal, cylinder bars and rotation every 300 ms. The
  // timer runs only while rotation is on and the argument is true.
  s.Load();
  EXPECT_TRUE(s.ThreeD());
  EXPECT_TRUE(s.Orthogonal());
  EXPECT_EQ(s.Style(), BarStyle::Cylinder);
  EXPECT_TRUE(s.Rotate());
  EXPECT_EQ(s.IntervalMs(), 300);
  EXPECT_TRUE(s.TimerRuns(true));
  EXPECT_FALSE(s.TimerRuns(false));

  s.SetThreeD(false);
  s.SetOrthogonal(false);
  s.SetStyle(BarStyle::Arrow);
  s.SetRotate(false);
  EXPECT_EQ(s.SetIntervalText("7"), 10);  // one character: the minimum
  // A fresh ChartSwitches reads back every changed value, so each setter stores to settings at
  // once.
  ChartSwitches again;
  again.Load();
  EXPECT_FALSE(again.ThreeD());
  EXPECT_FALSE(again.Orthogonal());
  EXPECT_EQ(again.Style(), BarStyle::Arrow);
  EXPECT_EQ(ReadSettingString(SettingKey::REG_ChartBarStyle), Sj("矢印"));
  EXPECT_FALSE(again.TimerRuns(true));
  EXPECT_EQ(again.IntervalMs(), 10);

  // An unknown caption falls back to Cylinder.
  WriteSettingString(SettingKey::REG_ChartBarStyle, Sj("星形"));
  again.Load();
  EXPECT_EQ(again.Style(), BarStyle::Cylinder);
  for (int i = 0; i < kBarStyleCount; ++i)
    EXPECT_EQ(BarStyleFromCaption(BarStyleCaption(static_cast<BarStyle>(i))), static_cast<BarStyle>(i));

  // Each tick turns the angle 5 degrees down: 355, then 350.
  again.Tick();
  EXPECT_EQ(again.Angle(), 355);
  again.Tick();
  EXPECT_EQ(again.Angle(), 350);
  // The small pie turns 10 degrees, wrapping at 360: 355 forward gives 5, and 0 backward gives
  // 350.
  EXPECT_EQ(SmallPieTurn(355, true), 5);
  EXPECT_EQ(SmallPieTurn(0, false), 350);
  again.SetExplode(true);
  EXPECT_EQ(again.ExplodePercent(), 20);
}

TEST_F(SizeChartTest, BackgroundsReadResetAndPlan) {
  ChartBackground pie = ChartBackground::Read(ChartKind::Pie);
  EXPECT_FALSE(pie.image_on);
  EXPECT_TRUE(pie.gradient_on);
  // Colours are read in stored byte order; the plan swaps them, as below.
  EXPECT_EQ(pie.start, 0xFFB5FFu);
  EXPECT_EQ(pie.direction, 3);
  EXPECT_EQ(ChartBackground::Read(ChartKind::Bar).direction, 1);
  EXPECT_EQ(ChartBackground::Read(ChartKind::Bar).start, 0x80FF80u);

  WriteSettingInteger(SettingKey::REG_ChartBarBkGradDirection, 7);
  EXPECT_EQ(ChartBackground::Read(ChartKind::Bar).direction, 7);
  // Direction 7 reads back as stored, but PlanBackground gives 4 for it. ReadForDialog resets the
  // direction to 0 and stores that.
  EXPECT_EQ(PlanBackground(ChartBackground::Read(ChartKind::Bar), nullptr).direction, 4);
  EXPECT_EQ(ChartBackground::ReadForDialog(ChartKind::Bar).direction, 0);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ChartBarBkGradDirection), 0);

  pie.image_on = true;
  pie.image_file = "/pics/a.jpg";
  pie.image_style = 1;
  pie.start = 0x0000FF;  // stored red
  pie.Write(ChartKind::Pie);
  const ChartBackground back = ChartBackground::Read(ChartKind::Pie);
  auto exists = [](const std::string& p) { return p == "/pics/a.jpg"; };
  BackgroundPlan p = PlanBackground(back, exists);
  EXPECT_EQ(p.image, BackgroundPlan::Image::Load);
  EXPECT_EQ(p.path, "/pics/a.jpg");
  EXPECT_EQ(p.mode, 1);
  // The stored 0x0000FF is planned as 0xFF0000: the first and third bytes are swapped.
  EXPECT_EQ(p.start_rgb, 0xFF0000u);
  EXPECT_TRUE(p.gradient);

  struct Case {
    bool on;
    const char* file;
    int style;
    BackgroundPlan::Image image;
    int mode;
  };
  // Image off or a missing file removes the image, an empty file name keeps what is shown, and
  // style 5 gives mode 2.
  const Case cases[] = {
      {false, "/pics/a.jpg", 0, BackgroundPlan::Image::Remove, 0},
      {true, "/pics/gone.jpg", 0, BackgroundPlan::Image::Remove, 0},
      {true, "", 0, BackgroundPlan::Image::Keep, 0},
      {true, "/pics/a.jpg", 5, BackgroundPlan::Image::Load, 2},
  };
  for (const Case& c : cases) {
    ChartBackground b;
    b.image_on = c.on;
    b.image_file = c.file;
    b.image_style = c.style;
    b.gradient_on = false;
    const BackgroundPlan q = PlanBackground(b, exists);
    EXPECT_EQ(q.image, c.image) << c.file;
    EXPECT_EQ(q.mode, c.mode) << c.file;
    EXPECT_FALSE(q.gradient);
  }
}

TEST_F(SizeChartTest, BackgroundFormStoresOnlyOnSet) {
  const std::string dir = test::MakeTempDir();
  test::WriteFile(dir + "/back.jpg", "x");
  BackColorForm form(ChartKind::Bar);
  EXPECT_EQ(form.Title(), Sj("サイズ順の背景"));
  EXPECT_EQ(BackColorForm(ChartKind::Pie).Title(), Sj("トップ 10の背景"));
  form.Load();
  // Scripted dialogs: the first file dialog and the first colour dialog return values, and the
  // second of each is cancelled.
  scope.dialogs.answers = {dir + "/back.jpg", std::nullopt};
  scope.dialogs.colors = {0x0000FFu, std::nullopt};
  EXPECT_TRUE(form.Browse());
  EXPECT_FALSE(form.Browse());  // cancelled: the choice stays
  EXPECT_TRUE(form.PickStart());
  EXPECT_FALSE(form.PickEnd());
  // The colour dialog opens at the stored bar start colour.
  EXPECT_EQ(scope.dialogs.color_requests.at(0).initial, 0x80FF80u);
  form.Values().image_on = true;
  form.Values().image_style = 2;
  EXPECT_EQ(PlanBackground(ChartKind::Bar).image, BackgroundPlan::Image::Remove);  // not stored yet
  form.Set();
  const BackgroundPlan p = PlanBackground(ChartKind::Bar);
  EXPECT_EQ(p.image, BackgroundPlan::Image::Load);
  EXPECT_EQ(p.path, dir + "/back.jpg");
  EXPECT_EQ(p.mode, 2);
  // The picked 0x0000FF is planned as 0xFF0000, while the cancelled end colour stays at the stored
  // white.
  EXPECT_EQ(p.start_rgb, 0xFF0000u);
  EXPECT_EQ(p.end_rgb, 0xFFFFFFu);
  std::string err;
  Platform().files->Remove(dir + "/back.jpg", err);
  EXPECT_EQ(PlanBackground(ChartKind::Bar).image, BackgroundPlan::Image::Remove);  // the file went away
}

}  // namespace
}  // namespace fv
