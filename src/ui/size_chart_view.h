#pragma once
// The drawing of the size charts: a canvas with the chart background
// (gradient and picture), the paged bar chart in its seven bar styles flat
// or in 3D, and the pie, flat or in 3D, turned and with its largest slice
// pulled out. They draw what ui/logic/size_chart.h computed.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <vector>

#include "ui/logic/size_chart.h"

namespace fv {

class ChartCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit ChartCanvas(QWidget* parent = nullptr);
  // The background after a dialog closed (and at start).
  void ApplyBackground(const BackgroundPlan& plan);
  bool HasBackgroundImage() const { return !image_.isNull(); }
  bool GradientShown() const { return gradient_; }

 protected:
  void PaintBackground(QPainter& p, const QRectF& r) const;
  // The title centred at the top; returns the area below it.
  QRectF PaintTitle(QPainter& p, const QString& title) const;

 private:
  QImage image_;
  int image_mode_ = 0;
  bool gradient_ = false;
  QColor start_, end_;
  int direction_ = 0;
};

class BarChartView : public ChartCanvas {
  Q_OBJECT
 public:
  explicit BarChartView(QWidget* parent = nullptr);
  // The chart whose page is drawn (not owned).
  void SetChart(const SizeChart* chart);
  void SetStyle(BarStyle s);
  void SetThreeD(bool on);
  void SetOrthogonal(bool on);
  BarStyle Style() const { return style_; }
  // The shown bar under a point of the widget; -1 for none.
  int BarAt(QPointF at) const;
  QSize sizeHint() const override { return {480, 320}; }

 signals:
  void barDoubleClicked(int bar_index);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  struct Layout {
    QRectF plot;    // the bars' area (the front plane)
    double band = 0;
    double depth = 0;
    double label_right = 0;
  };
  Layout Measure() const;
  // The 3D offset of a point at x of the front plane.
  QPointF DepthOffset(const Layout& l, double x) const;
  void PaintBar(QPainter& p, const Layout& l, int i, const ChartBar& bar) const;

  const SizeChart* chart_ = nullptr;
  BarStyle style_ = BarStyle::Cylinder;
  bool three_d_ = true;
  bool orthogonal_ = true;
};

class PieChartView : public ChartCanvas {
  Q_OBJECT
 public:
  explicit PieChartView(QWidget* parent = nullptr);
  void SetSlices(std::vector<PieSlice> slices, const QString& title);
  void SetAngle(int degrees);
  void SetThreeD(bool on);
  void SetExplodePercent(int percent);
  // The list of slice labels beside the pie (the pages' pie), or none (the
  // property pane's).
  void SetShowLabels(bool on);
  int Angle() const { return angle_; }
  const std::vector<PieSlice>& Slices() const { return slices_; }
  QSize sizeHint() const override { return {420, 320}; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<PieSlice> slices_;
  QString title_;
  int angle_ = 0;
  bool three_d_ = true;
  int explode_ = 0;
  bool labels_ = true;
};

}  // namespace fv
