#pragma once
// The size charts of the pages "サイズ順" and "トップ 10": the rows of the
// current file list ordered by one of three measures, paged into stacked
// horizontal bars and gathered into a top-N pie, with their labels, kind
// colours and titles; the switches both pages share (3D, orthogonal view,
// bar style, pie rotation) and the chart backgrounds. The widgets only draw
// what these classes compute. Texts are cp932.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "browse/sorting.h"

namespace fv {

// RGB colours of the charts.
namespace chart_colour {
constexpr std::uint32_t kPurple = 0x800080;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kFuchsia = 0xFF00FF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
}  // namespace chart_colour

// The three measure buttons, in their order.
enum class ChartMeasure { Size = 0, Waste = 1, Cluster = 2 };
constexpr int kChartMeasureCount = 3;

// Colour of a row by its kind: the catalog purple, media yellow, folders
// red, everything else (files) blue.
std::uint32_t ChartKindColour(int kind);

// A bar or slice label: rank + ") " + mark ("■" folder, "□" file) + name.
// A name longer than max_bytes is cut to max_bytes (never inside a
// double-byte character) + "..."; a shorter one is, for bars (pad), padded
// with a blank and dashes to max_bytes + 3 bytes, so all bar labels are
// equally wide.
std::string ChartNameLabel(int rank, const std::string& name, int kind, int max_bytes, bool pad);

// The shared title of both charts, and the hint of a measure button.
std::string ChartTitle(ChartMeasure m, bool catalog_root);
std::string ChartMeasureHint(ChartMeasure m);

struct ChartLegendItem {
  std::string caption;
  std::uint32_t colour;
};
// The legend of both pages (five entries).
const std::vector<ChartLegendItem>& ChartLegend();

// The bar styles of the chart pop-up menu, in menu order.
enum class BarStyle { Rectangle, Pyramid, InvertedPyramid, Cylinder, Ellipse, Arrow, GradientRectangle };
constexpr int kBarStyleCount = 7;
std::string BarStyleCaption(BarStyle s);
// A stored caption; any unknown text is the cylinder.
BarStyle BarStyleFromCaption(const std::string& caption);

// One chart row: the list row's name and kind with the two values the
// measures use (A: size, or free space at the catalog root; B: cluster
// total).
struct ChartRow {
  std::string name;
  std::int16_t kind = 0;
  double a = 0;
  double b = 0;
};

// One bar: two stacked segments; the second carries the value text.
struct ChartBar {
  std::string label;
  double first = 0;
  std::uint32_t first_colour = 0;
  double second = 0;
  std::uint32_t second_colour = 0;
  std::string text;
  int rank = 0;  // 0-based position in the order
};

struct PieSlice {
  std::string label;
  double value = 0;
  std::uint32_t colour = 0;
};

class SizeChart {
 public:
  struct Options {
    int bars_per_page = 10;    // REG_ChartBarPage
    int bar_name_length = 20;  // REG_ChartBarNameLength
    bool size_fit = false;     // REG_BarChartSizeFit
    bool size2_only = false;   // REG_ChartBarSize2Only
    int pie_max = 10;          // REG_ChartCircleMaxFile (0 = all rows)
    int pie_name_length = 20;  // REG_ChartCircleNameLength
  };
  static Options ReadOptions();

  // Free space of a medium row at the catalog root (0 when the medium
  // cannot be read).
  using FreeSpaceFn = std::function<double(EntryId)>;

  SizeChart();
  explicit SizeChart(Options o) : options_(o) {}
  const Options& GetOptions() const { return options_; }

  // Copies the rows (free space as A at the catalog root), sorts them by
  // the measure and shows the bar page at 0 and the pie.
  void Recompute(const RowList& rows, bool catalog_root, const FreeSpaceFn& free_space);
  // A measure button: sorts again and shows page 0 and the pie.
  void SetMeasure(ChartMeasure m);
  ChartMeasure Measure() const { return measure_; }
  bool CatalogRoot() const { return catalog_root_; }
  std::string Title() const { return ChartTitle(measure_, catalog_root_); }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const ChartRow& Row(int rank) const { return rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(rank)])]; }
  // The sort key of a row under the current measure.
  double Key(const ChartRow& r) const;

  // The bar page starting at rank s (clamped to the rows).
  void ShowPage(int s);
  int FirstBar() const { return first_; }
  int LastBar() const { return last_; }  // -1 when no bar is shown
  const std::vector<ChartBar>& Bars() const { return bars_; }
  // The value axis' end: the page's largest bar when the page rescales,
  // else the scale of the page before.
  double AxisMax() const { return axis_max_; }
  // The scroll bar: range 0 .. ScrollMax(), large step bars per page - 1.
  int ScrollMax() const { return rows_.empty() ? 0 : RowCount() - 1; }
  int LargeStep() const { return options_.bars_per_page > 1 ? options_.bars_per_page - 1 : 1; }
  // "ページ内表示棒グラフ数": stores it and shows the page at the current start.
  void SetBarsPerPage(int n);
  // The row a shown bar stands for (index among the shown bars); null when
  // there is none.
  const ChartRow* RowOfBar(int bar_index) const;

  // "表示ファイル数": stores it and recomputes the pie.
  void SetPieMax(int n);
  const std::vector<PieSlice>& Pie() const { return pie_; }
  // The page caption "トップ " + N.
  std::string PieCaption() const;

 private:
  void Sort();
  void BuildPie();
  ChartBar MakeBar(int rank) const;

  Options options_;
  ChartMeasure measure_ = ChartMeasure::Size;
  bool catalog_root_ = false;
  std::vector<ChartRow> rows_;
  std::vector<int> order_;
  int first_ = 0;
  int last_ = -1;
  double axis_max_ = 0;
  std::vector<ChartBar> bars_;
  std::vector<PieSlice> pie_;
};

// A count spin box's text ("ページ内表示棒グラフ数", "表示ファイル数"): empty
// gives 10; otherwise the number kept within 1..99.
int ChartCountFromText(const std::string& text);
// "回転の間隔(Sec)": a text shorter than two characters is the minimum 10;
// otherwise the number kept within 10..3000 (a text that is no number: 10).
int RotationIntervalFromText(const std::string& text);

// The switches both chart pages share, kept in the settings.
class ChartSwitches {
 public:
  static constexpr int kMinInterval = 10;
  static constexpr int kMaxInterval = 3000;
  // Every value from the settings.
  void Load();

  // The two "3D" boxes are one setting.
  bool ThreeD() const { return three_d_; }
  void SetThreeD(bool on);
  bool Orthogonal() const { return orthogonal_; }
  void SetOrthogonal(bool on);
  BarStyle Style() const { return style_; }
  void SetStyle(BarStyle s);

  // "円グラフの回転" and its timer.
  bool Rotate() const { return rotate_; }
  void SetRotate(bool on);
  int IntervalMs() const { return interval_; }
  // The interval box changed; returns the new interval.
  int SetIntervalText(const std::string& text);
  // The timer runs only while "トップ 10" is shown and rotation is on.
  bool TimerRuns(bool top10_shown) const { return top10_shown && rotate_; }
  // One tick: 355 degrees on (5 backwards).
  void Tick() { angle_ = (angle_ + 355) % 360; }
  int Angle() const { return angle_; }

  // "もっとも大きな値を持つ区分のみを分割": the largest slice is pulled out
  // by 20 percent of the radius while pressed (not stored).
  bool Explode() const { return explode_; }
  void SetExplode(bool on) { explode_ = on; }
  int ExplodePercent() const { return explode_ ? 20 : 0; }

 private:
  bool three_d_ = true;
  bool orthogonal_ = true;
  BarStyle style_ = BarStyle::Cylinder;
  bool rotate_ = true;
  int interval_ = 300;
  int angle_ = 0;
  bool explode_ = false;
};

// The small pie of the property pane: a left click turns it by 10 degrees,
// a right click by 350.
int SmallPieTurn(int angle, bool left_button);

// Which chart a background belongs to.
enum class ChartKind { Pie, Bar };

// The stored background of a chart (the dialogs' controls).
struct ChartBackground {
  static constexpr int kDirections = 5;
  bool image_on = false;
  std::string image_file;  // native path
  int image_style = 0;     // 0 stretch, 1 tile, 2 centre
  bool gradient_on = true;
  std::uint32_t start = 0;  // stored colours: red in bits 0-7
  std::uint32_t end = 0;
  int direction = 0;        // 0 bottom to top .. 4 from the bottom-left corner

  static ChartBackground Read(ChartKind k);
  // As the dialog shows it: a stored direction beyond the last item is
  // reset to 0 and stored.
  static ChartBackground ReadForDialog(ChartKind k);
  void Write(ChartKind k) const;
};

// The background dialogs' state: the stored values on showing, changed by
// the controls, stored by "設定" only.
class BackColorForm {
 public:
  explicit BackColorForm(ChartKind k) : kind_(k) {}
  ChartKind Kind() const { return kind_; }
  std::string Title() const;
  // On showing: the stored values.
  void Load() { b_ = ChartBackground::ReadForDialog(kind_); }
  ChartBackground& Values() { return b_; }
  const ChartBackground& Values() const { return b_; }
  // "参照...": a picture file through the file dialog; false when cancelled.
  bool Browse();
  // "開始色", "終了色": a colour through the colour dialog; false when
  // cancelled.
  bool PickStart() { return Pick(b_.start); }
  bool PickEnd() { return Pick(b_.end); }
  // "設定".
  void Set() const { b_.Write(kind_); }

 private:
  bool Pick(std::uint32_t& colour);
  ChartKind kind_;
  ChartBackground b_;
};

// What to do with a chart's background after a dialog closed (and at start).
struct BackgroundPlan {
  enum class Image { Keep, Remove, Load } image = Image::Keep;
  std::string path;
  int mode = 0;  // 0 stretch, 1 tile, 2 centre
  bool gradient = false;
  std::uint32_t start_rgb = 0;
  std::uint32_t end_rgb = 0;
  int direction = 0;  // 0..4
};
BackgroundPlan PlanBackground(const ChartBackground& b, const std::function<bool(const std::string&)>& exists);
// The same with the stored values and the platform's files.
BackgroundPlan PlanBackground(ChartKind k);
// A stored colour (red in the low byte) as RGB, and back.
std::uint32_t StoredToRgb(std::uint32_t stored);
std::uint32_t RgbToStored(std::uint32_t rgb);

// Texts of the chart pages and the background dialogs.
enum class ChartUi {
  BarPage,          // "サイズ順"
  BarsPerPage,      // "ページ内表示棒グラフ数"
  Background,       // "背景..."
  ThreeD,           // "3D"
  Orthogonal,       // "直交"
  FilesShown,       // "表示ファイル数"
  Rotate,           // "円グラフの回転"
  Interval,         // "回転の間隔(Sec)"
  ExplodeLargest,   // "もっとも大きな値を持つ区分のみを分割"
  PieDialogTitle,   // "トップ 10の背景"
  BarDialogTitle,   // "サイズ順の背景"
  Image,            // "背景の画像"
  Show,             // "表示"
  Browse,           // "参照..."
  Style,            // "スタイル"
  Stretch,          // "引き伸ばし"
  Tile,             // "全体"
  Centre,           // "中央に置く"
  Gradient,         // "グラデーション"
  StartColour,      // "開始色"
  EndColour,        // "終了色"
  Direction,        // "方向"
  BottomToTop,      // "下から上へ"
  RightToLeft,      // "右から左へ"
  Radial,           // "放射状に"
  FromTopLeft,      // "左上隅から"
  FromBottomLeft,   // "左下隅から"
  Set,              // "設定"
  Close,            // "閉じる"
  Other,            // "その他"
};
std::string ChartUiText(ChartUi which);

}  // namespace fv
