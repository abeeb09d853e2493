/*
 * Shows the histogram's counts in a table view and lets two radio groups change its periods.
 * HistogramModel maps grid positions to the histogram's cells shifted by one, leaving its row 0
 * and column 0 to the view's headers. HistogramCellDelegate paints each cell in the histogram's
 * colour. HistogramPage defers counting: Build records the node and sets a pending flag, and Flush
 * counts when the page is shown, when Counts or Grid is asked for, or at once if the page is
 * visible. After a successful count, Refill resets the model and widens the headers and columns to
 * fit the texts.
 */
#include "ui/histogram_page.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "platform/qt_convert.h"

namespace fv {

namespace {

// Unpacks 0xRRGGBB and ignores the top byte. For example, 0x00FF8000 gives red 255, green 128 and
// blue 0.
QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

// Data cells at (row q, column k - 1) of the grid; the header row and the
// label column are the view's headers.
class HistogramModel : public QAbstractTableModel {
 public:
  explicit HistogramModel(const Histogram& h, QObject* parent) : QAbstractTableModel(parent), h_(h) {}
  // The model caches nothing, so a reset alone makes the view read every count and header again
  // from the rebuilt histogram.
  void Refresh() {
    beginResetModel();
    endResetModel();
  }
  // Histogram row 0 is the header row, so a RowCount of 5 gives 4 model rows, and model row q
  // reads histogram row q + 1.
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : h_.RowCount() - 1; }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : h_.ColumnCount() - 1; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    // CellText takes the column first, then the row, each one past the model index.
    if (role == Qt::DisplayRole) return QFromCp932(h_.CellText(i.column() + 1, i.row() + 1));
    return {};
  }
  // Horizontal section s shows the header text of histogram column s + 1. Vertical sections show
  // row labels, coloured by CellColour at column 0 as if unselected.
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal) {
      if (role == Qt::DisplayRole) return QFromCp932(h_.HeaderText(s + 1));
      return {};
    }
    if (role == Qt::DisplayRole) return QFromCp932(h_.RowLabel(s + 1));
    if (role == Qt::ForegroundRole) return Rgb(h_.CellColour(0, s + 1, false));
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignTop);
    return {};
  }
  const Histogram& Counts() const { return h_; }

 private:
  const Histogram& h_;
};

namespace {

// A data cell: its text 2 pixels right of and below the corner, in the
// histogram's colour (silver in a selected row).
class HistogramCellDelegate : public QStyledItemDelegate {
 public:
  HistogramCellDelegate(const Histogram& h, QObject* parent) : QStyledItemDelegate(parent), h_(h) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& i) const override {
    // The cell is painted by hand so the pen comes from CellColour, which is told whether the row
    // is selected, rather than from the palette.
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    // Clipping keeps long text inside its own cell.
    p->setClipRect(option.rect);
    p->setPen(Rgb(h_.CellColour(i.column() + 1, i.row() + 1, selected)));
    p->setFont(option.font);
    p->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                i.data().toString());
    p->restore();
  }

 private:
  const Histogram& h_;
};

}  // namespace

HistogramPage::HistogramPage(Catalog& catalog, QWidget* parent) : QWidget(parent), catalog_(catalog) {
  setObjectName(QStringLiteral("tabHistogram"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 2);
  auto* choices = new QVBoxLayout;
  choices->setSpacing(2);
  // Builds one group box of radio buttons. Each button's id is its value, so idClicked delivers
  // the period directly. Its object name is the group name followed by the value, for example
  // rdoHours8.
  auto group = [this, choices](const char* title, const char* name, std::initializer_list<int> values,
                               const char* unit, int initial) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    auto* g = new QButtonGroup(box);
    for (int v : values) {
      // The twelve-month choice gets a caption of its own instead of the number followed by the
      // unit.
      const QString text = QString::fromUtf8(unit) == QStringLiteral("ヶ月") && v == 12
                               ? QStringLiteral("1年")
                               : QString::number(v) + QString::fromUtf8(unit);
      auto* r = new QRadioButton(text, box);
      r->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(v));
      r->setChecked(v == initial);
      g->addButton(r, v);
      row->addWidget(r);
    }
    row->addStretch(1);
    choices->addWidget(box);
    return g;
  };
  // The checked buttons start from the histogram's current periods.
  months_ = group("日付の間隔", "rdoMonths", {1, 2, 3, 4, 6, 12}, "ヶ月", histogram_.MonthsPerRow());
  hours_ = group("時間の間隔", "rdoHours", {1, 2, 3, 4, 6, 8, 12, 24}, "時間", histogram_.HoursPerColumn());
  lay->addLayout(choices);

  model_ = new HistogramModel(histogram_, this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("grdHistogram"));
  grid_->setModel(model_);
  // The delegate is owned by the grid and reads the same histogram as the model.
  grid_->setItemDelegate(new HistogramCellDelegate(histogram_, grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whole rows are selected, so Tab leaves the grid; the arrows move in it.
  grid_->setTabKeyNavigation(false);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(Histogram::kRowHeight);
  grid_->verticalHeader()->setMinimumSectionSize(Histogram::kRowHeight);
  grid_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid_->horizontalHeader()->setMinimumSectionSize(20);
  lay->addWidget(grid_, 1);

  connect(months_, &QButtonGroup::idClicked, this, [this](int d) { SetMonthsPerRow(d); });
  connect(hours_, &QButtonGroup::idClicked, this, [this](int h) { SetHoursPerColumn(h); });
  // Sizes the grid once before any Build has counted.
  Refill();
}

// Only records the request, so a second Build before the flush replaces the node and just the last
// one is counted.
void HistogramPage::Build(EntryId node) {
  pending_ = true;
  pending_node_ = node;
  if (isVisible()) Flush();
}

void HistogramPage::Flush() {
  if (!pending_) return;
  // The flag is cleared even when the count fails, so a failed count is not retried until the next
  // Build.
  pending_ = false;
  if (histogram_.Build(catalog_, pending_node_)) Refill();
}

void HistogramPage::showEvent(QShowEvent* e) {
  // Flushes before the base handler, so the counts are current before the page is painted.
  Flush();
  QWidget::showEvent(e);
}

void HistogramPage::SetMonthsPerRow(int d) {
  // Checks the button itself, so a call from code also moves the radio group. A changed period
  // recounts the node still waiting, or else the last node counted.
  if (QAbstractButton* b = months_->button(d)) b->setChecked(true);
  if (histogram_.SetMonthsPerRow(d)) Build(pending_ ? pending_node_ : histogram_.LastNode());
}

void HistogramPage::SetHoursPerColumn(int h) {
  if (QAbstractButton* b = hours_->button(h)) b->setChecked(true);
  if (histogram_.SetHoursPerColumn(h)) Build(pending_ ? pending_node_ : histogram_.LastNode());
}

void HistogramPage::Refill() {
  model_->Refresh();
  // The widths of the grid's design, widened where this font's texts
  // need more room.
  const QFontMetrics fm(grid_->horizontalHeader()->font());
  // Sample texts measured for the label column; the range form is used when a row spans more than
  // one month.
  const QString widest_label = histogram_.MonthsPerRow() > 1 ? QStringLiteral("2000/10～12") : QStringLiteral("2000/12");
  // The last column's header text is the one measured for the data column width.
  const QString widest_header = QFromCp932(histogram_.HeaderText(histogram_.ColumnCount() - 1));
  const int pad = 12;
  // Takes the design width or the measured text plus 12 pixels, whichever is larger. For example,
  // a 70-pixel text against a design width of 60 gives 82.
  const int label = std::max(histogram_.LabelColumnWidth(), fm.horizontalAdvance(widest_label) + pad);
  const int column = std::max(histogram_.DataColumnWidth(), fm.horizontalAdvance(widest_header) + pad);
  grid_->verticalHeader()->setFixedWidth(label);
  grid_->horizontalHeader()->setDefaultSectionSize(column);
  // Every current column is set as well as the default section size.
  for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnWidth(c, column);
}

}  // namespace fv
