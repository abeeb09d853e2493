#pragma once
// The page "グラフ" of the property pane: a small pie of how the space is
// used, turned by clicks (left 10 degrees, right 350), and its colour
// legend, whose captions turn bold under the pointer.

#include <QLabel>
#include <QWidget>
#include <vector>

#include "browse/properties.h"
#include "ui/size_chart_view.h"

namespace fv {

class SmallPieView : public PieChartView {
  Q_OBJECT
 public:
  explicit SmallPieView(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {120, 100}; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

// A legend caption that turns bold while the pointer is over it.
class HoverLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
};

class SmallPiePanel : public QWidget {
  Q_OBJECT
 public:
  explicit SmallPiePanel(QWidget* parent = nullptr);
  // The slices of a property view (none: the pie and legend are hidden).
  void SetEntries(const std::vector<LegendEntry>& entries);
  SmallPieView* Pie() const { return pie_; }
  // The legend's captions and swatches, one pair per entry shown.
  std::vector<HoverLabel*> Captions() const;

 private:
  SmallPieView* pie_;
  QWidget* legend_;
  std::vector<std::pair<QLabel*, HoverLabel*>> rows_;
};

}  // namespace fv
