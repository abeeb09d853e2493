/*
 * Builds two chart pages, one of bars and one of pie slices, that share one SizeChart and one
 * ChartSwitches; the measure buttons and the 3D boxes on both pages are kept in step. SetRows only
 * stores the rows and marks them pending; the chart is recomputed when, or as soon as, page index
 * 3 or 4 is shown, so switching between other pages costs nothing. A timer turns the pie while the
 * switches and the shown page allow it. The pages are created without a parent for the caller to
 * place, so the destructor detaches the bar view from chart_.
 */
#include "ui/size_chart_pages.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/qt_convert.h"
#include "ui/chart_background_dialog.h"
#include "ui/keyboard_menu.h"
#include "ui/size_chart_view.h"

namespace fv {

namespace {

// Forces the alpha byte to opaque: 0x123456 becomes 0xFF123456.
QColor Rgb(std::uint32_t rgb) { return QColor(static_cast<QRgb>(rgb | 0xFF000000u)); }

// The measure buttons' pictures: three short bars in the measure's colours.
QIcon MeasureIcon(int m) {
  // Drawn at 32×32 and marked with device pixel ratio 2, so the icon takes 16×16 logical pixels,
  // the tool bars' icon size.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // m selects a row of this table, so it must lie in 0..2.
  const std::uint32_t colours[3][2] = {{chart_colour::kBlue, chart_colour::kBlue},
                                       {chart_colour::kWhite, chart_colour::kWhite},
                                       {chart_colour::kBlue, chart_colour::kWhite}};
  const int lengths[3] = {28, 20, 12};
  for (int i = 0; i < 3; ++i) {
    const int y = 3 + i * 10;
    // Only measure 2 splits its bars at two thirds of their length with integer division: 28 gives
    // 18 then 10, 20 gives 13 then 7, and 12 gives 8 then 4, drawn in its two colours.
    const int split = m == 2 ? lengths[i] * 2 / 3 : lengths[i];
    p.fillRect(2, y, split, 7, Rgb(colours[m][0]));
    if (split < lengths[i]) p.fillRect(2 + split, y, lengths[i] - split, 7, Rgb(colours[m][1]));
    p.setPen(QColor(40, 40, 40));
    // With a one-pixel pen, one less than the fill's width and height puts the outline on the
    // bar's outermost pixels.
    p.drawRect(2, y, lengths[i] - 1, 6);
  }
  p.end();
  pm.setDevicePixelRatio(2.0);
  return QIcon(pm);
}

QLabel* Caption(ChartUi t, QWidget* parent) { return new QLabel(QFromCp932(ChartUiText(t)), parent); }

}  // namespace

RuleSpinBox::RuleSpinBox(std::function<int(const std::string&)> rule, int short_len, QWidget* parent)
    : QSpinBox(parent), rule_(std::move(rule)), short_len_(short_len) {}

QValidator::State RuleSpinBox::validate(QString& input, int& pos) const {
  // A text shorter than short_len_ is accepted as it stands; with short_len_ 2, an empty or
  // one-character entry skips the spin box's own range check and goes straight to the rule.
  if (input.size() < short_len_) return QValidator::Acceptable;
  return QSpinBox::validate(input, pos);
}

// The value comes from the rule applied to the cp932 text, not from QSpinBox's parsing.
int RuleSpinBox::valueFromText(const QString& text) const { return rule_(Cp932FromQ(text)); }

SizeChartPages::SizeChartPages(QAction* up, QWidget* dialog_parent)
    : QObject(dialog_parent), chart_(SizeChart::ReadOptions()), dialogParent_(dialog_parent) {
  // The switches must be loaded before the timer interval, the check boxes and the style menu read
  // them.
  switches_.Load();
  tmrRotate = new QTimer(this);
  tmrRotate->setObjectName(QStringLiteral("tmrRotate"));
  tmrRotate->setInterval(switches_.IntervalMs());
  connect(tmrRotate, &QTimer::timeout, this, [this] {
    switches_.Tick();
    chtPie->SetAngle(switches_.Angle());
  });
  BuildBarPage(up);
  BuildPiePage(up);
  // Both pages must exist first: SetThreeD touches both check boxes and both views, and SetMeasure
  // checks a button on each page.
  SetThreeD(switches_.ThreeD());
  SetMeasure(0);
}

SizeChartPages::~SizeChartPages() {
  // The pages belong to the page row and may outlive this; the bar view
  // must not read the chart once it is gone.
  if (barView_) barView_->SetChart(nullptr);
}

QWidget* SizeChartPages::MakeLegend(QWidget* parent) {
  auto* legend = new QWidget(parent);
  legend->setObjectName(QStringLiteral("pnlChartLegend"));
  auto* lay = new QHBoxLayout(legend);
  lay->setContentsMargins(4, 2, 4, 2);
  // One swatch and caption per legend entry, with the colour forced opaque through Rgb.
  for (const ChartLegendItem& item : ChartLegend()) {
    auto* swatch = new QLabel(legend);
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #404040;").arg(Rgb(item.colour).name()));
    lay->addWidget(swatch);
    lay->addWidget(new QLabel(QFromCp932(item.caption), legend));
    lay->addSpacing(8);
  }
  lay->addStretch(1);
  return legend;
}

void SizeChartPages::BuildBarPage(QAction* up) {
  // No parent: the page is handed to the caller, who places it.
  barPage_ = new QWidget;
  barPage_->setObjectName(QStringLiteral("tabSizeOrder"));
  tbBar = new QToolBar(barPage_);
  tbBar->setObjectName(QStringLiteral("tbChartBar"));
  tbBar->setIconSize(QSize(16, 16));
  if (up) tbBar->addAction(up);
  tbBar->addSeparator();
  tbBar->addWidget(Caption(ChartUi::BarsPerPage, tbBar));
  // With short_len 1 only an empty text bypasses the range check.
  spnBarCount = new RuleSpinBox(ChartCountFromText, 1, tbBar);
  spnBarCount->setObjectName(QStringLiteral("spnBarCount"));
  spnBarCount->setRange(1, 99);
  spnBarCount->setValue(chart_.GetOptions().bars_per_page);
  tbBar->addWidget(spnBarCount);
  tbBar->addSeparator();
  auto* barGroup = new QButtonGroup(barPage_);
  // The group is exclusive and its button ids are the measure numbers, so idClicked passes the
  // measure straight to SetMeasure.
  for (int m = 0; m < kChartMeasureCount; ++m) {
    auto* b = new QToolButton(tbBar);
    b->setObjectName(QStringLiteral("btnBarMeasure%1").arg(m + 1));
    b->setCheckable(true);
    b->setIcon(MeasureIcon(m));
    b->setToolTip(QFromCp932(ChartMeasureHint(static_cast<ChartMeasure>(m))));
    barGroup->addButton(b, m);
    tbBar->addWidget(b);
    btnBarMeasure[m] = b;
  }
  tbBar->addSeparator();
  cmdBarBack = new QPushButton(QFromCp932(ChartUiText(ChartUi::Background)), tbBar);
  cmdBarBack->setObjectName(QStringLiteral("cmdBarBack"));
  tbBar->addWidget(cmdBarBack);
  chkBar3D = new QCheckBox(QStringLiteral("3D"), tbBar);
  chkBar3D->setObjectName(QStringLiteral("chkBar3D"));
  tbBar->addWidget(chkBar3D);
  chkOrthogonal = new QCheckBox(QFromCp932(ChartUiText(ChartUi::Orthogonal)), tbBar);
  chkOrthogonal->setObjectName(QStringLiteral("chkOrthogonal"));
  chkOrthogonal->setChecked(switches_.Orthogonal());
  tbBar->addWidget(chkOrthogonal);

  chtBar = new BarChartView(barPage_);
  // The view reads chart_ through this pointer; the destructor clears it.
  chtBar->SetChart(&chart_);
  // Tab reaches the chart, whose pop-up menu then opens from the keyboard.
  chtBar->setFocusPolicy(Qt::StrongFocus);
  EnableKeyboardMenu(chtBar);
  barView_ = chtBar;
  chtBar->SetStyle(switches_.Style());
  chtBar->SetOrthogonal(switches_.Orthogonal());
  scbBar = new QScrollBar(Qt::Vertical, barPage_);
  scbBar->setObjectName(QStringLiteral("scbBar"));
  // The range stays empty until Recompute knows how many pages the chart has.
  scbBar->setRange(0, 0);
  scbBar->setPageStep(chart_.LargeStep());

  mnuBarStyle = new QMenu(barPage_);
  mnuBarStyle->setObjectName(QStringLiteral("mnuBarStyle"));
  styles_ = new QActionGroup(mnuBarStyle);
  for (int s = 0; s < kBarStyleCount; ++s) {
    QAction* a = mnuBarStyle->addAction(QFromCp932(BarStyleCaption(static_cast<BarStyle>(s))));
    a->setCheckable(true);
    // Only the stored style starts checked; the action group keeps one style checked at a time.
    a->setChecked(static_cast<BarStyle>(s) == switches_.Style());
    styles_->addAction(a);
    connect(a, &QAction::triggered, this, [this, s] { SetStyle(static_cast<BarStyle>(s)); });
  }

  auto* chartRow = new QHBoxLayout;
  chartRow->setSpacing(0);
  chartRow->addWidget(chtBar, 1);
  chartRow->addWidget(scbBar);
  auto* lay = new QVBoxLayout(barPage_);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(tbBar);
  lay->addLayout(chartRow, 1);
  lay->addWidget(MakeLegend(barPage_));

  // All values above were set before these connections, so building the page fires none of the
  // handlers.
  connect(spnBarCount, &QSpinBox::valueChanged, this, [this](int n) {
    chart_.SetBarsPerPage(n);
    // The page step follows the new bar count, so a page click moves by one chart page.
    scbBar->setPageStep(chart_.LargeStep());
    chtBar->update();
  });
  connect(barGroup, &QButtonGroup::idClicked, this, [this](int m) { SetMeasure(m); });
  connect(cmdBarBack, &QPushButton::clicked, this, [this] { EditBackground(ChartKind::Bar); });
  connect(chkBar3D, &QCheckBox::toggled, this, [this](bool on) { SetThreeD(on); });
  connect(chkOrthogonal, &QCheckBox::toggled, this, [this](bool on) {
    switches_.SetOrthogonal(on);
    chtBar->SetOrthogonal(on);
  });
  connect(scbBar, &QScrollBar::valueChanged, this, [this](int s) {
    // The scroll position is the chart page shown.
    chart_.ShowPage(s);
    chtBar->update();
  });
  connect(chtBar, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { mnuBarStyle->popup(chtBar->mapToGlobal(at)); });
  connect(chtBar, &BarChartView::barDoubleClicked, this, [this](int i) {
    // A bar without a row emits nothing.
    if (const ChartRow* r = chart_.RowOfBar(i)) emit enterFolder(r->name);
  });
}

void SizeChartPages::BuildPiePage(QAction* up) {
  piePage_ = new QWidget;
  piePage_->setObjectName(QStringLiteral("tabTop10"));
  tbPie = new QToolBar(piePage_);
  tbPie->setObjectName(QStringLiteral("tbChartPie"));
  tbPie->setIconSize(QSize(16, 16));
  if (up) tbPie->addAction(up);
  tbPie->addSeparator();
  tbPie->addWidget(Caption(ChartUi::FilesShown, tbPie));
  spnPieCount = new RuleSpinBox(ChartCountFromText, 1, tbPie);
  spnPieCount->setObjectName(QStringLiteral("spnPieCount"));
  spnPieCount->setRange(1, 99);
  // The stored maximum is clamped to the box's range so setValue keeps it; for example 0 becomes 1
  // and 150 becomes 99.
  spnPieCount->setValue(std::clamp(chart_.GetOptions().pie_max, 1, 99));
  tbPie->addWidget(spnPieCount);
  tbPie->addSeparator();
  auto* pieGroup = new QButtonGroup(piePage_);
  for (int m = 0; m < kChartMeasureCount; ++m) {
    auto* b = new QToolButton(tbPie);
    b->setObjectName(QStringLiteral("btnPieMeasure%1").arg(m + 1));
    b->setCheckable(true);
    b->setIcon(MeasureIcon(m));
    b->setToolTip(QFromCp932(ChartMeasureHint(static_cast<ChartMeasure>(m))));
    pieGroup->addButton(b, m);
    tbPie->addWidget(b);
    btnPieMeasure[m] = b;
  }
  tbPie->addSeparator();
  btnRotate = new QToolButton(tbPie);
  btnRotate->setObjectName(QStringLiteral("btnRotate"));
  btnRotate->setCheckable(true);
  btnRotate->setText(QFromCp932(ChartUiText(ChartUi::Rotate)));
  btnRotate->setToolTip(btnRotate->text());
  btnRotate->setIcon(QIcon::fromTheme(QStringLiteral("object-rotate-left")));
  btnRotate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnRotate->setChecked(switches_.Rotate());
  tbPie->addWidget(btnRotate);
  tbPie->addWidget(Caption(ChartUi::Interval, tbPie));
  // short_len 2: empty and one-character texts skip the range check and go through
  // RotationIntervalFromText.
  spnInterval = new RuleSpinBox(RotationIntervalFromText, 2, tbPie);
  spnInterval->setObjectName(QStringLiteral("spnInterval"));
  spnInterval->setRange(ChartSwitches::kMinInterval, ChartSwitches::kMaxInterval);
  spnInterval->setSingleStep(10);
  spnInterval->setValue(switches_.IntervalMs());
  tbPie->addWidget(spnInterval);
  btnExplode = new QToolButton(tbPie);
  btnExplode->setObjectName(QStringLiteral("btnExplode"));
  btnExplode->setCheckable(true);
  btnExplode->setText(QFromCp932(ChartUiText(ChartUi::ExplodeLargest)));
  btnExplode->setToolTip(btnExplode->text());
  btnExplode->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbPie->addWidget(btnExplode);
  tbPie->addSeparator();
  cmdPieBack = new QPushButton(QFromCp932(ChartUiText(ChartUi::Background)), tbPie);
  cmdPieBack->setObjectName(QStringLiteral("cmdPieBack"));
  tbPie->addWidget(cmdPieBack);
  chkPie3D = new QCheckBox(QStringLiteral("3D"), tbPie);
  chkPie3D->setObjectName(QStringLiteral("chkPie3D"));
  tbPie->addWidget(chkPie3D);

  chtPie = new PieChartView(piePage_);
  auto* lay = new QVBoxLayout(piePage_);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(tbPie);
  lay->addWidget(chtPie, 1);
  lay->addWidget(MakeLegend(piePage_));

  connect(spnPieCount, &QSpinBox::valueChanged, this, [this](int n) {
    chart_.SetPieMax(n);
    ShowPie();
    // The caption depends on the pie maximum, so it is sent out again after each change.
    emit pieCaptionChanged(QFromCp932(chart_.PieCaption()));
  });
  connect(pieGroup, &QButtonGroup::idClicked, this, [this](int m) { SetMeasure(m); });
  connect(btnRotate, &QToolButton::toggled, this, [this](bool on) {
    switches_.SetRotate(on);
    UpdateTimer();
  });
  connect(spnInterval, &QSpinBox::valueChanged, this, [this](int) {
    // The new value is ignored; the text goes through the switches, and the interval they return
    // is the one the timer uses.
    tmrRotate->setInterval(switches_.SetIntervalText(Cp932FromQ(spnInterval->text())));
  });
  connect(btnExplode, &QToolButton::toggled, this, [this](bool on) {
    switches_.SetExplode(on);
    // The percentage comes from the switches, not from the button state.
    chtPie->SetExplodePercent(switches_.ExplodePercent());
  });
  connect(cmdPieBack, &QPushButton::clicked, this, [this] { EditBackground(ChartKind::Pie); });
  connect(chkPie3D, &QCheckBox::toggled, this, [this](bool on) { SetThreeD(on); });
}

void SizeChartPages::SetRows(const RowList* rows, bool catalog_root, SizeChart::FreeSpaceFn free_space) {
  // The pointer is borrowed, and null stands for an empty list in Recompute.
  rows_ = rows;
  root_ = catalog_root;
  freeSpace_ = std::move(free_space);
  pending_ = true;
  // Recomputes at once only while a chart page is showing; otherwise PageShown does it later.
  if (shownPage_ == 3 || shownPage_ == 4) Flush();
}

void SizeChartPages::Flush() {
  // Repeated page switches recompute once per SetRows, not once per switch.
  if (!pending_) return;
  pending_ = false;
  Recompute();
}

void SizeChartPages::Recompute() {
  static const RowList kNone;
  // kNone is static so a reference to it stays valid however long the chart keeps it.
  chart_.Recompute(rows_ ? *rows_ : kNone, root_, freeSpace_);
  {
    // The blocker stops the valueChanged handler, so changing the range, value and step does not
    // call ShowPage.
    const QSignalBlocker quiet(scbBar);
    scbBar->setRange(0, chart_.ScrollMax());
    scbBar->setValue(0);
    scbBar->setPageStep(chart_.LargeStep());
  }
  ShowBars();
  ShowPie();
}

void SizeChartPages::ShowBars() { chtBar->update(); }

void SizeChartPages::ShowPie() { chtPie->SetSlices(chart_.Pie(), QFromCp932(chart_.Title())); }

void SizeChartPages::SetMeasure(int m) {
  // Out-of-range measures are ignored, which also keeps the button arrays in bounds.
  if (m < 0 || m >= kChartMeasureCount) return;
  // setChecked does not emit idClicked, so checking both pages' buttons cannot call back into
  // SetMeasure.
  btnBarMeasure[m]->setChecked(true);
  btnPieMeasure[m]->setChecked(true);
  chart_.SetMeasure(static_cast<ChartMeasure>(m));
  {
    const QSignalBlocker quiet(scbBar);
    // Goes back to the top without the ShowPage call the valueChanged handler would make.
    scbBar->setValue(0);
  }
  ShowBars();
  ShowPie();
}

void SizeChartPages::SetStyle(BarStyle s) {
  switches_.SetStyle(s);
  chtBar->SetStyle(s);
  const auto actions = styles_->actions();
  const int i = static_cast<int>(s);
  // The actions were added in BarStyle order, so the style's number is its action's index; a
  // number past the end checks nothing.
  if (i < actions.size()) actions[i]->setChecked(true);
}

void SizeChartPages::SetThreeD(bool on) {
  // The switches are written only when the value actually changes.
  if (on != switches_.ThreeD()) switches_.SetThreeD(on);
  for (QCheckBox* box : {chkBar3D, chkPie3D}) {
    // Blocking stops toggled from calling SetThreeD again for the other box.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
  }
  chtBar->SetThreeD(on);
  chtPie->SetThreeD(on);
}

void SizeChartPages::PageShown(int index) {
  shownPage_ = index;
  if (index == 3 || index == 4) Flush();
  if (index == 4) {
    // Showing the page takes the stored rotation choice.
    const QSignalBlocker quiet(btnRotate);
    // Load rereads all the switches; the blocker keeps the toggled handler from writing the
    // rotation straight back.
    switches_.Load();
    btnRotate->setChecked(switches_.Rotate());
  }
  UpdateTimer();
}

void SizeChartPages::UpdateTimer() {
  // TimerRuns decides from the switches and whether page index 4 is shown; the interval is
  // refreshed each time.
  if (switches_.TimerRuns(shownPage_ == 4)) {
    tmrRotate->setInterval(switches_.IntervalMs());
    // start() on a running timer would restart its count, so it is only started when idle.
    if (!tmrRotate->isActive()) tmrRotate->start();
  } else {
    tmrRotate->stop();
  }
}

void SizeChartPages::ApplyBackgrounds() {
  chtBar->ApplyBackground(PlanBackground(ChartKind::Bar));
  chtPie->ApplyBackground(PlanBackground(ChartKind::Pie));
}

void SizeChartPages::EditBackground(ChartKind k) {
  if (k == ChartKind::Pie) {
    TfrmBackColor dlg(dialogParent_);
    // The background is planned again after the dialog closes, whatever its result.
    dlg.exec();
    chtPie->ApplyBackground(PlanBackground(ChartKind::Pie));
  } else {
    TfrmBackColorBar dlg(dialogParent_);
    dlg.exec();
    chtBar->ApplyBackground(PlanBackground(ChartKind::Bar));
  }
}

}  // namespace fv
