/*
 * Paints the size charts from data computed elsewhere. ChartCanvas keeps the background state set
 * by ApplyBackground, and each paintEvent starts by filling the whole widget with it and then
 * drawing the title band. BarChartView reads the bars of a SizeChart it does not own; Measure
 * derives one layout from the widget size, fonts and bars, and both painting and the BarAt hit
 * test use it, so clicks match what is drawn. DepthOffset gives the 3D shift used by walls, bars
 * and hit tests alike. PieChartView keeps its own slice list, start angle, 3D flag and explode
 * percent and lays out the pie on each paint.
 */
#include "ui/size_chart_view.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "platform/qt_convert.h"
#include "platform/timefmt.h"
#include "ui/picture_page.h"

namespace fv {

namespace {

// The upper byte is forced to 0xFF, so every colour is opaque; for example 0x00FF0000 becomes
// 0xFFFF0000.
QColor Rgb(std::uint32_t rgb) { return QColor(static_cast<QRgb>(rgb | 0xFF000000u)); }

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// --- background ------------------------------------------------------------------

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent) {
  // The widget promises to paint every pixel itself, so Qt skips erasing it first; this holds
  // because PaintBackground fills the whole rect before anything else.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
}

// Keep leaves the picture and its mode as they were, and the mode changes only on Load; the
// gradient settings are replaced in every case.
void ChartCanvas::ApplyBackground(const BackgroundPlan& plan) {
  switch (plan.image) {
    case BackgroundPlan::Image::Keep: break;
    case BackgroundPlan::Image::Remove: image_ = QImage(); break;
    case BackgroundPlan::Image::Load: {
      std::string message;
      image_ = LoadPicture(plan.path, QSize(), &message);
      image_mode_ = plan.mode;
      break;
    }
  }
  gradient_ = plan.gradient;
  start_ = Rgb(plan.start_rgb);
  end_ = Rgb(plan.end_rgb);
  direction_ = plan.direction;
  update();
}

// With no gradient the area is plain white. Direction 2 is radial, with a radius of half the
// diagonal so the end colour reaches the corners (400x300 gives a radius of 250).
void ChartCanvas::PaintBackground(QPainter& p, const QRectF& r) const {
  if (!gradient_) {
    p.fillRect(r, Qt::white);
  } else if (direction_ == 2) {
    QRadialGradient g(r.center(), std::hypot(r.width(), r.height()) / 2);
    g.setColorAt(0, start_);
    g.setColorAt(1, end_);
    p.fillRect(r, g);
  } else {
    QPointF from, to;
    // Any direction other than 0, 1, 2 and 3 falls to the default diagonal.
    switch (direction_) {
      case 0: from = r.bottomLeft(), to = r.topLeft(); break;      // bottom to top
      case 1: from = r.topRight(), to = r.topLeft(); break;        // right to left
      case 3: from = r.topLeft(), to = r.bottomRight(); break;     // from the top-left corner
      default: from = r.bottomLeft(), to = r.topRight(); break;    // from the bottom-left corner
    }
    QLinearGradient g(from, to);
    g.setColorAt(0, start_);
    g.setColorAt(1, end_);
    p.fillRect(r, g);
  }
  // The picture is drawn over the gradient: mode 0 stretches it to r, mode 1 tiles it, and any
  // other mode centres it at its own size, so it may be cut off.
  if (image_.isNull()) return;
  switch (image_mode_) {
    case 0: p.drawImage(r, image_); break;
    case 1: p.drawTiledPixmap(r, QPixmap::fromImage(image_)); break;
    default: {
      QRectF at(QPointF(0, 0), QSizeF(image_.size()));
      at.moveCenter(r.center());
      p.drawImage(at, image_);
      break;
    }
  }
}

// The band is the bold font height plus 8 pixels. The normal font is restored afterwards, so later
// text is not bold.
QRectF ChartCanvas::PaintTitle(QPainter& p, const QString& title) const {
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  const double h = QFontMetricsF(f).height() + 8;
  p.setPen(Qt::black);
  p.drawText(QRectF(0, 0, width(), h), Qt::AlignCenter, title);
  p.setFont(font());
  return QRectF(0, h, width(), height() - h);
}

// --- bars ---------------------------------------------------------------------------

BarChartView::BarChartView(QWidget* parent) : ChartCanvas(parent) {
  setObjectName(QStringLiteral("chtBar"));
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void BarChartView::SetChart(const SizeChart* chart) {
  chart_ = chart;
  update();
}
void BarChartView::SetStyle(BarStyle s) {
  style_ = s;
  update();
}
void BarChartView::SetThreeD(bool on) {
  three_d_ = on;
  update();
}
void BarChartView::SetOrthogonal(bool on) {
  orthogonal_ = on;
  update();
}

// Labels are measured in the fixed font, capped at 45% of the width. Value texts are at least as
// wide as "0,000,000", so the right margin does not jump between pages with short numbers.
BarChartView::Layout BarChartView::Measure() const {
  Layout l;
  const QFontMetricsF bold([this] {
    QFont f = font();
    f.setBold(true);
    return f;
  }());
  const double title_h = bold.height() + 8;
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QFontMetricsF fm(mono), vm(font());
  double label_w = 0, text_w = vm.horizontalAdvance(QStringLiteral("0,000,000"));
  if (chart_) {
    for (const ChartBar& b : chart_->Bars()) {
      label_w = std::max(label_w, fm.horizontalAdvance(QFromCp932(b.label)));
      text_w = std::max(text_w, vm.horizontalAdvance(QFromCp932(b.text)));
    }
  }
  label_w = std::min(label_w, width() * 0.45);
  const int per_page = chart_ ? std::max(1, chart_->GetOptions().bars_per_page) : 10;
  const double axis_h = vm.height() + 6;
  QRectF plot(8 + label_w + 6, title_h + 4, 0, 0);
  const double avail_h = height() - plot.top() - axis_h - 4;
  // The band is first taken from the available height. The 3D depth is 30% of it, clamped to
  // 4..16, and the plot is pushed down by the depth before the band is recomputed so the bars and
  // depth fit. Example: 300 px and 10 bars give band 30, depth 9, plot height 291, band 29.1.
  l.band = std::max(4.0, avail_h / per_page);
  l.depth = three_d_ ? std::clamp(l.band * 0.3, 4.0, 16.0) : 0.0;
  plot.setTop(plot.top() + l.depth);
  plot.setHeight(std::max(10.0, l.band * per_page - l.depth));
  l.band = plot.height() / per_page;
  // The right edge leaves room for the value text plus 1.5 times the depth, but the plot keeps a
  // width of at least 20.
  plot.setRight(width() - text_w - 12 - l.depth * 1.5);
  if (plot.width() < 20) plot.setRight(plot.left() + 20);
  l.plot = plot;
  l.label_right = plot.left() - 6;
  return l;
}

// Flat charts have no offset, and orthogonal ones have a constant up-right shift of one depth.
// Otherwise t runs from 0 at the left to 1 at the right. At depth 10 the shift is (2,-14) at the
// left edge and (15,-6) at the right.
QPointF BarChartView::DepthOffset(const Layout& l, double x) const {
  if (!three_d_) return {};
  if (orthogonal_) return {l.depth, -l.depth};
  // Seen from the left: the far edge leans further the further right.
  const double t = l.plot.width() > 0 ? std::clamp((x - l.plot.left()) / l.plot.width(), 0.0, 1.0) : 0.0;
  return {l.depth * (0.2 + 1.3 * t), -l.depth * (1.4 - 0.8 * t)};
}

namespace {

// The outline of a whole bar from xs to xe around the line y = yc with
// half-height hh, in one of the styles.
QPainterPath BarShape(BarStyle style, double xs, double xe, double yc, double hh) {
  // Pyramid has its base at xs and its point at xe; the inverted one is the reverse. The arrow
  // shaft is 60% of the height, with a head at most 2*hh long, or the whole width when shorter.
  // The cylinder's right end is half an ellipse of width cap.
  QPainterPath path;
  const double w = std::max(0.0, xe - xs);
  switch (style) {
    case BarStyle::Pyramid:
      path.moveTo(xs, yc - hh);
      path.lineTo(xe, yc);
      path.lineTo(xs, yc + hh);
      path.closeSubpath();
      break;
    case BarStyle::InvertedPyramid:
      path.moveTo(xs, yc);
      path.lineTo(xe, yc - hh);
      path.lineTo(xe, yc + hh);
      path.closeSubpath();
      break;
    case BarStyle::Ellipse: path.addEllipse(QRectF(xs, yc - hh, w, 2 * hh)); break;
    case BarStyle::Arrow: {
      const double head = std::min(w, hh * 2.0);
      path.moveTo(xs, yc - hh * 0.6);
      path.lineTo(xe - head, yc - hh * 0.6);
      path.lineTo(xe - head, yc - hh);
      path.lineTo(xe, yc);
      path.lineTo(xe - head, yc + hh);
      path.lineTo(xe - head, yc + hh * 0.6);
      path.lineTo(xs, yc + hh * 0.6);
      path.closeSubpath();
      break;
    }
    case BarStyle::Cylinder: {
      const double cap = std::min(w, hh * 0.7);
      path.moveTo(xs, yc - hh);
      path.lineTo(xe - cap / 2, yc - hh);
      path.arcTo(QRectF(xe - cap, yc - hh, cap, 2 * hh), 90, -180);
      path.lineTo(xs, yc + hh);
      path.closeSubpath();
      break;
    }
    case BarStyle::Rectangle:
    case BarStyle::GradientRectangle: path.addRect(QRectF(xs, yc - hh, w, 2 * hh)); break;
  }
  return path;
}

// The gradient rectangle fades from white at xs to the colour at xe; its end is kept at least 1 px
// past xs so the gradient never has zero length. Cylinders are shaded vertically, lightest near
// the upper third. Other styles are flat.
QBrush FaceBrush(BarStyle style, const QColor& c, double xs, double xe, double yc, double hh) {
  if (style == BarStyle::GradientRectangle) {
    QLinearGradient g(xs, yc, std::max(xs + 1, xe), yc);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, c);
    return g;
  }
  if (style == BarStyle::Cylinder) {
    QLinearGradient g(xs, yc - hh, xs, yc + hh);
    g.setColorAt(0, c.darker(130));
    g.setColorAt(0.3, c.lighter(150));
    g.setColorAt(1, c.darker(170));
    return g;
  }
  return c;
}

}  // namespace

// An AxisMax of 0 counts as 1 so the scale stays finite, and both ends are clamped to the plot
// width. Example: axis 1000, width 500, first 300, second 400 give scale 0.5, x1 = xs+150, xe =
// xs+350.
void BarChartView::PaintBar(QPainter& p, const Layout& l, int i, const ChartBar& bar) const {
  const double axis = chart_->AxisMax() > 0 ? chart_->AxisMax() : 1;
  const double scale = l.plot.width() / axis;
  const double yc = l.plot.top() + l.band * (i + 0.5);
  const double hh = l.band * 0.32;
  const double xs = l.plot.left();
  const double x1 = xs + std::min(l.plot.width(), bar.first * scale);
  const double xe = xs + std::min(l.plot.width(), (bar.first + bar.second) * scale);
  const QPainterPath shape = BarShape(style_, xs, xe, yc, hh);
  struct Segment {
    double from, to;
    QColor colour;
  };
  // Both segments share one shape; each is clipped to its own x range, so a single outline is
  // coloured in two parts.
  const Segment segments[] = {{xs, x1, Rgb(bar.first_colour)}, {x1, xe, Rgb(bar.second_colour)}};
  const QRectF band_rect(xs - 1, yc - l.band, l.plot.width() + l.depth * 3 + 2, l.band * 2);
  for (const Segment& s : segments) {
    if (s.to <= s.from) continue;
    // The cap of a cylinder and the point of an arrow belong to the last
    // segment that has a length.
    const bool last = s.to >= xe;
    // band_rect reaches 3 depths past the plot, so the last segment's clip covers the 3D side and
    // the cylinder cap or arrow point past xe.
    const QRectF clip(s.from, band_rect.top(), (last ? band_rect.right() : s.to) - s.from, band_rect.height());
    p.save();
    p.setClipRect(clip);
    if (three_d_) {
      // The sides: the outline pushed back step by step, darker behind.
      const int steps = std::max(2, static_cast<int>(l.depth));
      for (int k = steps; k >= 1; --k) {
        const QPointF off = DepthOffset(l, xe) * (static_cast<double>(k) / steps);
        QColor side = s.colour.darker(115 + 45 * k / steps);
        p.fillPath(shape.translated(off), side);
      }
      p.setPen(QPen(s.colour.darker(200), 0));
      p.drawPath(shape.translated(DepthOffset(l, xe)));
    }
    p.fillPath(shape, FaceBrush(style_, s.colour, xs, xe, yc, hh));
    p.setPen(QPen(s.colour.darker(220), 0));
    p.drawPath(shape);
    p.restore();
  }
  // The cap takes the second colour when the second segment has length, and the first colour
  // otherwise.
  if (style_ == BarStyle::Cylinder && xe > xs) {
    // The open end of a cylinder shows its round face.
    const double cap = std::min(xe - xs, hh * 0.7);
    const QColor end = Rgb(xe > x1 ? bar.second_colour : bar.first_colour);
    p.setPen(QPen(end.darker(220), 0));
    p.setBrush(end.lighter(115));
    // In 3D the round face sits halfway along the depth offset.
    p.drawEllipse(QRectF(xe - cap, yc - hh, cap, 2 * hh).translated(three_d_ ? DepthOffset(l, xe) * 0.5 : QPointF()));
    p.setBrush(Qt::NoBrush);
  }
  // The label and the value.
  p.setPen(Qt::black);
  p.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  p.drawText(QRectF(0, yc - l.band / 2, l.label_right, l.band), Qt::AlignRight | Qt::AlignVCenter,
             QFromCp932(bar.label));
  p.setFont(font());
  // In 3D the value starts past the bar's shifted back edge, so the side does not cover it.
  const double text_x = xe + (three_d_ ? DepthOffset(l, xe).x() : 0) + 4;
  p.drawText(QRectF(text_x, yc - l.band / 2, width() - text_x, l.band), Qt::AlignLeft | Qt::AlignVCenter,
             QFromCp932(bar.text));
}

// The background and an empty title are drawn even without a chart. The layout is measured again
// on every paint, so resizes need no extra step.
void BarChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  PaintBackground(p, rect());
  PaintTitle(p, chart_ ? QFromCp932(chart_->Title()) : QString());
  if (!chart_) return;
  const Layout l = Measure();
  // The walls: the floor line and the back wall in 3D, the grid lines.
  const QRectF& pl = l.plot;
  const QPointF back = DepthOffset(l, pl.right());
  const QPointF back_left = DepthOffset(l, pl.left());
  p.setPen(QPen(QColor(90, 90, 90), 0));
  if (three_d_) {
    // The translucent wall stands at the left edge and the floor along the bottom, so the
    // background shows through both.
    QPolygonF wall({pl.bottomLeft(), pl.topLeft(), pl.topLeft() + back_left, pl.bottomLeft() + back_left});
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPolygon(wall);
    QPolygonF floor({pl.bottomLeft(), pl.bottomRight(), pl.bottomRight() + back, pl.bottomLeft() + back_left});
    p.setBrush(QColor(160, 160, 160, 90));
    p.drawPolygon(floor);
    p.setBrush(Qt::NoBrush);
  }
  const double axis = chart_->AxisMax();
  const QFontMetricsF fm(font());
  // Five grid lines mark 0, 25, 50, 75 and 100% of AxisMax, and only the first is solid. Their
  // labels are kept inside the widget's right edge and are left out when the axis is 0.
  for (int t = 0; t <= 4; ++t) {
    const double x = pl.left() + pl.width() * t / 4;
    const QPointF off = DepthOffset(l, x);
    p.setPen(QPen(QColor(128, 128, 128, 140), 0, t == 0 ? Qt::SolidLine : Qt::DotLine));
    p.drawLine(QPointF(x, pl.top()) + off, QPointF(x, pl.bottom()) + off);
    if (three_d_) p.drawLine(QPointF(x, pl.bottom()), QPointF(x, pl.bottom()) + off);
    if (axis > 0) {
      const QString v = QFromCp932(FormatNumber(axis * t / 4));
      const double w = fm.horizontalAdvance(v);
      p.setPen(Qt::black);
      p.drawText(QPointF(std::min(x - w / 2, width() - w - 2), pl.bottom() + fm.ascent() + 4), v);
    }
  }
  const auto& bars = chart_->Bars();
  for (int i = 0; i < static_cast<int>(bars.size()); ++i) PaintBar(p, l, i, bars[static_cast<std::size_t>(i)]);
}

// The same layout and formulas as PaintBar are used, so hits match the drawn bars. The box spans
// from the plot's left to the bar's end plus its 3D x shift, and from the face top raised by the
// offset down to the face bottom. The index counts positions in Bars().
int BarChartView::BarAt(QPointF at) const {
  if (!chart_) return -1;
  const Layout l = Measure();
  const double axis = chart_->AxisMax() > 0 ? chart_->AxisMax() : 1;
  const auto& bars = chart_->Bars();
  for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
    const ChartBar& b = bars[static_cast<std::size_t>(i)];
    const double yc = l.plot.top() + l.band * (i + 0.5);
    const double hh = l.band * 0.32;
    const double xe = l.plot.left() + std::min(l.plot.width(), (b.first + b.second) * l.plot.width() / axis);
    const QPointF off = DepthOffset(l, xe);
    if (at.y() >= yc - hh + off.y() && at.y() <= yc + hh && at.x() >= l.plot.left() && at.x() <= xe + off.x())
      return i;
  }
  return -1;
}

void BarChartView::mouseDoubleClickEvent(QMouseEvent* e) {
  const int i = BarAt(e->position());
  if (i >= 0) emit barDoubleClicked(i);
}

// --- pie -------------------------------------------------------------------------

PieChartView::PieChartView(QWidget* parent) : ChartCanvas(parent) { setObjectName(QStringLiteral("chtPie")); }

// The vector is moved in, so the caller's copy is emptied.
void PieChartView::SetSlices(std::vector<PieSlice> slices, const QString& title) {
  slices_ = std::move(slices);
  title_ = title;
  update();
}
void PieChartView::SetAngle(int degrees) {
  angle_ = degrees;
  update();
}
void PieChartView::SetThreeD(bool on) {
  three_d_ = on;
  update();
}
void PieChartView::SetExplodePercent(int percent) {
  explode_ = percent;
  update();
}
void PieChartView::SetShowLabels(bool on) {
  labels_ = on;
  update();
}

// Only positive values add to the total, and negative slices get a zero span.
void PieChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  PaintBackground(p, rect());
  QRectF area = title_.isEmpty() ? QRectF(rect()) : PaintTitle(p, title_);
  double total = 0;
  for (const PieSlice& s : slices_) total += std::max(0.0, s.value);

  // The labels beside the pie, one line each.
  const QFontMetricsF fm(font());
  // The label list takes at most half the width. Lines shrink so all slices fit, and the font
  // shrinks to a pixel size of at least 6 when a line is lower than the font. Example: 20 slices
  // in 200 px give lines of 10.
  if (labels_ && !slices_.empty()) {
    double w = 0;
    for (const PieSlice& s : slices_) w = std::max(w, fm.horizontalAdvance(QFromCp932(s.label)));
    w = std::min(w + fm.height() + 12, area.width() * 0.5);
    const QRectF list(area.right() - w, area.top() + 4, w - 4, area.height() - 8);
    const double line = std::min(fm.height() + 2, list.height() / static_cast<double>(slices_.size()));
    QFont small = font();
    if (line < fm.height()) small.setPixelSize(std::max(6, static_cast<int>(line) - 1));
    p.setFont(small);
    for (std::size_t i = 0; i < slices_.size(); ++i) {
      const double y = list.top() + line * static_cast<double>(i);
      const QRectF sw(list.left(), y + line * 0.15, line * 0.7, line * 0.7);
      p.fillRect(sw, Rgb(slices_[i].colour));
      p.setPen(Qt::black);
      p.drawRect(sw);
      p.drawText(QRectF(sw.right() + 4, y, list.width() - sw.width() - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
                 QFromCp932(slices_[i].label));
    }
    p.setFont(font());
    area.setRight(list.left() - 4);
  }
  // When no value is positive only the labels remain and no pie is drawn.
  if (total <= 0) return;

  const double explode_r = explode_ / 100.0;
  // Dividing by 1+explode keeps a pulled-out slice inside the area. In 3D 1.6 times the height is
  // allowed because the ellipse is flattened to 0.55. Example: a flat 400x300 area with explode 20
  // gives 300/1.2*0.9 = 225, rx 112.5.
  const double side = std::min(area.width(), area.height() * (three_d_ ? 1.6 : 1.0)) / (1 + explode_r) * 0.9;
  const double rx = side / 2;
  const double ry = three_d_ ? rx * 0.55 : rx;
  const double depth = three_d_ ? rx * 0.16 : 0;
  const QPointF c(area.center().x(), area.center().y() - depth / 2);
  // Among equal largest values the first one wins.
  std::size_t largest = 0;
  for (std::size_t i = 0; i < slices_.size(); ++i)
    if (slices_[i].value > slices_[largest].value) largest = i;

  struct Piece {
    double from, span;  // degrees, counter-clockwise from 3 o'clock
    QPointF centre;
    QColor colour;
  };
  std::vector<Piece> pieces;
  // Slices run counter-clockwise from angle_. The pulled slice moves along its middle angle, with
  // y negated because screen y points down.
  double at = angle_;
  for (std::size_t i = 0; i < slices_.size(); ++i) {
    const double span = std::max(0.0, slices_[i].value) / total * 360.0;
    QPointF centre = c;
    if (i == largest && explode_ > 0) {
      const double mid = (at + span / 2) * kPi / 180;
      centre += QPointF(std::cos(mid) * rx * explode_r, -std::sin(mid) * ry * explode_r);
    }
    pieces.push_back({at, span, centre, Rgb(slices_[i].colour)});
    at += span;
  }
  const QPen edge(QColor(60, 60, 60), 0);
  auto ellipse = [&](const QPointF& centre) { return QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry); };
  // For each piece, the part of its arc between 180 and 360 degrees (the front half) becomes a
  // band between the top ellipse and the same ellipse moved down by depth. The second base, 360,
  // catches arcs running past 360: from 350 with span 200 gives 350..360 and 540..550.
  if (three_d_) {
    // The rim of the front half, under the top faces.
    for (const Piece& pc : pieces) {
      for (double base : {0.0, 360.0}) {
        double a0 = std::fmod(pc.from, 360.0);
        if (a0 < 0) a0 += 360;
        const double a1 = a0 + pc.span;
        const double lo = std::max(a0, base + 180), hi = std::min(a1, base + 360);
        if (hi <= lo) continue;
        QPainterPath rim;
        // One point is used about every 4 degrees, with at least 2 segments.
        const int n = std::max(2, static_cast<int>((hi - lo) / 4));
        for (int k = 0; k <= n; ++k) {
          const double t = (lo + (hi - lo) * k / n) * kPi / 180;
          const QPointF pt(pc.centre.x() + rx * std::cos(t), pc.centre.y() - ry * std::sin(t));
          if (k == 0) rim.moveTo(pt); else rim.lineTo(pt);
        }
        for (int k = n; k >= 0; --k) {
          const double t = (lo + (hi - lo) * k / n) * kPi / 180;
          rim.lineTo(pc.centre.x() + rx * std::cos(t), pc.centre.y() - ry * std::sin(t) + depth);
        }
        rim.closeSubpath();
        QLinearGradient g(pc.centre.x() - rx, 0, pc.centre.x() + rx, 0);
        g.setColorAt(0, pc.colour.darker(170));
        g.setColorAt(0.4, pc.colour.darker(115));
        g.setColorAt(1, pc.colour.darker(190));
        p.setPen(edge);
        p.setBrush(g);
        p.drawPath(rim);
      }
    }
  }
  // Top faces are drawn after the rims so they cover the rims' upper edges. A full-circle slice is
  // drawn as an ellipse, with no radius line. drawPie takes its angles in sixteenths of a degree.
  for (const Piece& pc : pieces) {
    p.setPen(edge);
    p.setBrush(pc.colour);
    if (pc.span >= 360.0)
      p.drawEllipse(ellipse(pc.centre));
    else
      p.drawPie(ellipse(pc.centre), static_cast<int>(std::lround(pc.from * 16)),
                static_cast<int>(std::lround(pc.span * 16)));
  }
  p.setBrush(Qt::NoBrush);
}

}  // namespace fv
