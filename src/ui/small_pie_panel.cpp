/*
 * Builds a small pie chart with a three-row colour legend beneath it. The constructor creates the
 * pie and the legend rows once. SetEntries then turns each LegendEntry into a slice and fills the
 * matching row, hiding unused rows, or everything when there are no entries. Clicks turn the pie
 * through SmallPieTurn.
 */
#include "ui/small_pie_panel.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/qt_convert.h"

namespace fv {

SmallPieView::SmallPieView(QWidget* parent) : PieChartView(parent) {
  setObjectName(QStringLiteral("chtPropertyPie"));
  SetShowLabels(false);
  SetThreeD(false);
  setMinimumSize(80, 80);
}

void SmallPieView::mousePressEvent(QMouseEvent* e) {
  // Other buttons are ignored; SmallPieTurn gets true for a left click and false for a right one.
  if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
    SetAngle(SmallPieTurn(Angle(), e->button() == Qt::LeftButton));
}

void HoverLabel::enterEvent(QEnterEvent* e) {
  QFont f = font();
  f.setBold(true);
  setFont(f);
  QLabel::enterEvent(e);
}

void HoverLabel::leaveEvent(QEvent* e) {
  QFont f = font();
  f.setBold(false);
  setFont(f);
  QLabel::leaveEvent(e);
}

SmallPiePanel::SmallPiePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlPropertyPie"));
  pie_ = new SmallPieView(this);
  legend_ = new QWidget(this);
  legend_->setObjectName(QStringLiteral("pnlPropertyLegend"));
  auto* grid = new QGridLayout(legend_);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setVerticalSpacing(2);
  // Only three rows exist, so entries past the third still become slices but get no legend row.
  for (int i = 0; i < 3; ++i) {
    auto* swatch = new QLabel(legend_);
    swatch->setFixedSize(14, 14);
    auto* caption = new HoverLabel(legend_);
    caption->setObjectName(QStringLiteral("lblLegend%1").arg(i + 1));
    caption->setTextFormat(Qt::PlainText);
    grid->addWidget(swatch, i, 0);
    grid->addWidget(caption, i, 1);
    rows_.emplace_back(swatch, caption);
  }
  grid->setColumnStretch(1, 1);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 2);
  lay->addWidget(pie_, 1);
  lay->addWidget(legend_);
  // An empty list hides the pie and legend until real entries arrive.
  SetEntries({});
}

void SmallPiePanel::SetEntries(const std::vector<LegendEntry>& entries) {
  std::vector<PieSlice> slices;
  for (const LegendEntry& e : entries) slices.push_back({e.caption, e.value, e.colour});
  pie_->SetSlices(std::move(slices), QString());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    auto [swatch, caption] = rows_[i];
    const bool shown = i < entries.size();
    swatch->setVisible(shown);
    caption->setVisible(shown);
    if (!shown) continue;
    const LegendEntry& e = entries[i];
    // The top byte is forced to FF so the swatch is opaque: 0x00FF8000 becomes 0xFFFF8000, named
    // "#ff8000".
    const QColor c(static_cast<QRgb>(e.colour | 0xFF000000u));
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #404040;").arg(c.name()));
    caption->setText(QFromCp932(e.caption));
    swatch->setToolTip(QFromCp932(e.hint));
    caption->setToolTip(QFromCp932(e.hint));
  }
  pie_->setVisible(!entries.empty());
  legend_->setVisible(!entries.empty());
}

std::vector<HoverLabel*> SmallPiePanel::Captions() const {
  std::vector<HoverLabel*> out;
  for (auto [swatch, caption] : rows_)
    if (!caption->isHidden()) out.push_back(caption);
  return out;
}

}  // namespace fv
