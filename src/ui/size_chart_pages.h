#pragma once
// The view pages "サイズ順" and "トップ 10": their tool bars (measures,
// counts, 3D, orthogonal view, rotation, backgrounds), the bar chart with
// its scroll bar and style menu, the pie with its rotation timer, and the
// colour legends. The chart follows the file list of the current folder;
// while neither page is shown the recomputation waits until one is.

#include <QObject>
#include <QPointer>
#include <QSpinBox>
#include <functional>

#include "ui/logic/size_chart.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace fv {

class BarChartView;
class PieChartView;

// A spin box whose text is read by a rule of the core: a text shorter than
// `short_len` characters is taken as it stands (the rule gives its value).
class RuleSpinBox : public QSpinBox {
  Q_OBJECT
 public:
  RuleSpinBox(std::function<int(const std::string&)> rule, int short_len, QWidget* parent = nullptr);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  int valueFromText(const QString& text) const override;

 private:
  std::function<int(const std::string&)> rule_;
  int short_len_;
};

class SizeChartPages : public QObject {
  Q_OBJECT
 public:
  // up: the "上へ移動" action both tool bars show; dialogs open over
  // dialog_parent.
  SizeChartPages(QAction* up, QWidget* dialog_parent);
  ~SizeChartPages() override;

  QWidget* BarPage() const { return barPage_; }
  QWidget* PiePage() const { return piePage_; }

  // A new file list (the rows must outlive the next recomputation).
  void SetRows(const RowList* rows, bool catalog_root, SizeChart::FreeSpaceFn free_space);
  // The view page row shows page index (3 "サイズ順", 4 "トップ 10").
  void PageShown(int index);
  // The backgrounds from the settings (at start).
  void ApplyBackgrounds();
  // Recomputes now if a recomputation waits.
  void Flush();

  SizeChart& Chart() { return chart_; }
  const ChartSwitches& Switches() const { return switches_; }

  // A measure button of either page (0..2).
  void SetMeasure(int m);
  // A bar style of the chart's pop-up menu.
  void SetStyle(BarStyle s);
  // "背景..." of a page.
  void EditBackground(ChartKind k);

  // Controls (also for tests).
  QToolBar* tbBar = nullptr;
  QToolBar* tbPie = nullptr;
  RuleSpinBox* spnBarCount = nullptr;    // "ページ内表示棒グラフ数"
  RuleSpinBox* spnPieCount = nullptr;    // "表示ファイル数"
  RuleSpinBox* spnInterval = nullptr;    // "回転の間隔(Sec)"
  QToolButton* btnBarMeasure[kChartMeasureCount] = {};
  QToolButton* btnPieMeasure[kChartMeasureCount] = {};
  QCheckBox* chkBar3D = nullptr;
  QCheckBox* chkPie3D = nullptr;
  QCheckBox* chkOrthogonal = nullptr;    // "直交"
  QToolButton* btnRotate = nullptr;      // "円グラフの回転"
  QToolButton* btnExplode = nullptr;     // "もっとも大きな値を持つ区分のみを分割"
  QPushButton* cmdBarBack = nullptr;
  QPushButton* cmdPieBack = nullptr;
  QScrollBar* scbBar = nullptr;
  BarChartView* chtBar = nullptr;
  PieChartView* chtPie = nullptr;
  QMenu* mnuBarStyle = nullptr;
  QTimer* tmrRotate = nullptr;

 signals:
  // A double-click on a bar: enter the current node's child of that name.
  void enterFolder(const std::string& cp932_name);
  // The page "トップ 10" is renamed "トップ " + N.
  void pieCaptionChanged(const QString& caption);

 private:
  void BuildBarPage(QAction* up);
  void BuildPiePage(QAction* up);
  QWidget* MakeLegend(QWidget* parent);
  void Recompute();
  void ShowBars();
  void ShowPie();
  void SetThreeD(bool on);
  void UpdateTimer();

  SizeChart chart_;
  ChartSwitches switches_;
  QWidget* dialogParent_;
  QWidget* barPage_ = nullptr;
  QWidget* piePage_ = nullptr;
  QActionGroup* styles_ = nullptr;
  QPointer<BarChartView> barView_;
  const RowList* rows_ = nullptr;
  bool root_ = false;
  SizeChart::FreeSpaceFn freeSpace_;
  bool pending_ = false;
  int shownPage_ = -1;
};

}  // namespace fv
