/*
 * Turns the current file list into what the two chart pages draw. Recompute copies each list row
 * into a ChartRow, Sort builds order_ by the measure's key, ShowPage turns one window of that
 * order into stacked bars and an axis end, and BuildPie folds the top rows into slices plus a
 * remainder. The page and the pie read rows only through order_, so Sort must run before them.
 * Options and the shared switches come from the settings, and their setters write back at once.
 * Background values are read, repaired and planned per chart.
 */
#include "ui/logic/size_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "browse/sorting.h"
#include "browse/split_work.h"
#include "media_meta/pictures.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "settings/settings.h"

namespace fv {

namespace {

// Converts a UTF-8 literal to cp932 on first use and keeps it in a function-local static; each
// expansion is its own lambda, so every literal has its own cached string.
#define FV_SJ(literal)                                          \
  ([]() -> const std::string& {                                 \
    static const std::string s = text::Utf8ToCp932(literal);    \
    return s;                                                   \
  }())

bool ChartFolderKind(int kind) { return kind == 8 || kind == 9; }

}  // namespace

// Kind 0 is purple, 1 to 7 yellow, 8 red; every other value, negative ones included, falls through
// to blue.
std::uint32_t ChartKindColour(int kind) {
  if (kind == 0) return chart_colour::kPurple;
  if (kind >= 1 && kind <= 7) return chart_colour::kYellow;
  if (kind == 8) return chart_colour::kRed;
  return chart_colour::kBlue;
}

std::string ChartNameLabel(int rank, const std::string& name, int kind, int max_bytes, bool pad) {
  // A negative max_bytes counts as 0. With max_bytes 5, "abcdefg" becomes "abcde..." and "abc"
  // padded becomes "abc ----", both 8 bytes; unpadded, a short name stays as it is.
  const std::size_t limit = static_cast<std::size_t>(std::max(0, max_bytes));
  std::string shown;
  if (name.size() > limit) {
    shown = std::string(text::CutBytesSafe(name, limit)) + "...";
  } else {
    shown = name;
    if (pad) {
      shown += ' ';
      while (shown.size() < limit + 3) shown += '-';
    }
  }
  std::string label = std::to_string(rank) + ") ";
  if (ChartFolderKind(kind))
    label += FV_SJ("■");
  else if (kind == 10)
    label += FV_SJ("□");
  return label + shown;
}

std::string ChartTitle(ChartMeasure m, bool catalog_root) {
  // At the catalog root A is a medium's free space, so the titles there speak of free and cluster
  // sizes.
  switch (m) {
    case ChartMeasure::Size:
      return catalog_root ? FV_SJ("空きｻｲｽﾞ一覧...[単位：Byte]") : FV_SJ("□ﾌｧｲﾙ(■ﾌｫﾙﾀﾞ)のｻｲｽﾞ一覧...[単位：Byte]");
    case ChartMeasure::Waste:
      return catalog_root ? FV_SJ("ｸﾗｽﾀｻｲｽﾞ一覧...[単位：Byte]") : FV_SJ("ｸﾗｽﾀによる無駄なｻｲｽﾞ一覧...[単位：Byte]");
    case ChartMeasure::Cluster:
      return catalog_root ? FV_SJ("空きｻｲｽﾞ + ｸﾗｽﾀｻｲｽﾞ一覧...[単位：Byte]") : FV_SJ("ｸﾗｽﾀｻｲｽﾞ一覧...[単位：Byte]");
  }
  return {};
}

std::string ChartMeasureHint(ChartMeasure m) {
  switch (m) {
    case ChartMeasure::Size: return FV_SJ("ﾌｧｲﾙ(ﾌｫﾙﾀﾞ)のｻｲｽﾞの一覧表示");
    case ChartMeasure::Waste: return FV_SJ("ｸﾗｽﾀによる無駄なｻｲｽﾞの一覧表示");
    case ChartMeasure::Cluster: return FV_SJ("ｸﾗｽﾀｻｲｽﾞの一覧表示");
  }
  return {};
}

const std::vector<ChartLegendItem>& ChartLegend() {
  static const std::vector<ChartLegendItem> legend{
      {text::Utf8ToCp932("ﾌｫﾙﾀﾞ内の総ｻｲｽﾞ"), chart_colour::kRed},
      {text::Utf8ToCp932("ﾌｧｲﾙｻｲｽﾞ"), chart_colour::kBlue},
      {text::Utf8ToCp932("ｸﾗｽﾀｻｲｽﾞ"), chart_colour::kFuchsia},
      {text::Utf8ToCp932("ﾒﾃﾞｨｱの空きｻｲｽﾞ"), chart_colour::kYellow},
      {text::Utf8ToCp932("ｸﾗｽﾀｷﾞｬｯﾌﾟ"), chart_colour::kWhite},
  };
  return legend;
}

std::string BarStyleCaption(BarStyle s) {
  switch (s) {
    case BarStyle::Rectangle: return FV_SJ("四角形");
    case BarStyle::Pyramid: return FV_SJ("四角錘");
    case BarStyle::InvertedPyramid: return FV_SJ("逆四角錘");
    case BarStyle::Cylinder: return FV_SJ("円筒");
    case BarStyle::Ellipse: return FV_SJ("楕円");
    case BarStyle::Arrow: return FV_SJ("矢印");
    case BarStyle::GradientRectangle: return FV_SJ("ｸﾞﾗﾃﾞｰｼｮﾝ四角形");
  }
  return {};
}

BarStyle BarStyleFromCaption(const std::string& caption) {
  // Compares against the same cp932 captions SetStyle stores; an empty or unknown text gives the
  // cylinder, the ChartSwitches default.
  for (int i = 0; i < kBarStyleCount; ++i)
    if (BarStyleCaption(static_cast<BarStyle>(i)) == caption) return static_cast<BarStyle>(i);
  return BarStyle::Cylinder;
}

// --- SizeChart --------------------------------------------------------------

SizeChart::Options SizeChart::ReadOptions() {
  // Each option is overwritten from the settings: bars per page is raised to at least 1, lengths
  // and pie count never go negative, and a pie_max of 0 stays 0, which BuildPie reads as every
  // row.
  Options o;
  o.bars_per_page = ReadSettingInteger(SettingKey::REG_ChartBarPage);
  if (o.bars_per_page < 1) o.bars_per_page = 1;
  o.bar_name_length = std::max(0, static_cast<int>(ReadSettingInteger(SettingKey::REG_ChartBarNameLength)));
  o.size_fit = ReadSettingInteger(SettingKey::REG_BarChartSizeFit) != 0;
  o.size2_only = ReadSettingInteger(SettingKey::REG_ChartBarSize2Only) != 0;
  o.pie_max = std::max(0, static_cast<int>(ReadSettingInteger(SettingKey::REG_ChartCircleMaxFile)));
  o.pie_name_length = std::max(0, static_cast<int>(ReadSettingInteger(SettingKey::REG_ChartCircleNameLength)));
  return o;
}

SizeChart::SizeChart() : options_() {}

// For a file of size 1000 on 4096 bytes of clusters: Size gives 1000, Waste 3096, Cluster 4096. At
// the catalog root Waste gives B and Cluster A + B.
double SizeChart::Key(const ChartRow& r) const {
  switch (measure_) {
    case ChartMeasure::Size: return r.a;
    case ChartMeasure::Waste: return catalog_root_ ? r.b : r.b - r.a;
    case ChartMeasure::Cluster: return catalog_root_ ? r.a + r.b : r.b;
  }
  return 0;
}

void SizeChart::Recompute(const RowList& rows, bool catalog_root, const FreeSpaceFn& free_space) {
  catalog_root_ = catalog_root;
  const std::size_t n = rows.size();
  // rows_ stays index-aligned with the list, element i being list row i; the final tie order of
  // the stable sorts is this list position.
  rows_.resize(n);
  // The rows lie in the list's storage in any order; fetching a few ahead
  // hides the wait for memory. A long list is copied in two halves at once.
  SplitWork(n, RowStore::kParallelRows, [&](std::size_t begin, std::size_t end) {
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = begin; i < end; ++i) {
      if (i + kAhead < end) {
        const TRecord* ahead = &rows[i + kAhead];
        __builtin_prefetch(ahead);
        __builtin_prefetch(&ahead->Name);
        __builtin_prefetch(&ahead->ClusterBytes);
      }
      const TRecord& r = rows[i];
      ChartRow& c = rows_[i];
      c.name = r.Name;
      c.kind = r.Kind;
      // A medium row at the catalog root asks free_space for its id and charts 0 when no function
      // was given.
      c.a = catalog_root ? (free_space ? free_space(r.Id) : 0.0) : r.Size;
      c.b = r.ClusterBytes;
    }
  });
  // Sort comes first because ShowPage and BuildPie read rows only through order_.
  Sort();
  ShowPage(0);
  BuildPie();
}

void SizeChart::SetMeasure(ChartMeasure m) {
  measure_ = m;
  Sort();
  ShowPage(0);
  BuildPie();
}

namespace {

// A key whose unsigned order is the descending order of the value.
std::uint64_t DescendingKey(double v) {
  if (v == 0) v = 0;  // -0 and 0 are one value
  std::uint64_t u;
  static_assert(sizeof u == sizeof v);
  std::memcpy(&u, &v, sizeof u);
  // Negative values have every bit flipped, others get the sign bit set, so unsigned order matches
  // ascending numeric order; the last inversion makes it descending. Example: 1.0 (0x3FF0...) and
  // 2.0 (0x4000...) become 0xBFF0... and 0xC000..., and after inverting 2.0 sorts first.
  u = (u & 0x8000000000000000ull) ? ~u : (u | 0x8000000000000000ull);
  return ~u;
}


}  // namespace

void SizeChart::Sort() {
  // Descending by the key. For the cluster measures the rows are first put
  // in the order of their cluster waste, and the sorts are stable, so equal
  // keys go by the waste and then by list position: one list always charts
  // alike.
  const std::size_t n = rows_.size();
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
  std::vector<std::pair<std::uint64_t, int>> keyed(n);
  std::vector<double> values(n);
  auto sort_by = [&](auto&& value_of) {
    // Byte counts are whole numbers: below 2^48 they are their own keys,
    // and the passes over digits that no key uses are skipped.
    bool whole = true;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = value_of(rows_[static_cast<std::size_t>(order_[i])]);
      values[i] = v;
      // A single negative, fractional or too-large value sends the whole pass to the 64-bit float
      // keys, so one pass never mixes the two key forms.
      whole = whole && v >= 0 && v < 281474976710656.0 && v == std::floor(v);
    }
    for (std::size_t i = 0; i < n; ++i)
      keyed[i] = {whole ? 281474976710655ull - static_cast<std::uint64_t>(values[i]) : DescendingKey(values[i]),
                  order_[i]};
    RadixSort(keyed, whole ? 48 : 64);
    for (std::size_t i = 0; i < n; ++i) order_[i] = keyed[i].second;
  };
  // Here B - A is sorted first and the key second, so equal keys fall back to B - A. Below the
  // root under Cluster, two files with B = 4096 and A of 100 and 4000 have waste 3996 and 96, so
  // the first one leads.
  if (measure_ == ChartMeasure::Cluster || (measure_ == ChartMeasure::Waste && catalog_root_))
    sort_by([](const ChartRow& r) { return r.b - r.a; });
  sort_by([this](const ChartRow& r) { return Key(r); });
}

ChartBar SizeChart::MakeBar(int rank) const {
  const ChartRow& r = Row(rank);
  ChartBar bar;
  bar.rank = rank;
  bar.label = ChartNameLabel(rank + 1, r.name, r.kind, options_.bar_name_length, true);
  const std::uint32_t kind = ChartKindColour(r.kind);
  // A value is drawn as most of it plus a last unit that carries the text;
  // nothing is drawn below zero.
  auto split = [&bar](double v, std::uint32_t colour) {
    bar.first = std::max(0.0, v - 1);
    bar.second = std::max(0.0, std::min(1.0, v));
    bar.first_colour = bar.second_colour = colour;
  };
  switch (measure_) {
    case ChartMeasure::Size:
      split(r.a, kind);
      bar.text = FormatNumber(r.a);
      break;
    case ChartMeasure::Waste:
      if (catalog_root_) {
        split(r.b, chart_colour::kFuchsia);
        bar.text = FormatNumber(r.b);
      } else {
        split(r.b - r.a, chart_colour::kWhite);
        bar.text = FormatNumber(r.b - r.a);
      }
      break;
    case ChartMeasure::Cluster:
      // Both segments hold real values here: free space in yellow plus cluster total in fuchsia at
      // the root, and below it A in the kind colour plus the waste B - A in white, stacking up to
      // B.
      if (catalog_root_) {
        bar.first = std::max(0.0, r.a);
        bar.first_colour = chart_colour::kYellow;
        bar.second = std::max(0.0, r.b);
        bar.second_colour = chart_colour::kFuchsia;
        bar.text = FormatNumber(r.a + r.b);
      } else {
        bar.first = std::max(0.0, r.a);
        bar.first_colour = kind;
        bar.second = std::max(0.0, r.b - r.a);
        bar.second_colour = chart_colour::kWhite;
        bar.text = FormatNumber(r.b);
      }
      // Only this measure appends A in parentheses, and only while size2_only is off.
      if (!options_.size2_only) bar.text += "(" + FormatNumber(r.a) + ")";
      break;
  }
  return bar;
}

void SizeChart::ShowPage(int s) {
  bars_.clear();
  // A start above ScrollMax becomes the last row and one below 0 becomes 0, so the last page may
  // hold a single bar.
  if (s > ScrollMax()) s = ScrollMax();
  if (s < 0) s = 0;
  // The axis follows the page only with size_fit on or on page 0; otherwise it keeps the value of
  // the last rescaled page.
  const bool rescale = options_.size_fit || s == 0;
  first_ = s;
  // Example: 25 rows, 10 per page, start 20 gives last_ = min(29, 24) = 24 and five bars. With no
  // rows last_ is -1, no bar is made and the axis becomes 0.
  last_ = std::min(s + options_.bars_per_page - 1, RowCount() - 1);
  double largest = 0;
  for (int i = s; i <= last_; ++i) {
    bars_.push_back(MakeBar(i));
    largest = std::max(largest, bars_.back().first + bars_.back().second);
  }
  if (rescale) axis_max_ = largest;
}

void SizeChart::SetBarsPerPage(int n) {
  // Kept within 1..99 and stored; the same start is shown again, so above page 0 the axis stays
  // unless size_fit is on.
  options_.bars_per_page = std::clamp(n, 1, 99);
  WriteSettingInteger(SettingKey::REG_ChartBarPage, options_.bars_per_page);
  ShowPage(first_);
}

const ChartRow* SizeChart::RowOfBar(int bar_index) const {
  if (bar_index < 0 || bar_index >= static_cast<int>(bars_.size())) return nullptr;
  return &Row(first_ + bar_index);
}

void SizeChart::SetPieMax(int n) {
  // Kept within 1..99, so the 0 that ReadOptions accepts as every row cannot be set from here.
  options_.pie_max = std::clamp(n, 1, 99);
  WriteSettingInteger(SettingKey::REG_ChartCircleMaxFile, options_.pie_max);
  BuildPie();
}

std::string SizeChart::PieCaption() const { return FV_SJ("トップ ") + std::to_string(options_.pie_max); }

void SizeChart::BuildPie() {
  pie_.clear();
  // Example: 15 rows with pie_max 10 give slices for ranks 1 to 10 and sum ranks 11 to 15 into one
  // white remainder slice.
  const int n = options_.pie_max > 0 ? options_.pie_max : RowCount();
  double rest = 0;
  for (int i = 0; i < RowCount(); ++i) {
    const ChartRow& r = Row(i);
    double value = 0;
    std::uint32_t colour = 0;
    switch (measure_) {
      case ChartMeasure::Size:
        value = r.a;
        colour = ChartKindColour(r.kind);
        break;
      case ChartMeasure::Waste:
        value = catalog_root_ ? r.b : r.b - r.a;
        colour = catalog_root_ ? chart_colour::kFuchsia : chart_colour::kWhite;
        break;
      // The Cluster slice is B in both places, while the sort key at the catalog root is A + B.
      case ChartMeasure::Cluster:
        value = r.b;
        colour = chart_colour::kFuchsia;
        break;
    }
    if (i < n)
      pie_.push_back({ChartNameLabel(i + 1, r.name, r.kind, options_.pie_name_length, false), value, colour});
    else
      rest += value;
  }
  // The remainder slice appears only when its sum is above 0, so no rows beyond the top N, or only
  // zero values there, add none.
  if (rest > 0) pie_.push_back({ChartUiText(ChartUi::Other), rest, chart_colour::kWhite});
}

// --- texts of the boxes --------------------------------------------------------

namespace {

// The leading number of a text (blanks around it allowed); false when
// there is none.
bool ParseInt(const std::string& t, int& out) {
  // Only spaces are trimmed, and the whole text between them must be the number: "12abc", a tab or
  // a leading plus sign fails.
  std::size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  std::size_t e = t.find_last_not_of(' ') + 1;
  long long v = 0;
  auto [p, ec] = std::from_chars(t.data() + b, t.data() + e, v);
  if (ec != std::errc() || p != t.data() + e) return false;
  // A value beyond long long is an error from from_chars; anything read is clamped to a million
  // either way before narrowing to int.
  out = static_cast<int>(std::clamp<long long>(v, -1000000, 1000000));
  return true;
}

}  // namespace

// Examples: empty or "abc" give 10, "0" gives 1, "150" gives 99, " 25 " gives 25.
int ChartCountFromText(const std::string& text) {
  int v = 0;
  if (!ParseInt(text, v)) return 10;
  return std::clamp(v, 1, 99);
}

int RotationIntervalFromText(const std::string& text) {
  int v = 0;
  // The length is in bytes: "5" gives 10 unparsed, "25" gives 25, "9999" gives 3000, "xy" gives
  // 10.
  if (text.size() < 2 || !ParseInt(text, v)) return ChartSwitches::kMinInterval;
  return std::clamp(v, ChartSwitches::kMinInterval, ChartSwitches::kMaxInterval);
}

// --- ChartSwitches ------------------------------------------------------------

void ChartSwitches::Load() {
  three_d_ = ReadSettingInteger(SettingKey::REG_ChartCir3D) != 0;
  orthogonal_ = ReadSettingInteger(SettingKey::REG_ChartBarOrthogonal) != 0;
  style_ = BarStyleFromCaption(ReadSettingString(SettingKey::REG_ChartBarStyle));
  rotate_ = ReadSettingInteger(SettingKey::REG_ChartCircleRotate) != 0;
  interval_ = std::clamp(static_cast<int>(ReadSettingInteger(SettingKey::REG_SpanCircleRotete)), kMinInterval,
                         kMaxInterval);
}

// Each setter changes the member and writes its setting at once; there is no separate save step.
void ChartSwitches::SetThreeD(bool on) {
  three_d_ = on;
  WriteSettingInteger(SettingKey::REG_ChartCir3D, on ? 1 : 0);
}

void ChartSwitches::SetOrthogonal(bool on) {
  orthogonal_ = on;
  WriteSettingInteger(SettingKey::REG_ChartBarOrthogonal, on ? 1 : 0);
}

void ChartSwitches::SetStyle(BarStyle s) {
  style_ = s;
  WriteSettingString(SettingKey::REG_ChartBarStyle, BarStyleCaption(s));
}

void ChartSwitches::SetRotate(bool on) {
  rotate_ = on;
  WriteSettingInteger(SettingKey::REG_ChartCircleRotate, on ? 1 : 0);
}

int ChartSwitches::SetIntervalText(const std::string& text) {
  interval_ = RotationIntervalFromText(text);
  WriteSettingInteger(SettingKey::REG_SpanCircleRotete, interval_);
  return interval_;
}

// Adding 350 modulo 360 turns back by 10: angle 5 with the right button gives 355, and the left
// button from 355 gives 5.
int SmallPieTurn(int angle, bool left_button) { return (angle + (left_button ? 10 : 350)) % 360; }

// --- backgrounds ----------------------------------------------------------------

namespace {

// Pie and bar backgrounds hold the same seven values under different keys; KeysOf picks the set,
// so Read, Write and ReadForDialog serve both.
struct BackgroundKeys {
  SettingKey image_flag, image_file, image_style, grad_flag, grad_start, grad_end, grad_direction;
};

BackgroundKeys KeysOf(ChartKind k) {
  if (k == ChartKind::Pie)
    return {SettingKey::REG_ChartCirBkImageFlag, SettingKey::REG_ChartCirBkImageFile,
            SettingKey::REG_ChartCirBkImageStyle,  SettingKey::REG_ChartCirBkGradFlag,
            SettingKey::REG_ChartCirBkGradStart,   SettingKey::REG_ChartCirBkGradEnd,
            SettingKey::REG_ChartCirBkGradDirection};
  return {SettingKey::REG_ChartBarBkImageFlag, SettingKey::REG_ChartBarBkImageFile,
          SettingKey::REG_ChartBarBkImageStyle,  SettingKey::REG_ChartBarBkGradFlag,
          SettingKey::REG_ChartBarBkGradStart,   SettingKey::REG_ChartBarBkGradEnd,
          SettingKey::REG_ChartBarBkGradDirection};
}

}  // namespace

ChartBackground ChartBackground::Read(ChartKind k) {
  const BackgroundKeys keys = KeysOf(k);
  ChartBackground b;
  b.image_on = ReadSettingInteger(keys.image_flag) != 0;
  b.image_file = ReadSettingString(keys.image_file);
  b.image_style = ReadSettingInteger(keys.image_style);
  b.gradient_on = ReadSettingInteger(keys.grad_flag) != 0;
  // Colours are cut to the low 24 bits on reading and on writing.
  b.start = static_cast<std::uint32_t>(ReadSettingInteger(keys.grad_start)) & 0xFFFFFFu;
  b.end = static_cast<std::uint32_t>(ReadSettingInteger(keys.grad_end)) & 0xFFFFFFu;
  b.direction = ReadSettingInteger(keys.grad_direction);
  return b;
}

ChartBackground ChartBackground::ReadForDialog(ChartKind k) {
  ChartBackground b = Read(k);
  // Only the direction is repaired in the settings: a stored 7 becomes 0 and is written back,
  // while an image_style of 5 shows as 2 but stays stored until "設定" writes it.
  if (b.direction < 0 || b.direction >= kDirections) {
    b.direction = 0;
    WriteSettingInteger(KeysOf(k).grad_direction, 0);
  }
  if (b.image_style < 0 || b.image_style > 2) b.image_style = 2;  // centre, as the chart shows it
  return b;
}

void ChartBackground::Write(ChartKind k) const {
  const BackgroundKeys keys = KeysOf(k);
  WriteSettingInteger(keys.image_flag, image_on ? 1 : 0);
  WriteSettingString(keys.image_file, image_file);
  WriteSettingInteger(keys.image_style, image_style);
  WriteSettingInteger(keys.grad_flag, gradient_on ? 1 : 0);
  WriteSettingInteger(keys.grad_start, static_cast<std::int32_t>(start & 0xFFFFFFu));
  WriteSettingInteger(keys.grad_end, static_cast<std::int32_t>(end & 0xFFFFFFu));
  WriteSettingInteger(keys.grad_direction, direction);
}

std::uint32_t StoredToRgb(std::uint32_t s) {
  // Swaps the low and high bytes and keeps the middle one, so stored 0x0000FF becomes 0xFF0000;
  // the swap is its own inverse, which lets RgbToStored reuse it.
  return ((s & 0xFF) << 16) | (s & 0xFF00) | ((s >> 16) & 0xFF);
}
std::uint32_t RgbToStored(std::uint32_t rgb) { return StoredToRgb(rgb); }

BackgroundPlan PlanBackground(const ChartBackground& b, const std::function<bool(const std::string&)>& exists) {
  BackgroundPlan p;
  // Image off means Remove; on with an empty file leaves Keep; on with an existing file means
  // Load; on with a missing file, or with no exists function, means Remove.
  if (!b.image_on) {
    p.image = BackgroundPlan::Image::Remove;
  } else if (!b.image_file.empty()) {
    if (exists && exists(b.image_file)) {
      p.image = BackgroundPlan::Image::Load;
      p.path = b.image_file;
      // Any style at or below 0 is stretch and any above 1 centre: -3 gives 0, 7 gives 2.
      p.mode = b.image_style <= 0 ? 0 : b.image_style == 1 ? 1 : 2;
    } else {
      p.image = BackgroundPlan::Image::Remove;
    }
  }
  p.gradient = b.gradient_on;
  p.start_rgb = StoredToRgb(b.start);
  p.end_rgb = StoredToRgb(b.end);
  p.direction = std::clamp(b.direction, 0, 4);
  return p;
}

BackgroundPlan PlanBackground(ChartKind k) {
  return PlanBackground(ChartBackground::Read(k), [](const std::string& cp932) {
    return Platform().files->Exists(text::Cp932ToUtf8(cp932));
  });
}

std::string BackColorForm::Title() const {
  return ChartUiText(kind_ == ChartKind::Pie ? ChartUi::PieDialogTitle : ChartUi::BarDialogTitle);
}

// The part of the current path before the last '/' presets the folder and the rest the name;
// without a '/' nothing is preset. The choice changes only b_ and is stored by Set.
bool BackColorForm::Browse() {
  FileDialogRequest req;
  req.title = ChartUiText(ChartUi::Image);
  req.filter = PictureFileFilter();
  const std::string current = text::Cp932ToUtf8(b_.image_file);
  const std::size_t slash = current.find_last_of('/');
  if (slash != std::string::npos) {
    req.initial_dir = current.substr(0, slash);
    req.initial_name = current.substr(slash + 1);
  }
  std::optional<std::string> chosen = Platform().dialogs->OpenFile(req);
  if (!chosen) return false;
  b_.image_file = text::Utf8ToCp932(*chosen);
  return true;
}

bool BackColorForm::Pick(std::uint32_t& colour) {
  std::optional<std::uint32_t> c = Platform().dialogs->ChooseColor(colour, std::string());
  if (!c) return false;
  // The chosen colour is cut to 24 bits like every stored colour; on cancel the value passed in
  // stays unchanged.
  colour = *c & 0xFFFFFFu;
  return true;
}

std::string ChartUiText(ChartUi which) {
  switch (which) {
    case ChartUi::BarPage: return FV_SJ("サイズ順");
    case ChartUi::BarsPerPage: return FV_SJ("ページ内表示棒グラフ数");
    case ChartUi::Background: return FV_SJ("背景...");
    case ChartUi::ThreeD: return "3D";
    case ChartUi::Orthogonal: return FV_SJ("直交");
    case ChartUi::FilesShown: return FV_SJ("表示ファイル数");
    case ChartUi::Rotate: return FV_SJ("円グラフの回転");
    case ChartUi::Interval: return FV_SJ("回転の間隔(Sec)");
    case ChartUi::ExplodeLargest: return FV_SJ("もっとも大きな値を持つ区分のみを分割");
    case ChartUi::PieDialogTitle: return FV_SJ("トップ 10の背景");
    case ChartUi::BarDialogTitle: return FV_SJ("サイズ順の背景");
    case ChartUi::Image: return FV_SJ("背景の画像");
    case ChartUi::Show: return FV_SJ("表示");
    case ChartUi::Browse: return FV_SJ("参照...");
    case ChartUi::Style: return FV_SJ("スタイル");
    case ChartUi::Stretch: return FV_SJ("引き伸ばし");
    case ChartUi::Tile: return FV_SJ("全体");
    case ChartUi::Centre: return FV_SJ("中央に置く");
    case ChartUi::Gradient: return FV_SJ("グラデーション");
    case ChartUi::StartColour: return FV_SJ("開始色");
    case ChartUi::EndColour: return FV_SJ("終了色");
    case ChartUi::Direction: return FV_SJ("方向");
    case ChartUi::BottomToTop: return FV_SJ("下から上へ");
    case ChartUi::RightToLeft: return FV_SJ("右から左へ");
    case ChartUi::Radial: return FV_SJ("放射状に");
    case ChartUi::FromTopLeft: return FV_SJ("左上隅から");
    case ChartUi::FromBottomLeft: return FV_SJ("左下隅から");
    case ChartUi::Set: return FV_SJ("設定");
    case ChartUi::Close: return FV_SJ("閉じる");
    case ChartUi::Other: return FV_SJ("その他");
  }
  return {};
}

}  // namespace fv
