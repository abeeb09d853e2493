/*
 * Shows the file list in two stacked views over one FileListModel: a flat tree view for the
 * details, and a list view for large icons, small icons and the list. Both views share the details
 * view's selection model, so switching modes keeps the selection and current row, which are always
 * read from that model. Typing in either view goes to TypeText, a type-ahead search over the
 * model's rows. The size-bar delegate, grid lines and width saving apply only when OwnLayout()
 * holds; a view built over another column list only applies that list's widths.
 */
#include "ui/file_list_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/qt_convert.h"
#include "ui/keyboard_menu.h"
#include "ui/list_item_dialog.h"
#include "ui/list_cell_delegate.h"
#include "ui/size_bar_delegate.h"

namespace fv {

using TypedText = std::function<void(const QString&)>;

// Details: the tree view, flat, with grid lines drawn after each row.
class FileDetailsView : public QTreeView {
 public:
  // keyboardSearch is overridden so Qt's own search on column 0 gives way to the shared
  // type-ahead.
  FileDetailsView(TypedText typed, QWidget* parent) : QTreeView(parent), typed_(std::move(typed)) {}
  void SetGridLines(bool on) {
    grid_ = on;
    viewport()->update();
  }
  void keyboardSearch(const QString& search) override { typed_(search); }

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeView::drawRow(painter, option, index);
    if (!grid_) return;
    const QHeaderView* h = header();
    // The viewport x of the last section's final pixel, where the horizontal row line ends.
    const int right = h->sectionViewportPosition(h->count() - 1) + h->sectionSize(h->count() - 1) - 1;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    for (int s = 0; s < h->count(); ++s) {
      // Each vertical line sits on the last pixel of its section; sectionViewportPosition includes
      // horizontal scrolling, so the lines follow the header's borders.
      const int x = h->sectionViewportPosition(s) + h->sectionSize(s) - 1;
      painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
    }
    // The bottom line runs from the first section's left edge to the last section's right edge,
    // not across the whole viewport.
    painter->drawLine(h->sectionViewportPosition(0), option.rect.bottom(), right, option.rect.bottom());
    painter->restore();
  }

 private:
  TypedText typed_;
  bool grid_ = false;
};

// Large icons, small icons and the list: column 0 of the same rows.
class FileIconsView : public QListView {
 public:
  FileIconsView(TypedText typed, QWidget* parent) : QListView(parent), typed_(std::move(typed)) {}
  void keyboardSearch(const QString& search) override { typed_(search); }

 private:
  TypedText typed_;
};

namespace {

// Shows model m (none: nothing) in v with the selection model `shared`,
// dropping the selection models the view made for itself.
void ShowModel(QAbstractItemView* v, QAbstractItemModel* m, QItemSelectionModel* shared) {
  // setModel replaces the view's selection model. Both the previous one and the one just made are
  // deleted unless one is the shared model or is still installed.
  QItemSelectionModel* before = v->selectionModel();
  v->setModel(m);
  QItemSelectionModel* made = v->selectionModel();
  // The shared selection model is installed only when there is a model; it belongs to model_, so m
  // must be model_.
  if (m) v->setSelectionModel(shared);
  for (QItemSelectionModel* s : {before, made})
    if (s && s != shared && s != v->selectionModel()) delete s;
}

void ConfigureIcons(QListView* v, ViewMode mode) {
  const bool large = mode == ViewMode::LargeIcons;
  // Only LargeIcons uses IconMode. Small icons and the list both use ListMode and differ in flow:
  // the list fills columns top to bottom, small icons fill rows left to right.
  v->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  v->setFlow(mode == ViewMode::List ? QListView::TopToBottom : QListView::LeftToRight);
  // Wrapping with Adjust re-lays the items whenever the view is resized.
  v->setWrapping(true);
  v->setMovement(QListView::Static);
  v->setResizeMode(QListView::Adjust);
  v->setWordWrap(large);
  const QFontMetrics fm(v->font());
  if (large) {
    v->setIconSize(QSize(32, 32));
    // The cell is 14 average characters wide and tall enough for a 32-pixel icon, two text lines
    // and 8 pixels of spacing; 7-pixel characters and 15-pixel lines give 98 by 70.
    v->setGridSize(QSize(fm.averageCharWidth() * 14, 32 + fm.height() * 2 + 8));
  } else {
    v->setIconSize(QSize(16, 16));
    // The cell holds the icon, an 8-pixel gap and 24 characters, and is at least 18 high; 7-pixel
    // characters and 15-pixel lines give 192 by 19.
    v->setGridSize(QSize(16 + 8 + fm.averageCharWidth() * 24, std::max(18, fm.height() + 4)));
  }
}

}  // namespace

FileListView::FileListView(QWidget* parent) : QWidget(parent) {
  // Build reads the layout and display settings, so both are loaded first.
  layout_.Load();
  display_.Load();
  Build(QStringLiteral("ListView1"));
}

// Over another list's columns only the display settings are loaded; columns_ points at the
// caller's columns, which must outlive the view.
FileListView::FileListView(const ListColumns* columns, const QString& name, QWidget* parent)
    : QWidget(parent), columns_(columns) {
  display_.Load();
  Build(name);
}

void FileListView::Build(const QString& name) {
  // The clock supplies keystroke times to the type-ahead.
  clock_.start();
  model_ = new FileListModel(columns_, &display_, this);
  const TypedText typed = [this](const QString& s) { TypeText(s); };
  details_ = new FileDetailsView(typed, this);
  details_->setObjectName(name);
  icons_ = new FileIconsView(typed, this);
  icons_->setObjectName(name + QStringLiteral("Icons"));
  stack_ = new QStackedWidget(this);
  stack_->addWidget(details_);
  stack_->addWidget(icons_);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(stack_);

  details_->setRootIsDecorated(false);
  details_->setItemsExpandable(false);
  details_->setExpandsOnDoubleClick(false);
  details_->setUniformRowHeights(true);
  details_->setAllColumnsShowFocus(true);
  details_->setSortingEnabled(false);
  details_->setIconSize(QSize(16, 16));
  QHeaderView* header = details_->header();
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // For both views: extended selection of whole rows, activation reported as a row index, and
  // context menus reported at global positions.
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    EnableKeyboardMenu(v);
    connect(v, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });
    connect(v, &QWidget::customContextMenuRequested, this,
            [this, v](const QPoint& pos) { emit contextMenuRequested(v->viewport()->mapToGlobal(pos)); });
  }
  icons_->setUniformItemSizes(true);
  // Batched layout places 1000 items per step instead of all at once.
  icons_->setLayoutMode(QListView::Batched);
  icons_->setBatchSize(1000);

  // Only the details view gets the model here; the icons view receives it, with the shared
  // selection model, on its first switch to an icon mode.
  details_->setModel(model_);
  // This is the selection model both views share, so a change in either view emits
  // selectionChanged.
  connect(details_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { emit selectionChanged(); });
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
    // Shift is read from the keyboard state at click time, and the column's data kind is sent
    // rather than its position.
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    emit headerClicked(columns_->KindAt(section), shift);
  });
  // ApplyLayout places the size-bar delegate on the size column.
  bars_ = new SizeBarDelegate(model_, this);
  details_->setItemDelegate(new ListCellDelegate(this));
  details_->SetGridLines(OwnLayout() && display_.GridLines());
  ApplyLayout();
  // Focusing this widget focuses the shown view.
  setFocusProxy(details_);
}

void FileListView::SetRows(const RowList* rows, const SortState* sort) { model_->SetRows(rows, sort); }
void FileListView::BeginFill() { model_->BeginFill(); }
void FileListView::Reset(bool catalog_level) {
  // New or reordered rows drop whatever the type-ahead had typed so far.
  type_ahead_.Clear();
  model_->Reset(catalog_level);
}
void FileListView::RowsChanged(int first, int last) { model_->RowsChanged(first, last); }
void FileListView::SetIconProvider(FileIconProvider icons) { model_->SetIconProvider(std::move(icons)); }

QTreeView* FileListView::DetailsView() const { return details_; }
QListView* FileListView::IconsView() const { return icons_; }
QAbstractItemView* FileListView::CurrentView() const {
  return mode_ == ViewMode::Details ? static_cast<QAbstractItemView*>(details_) : icons_;
}

std::vector<int> FileListView::SelectedRows() const {
  std::vector<int> rows;
  // Selection ranges may overlap or come unordered; sort and unique give each row once, in
  // ascending order.
  for (const QItemSelectionRange& r : details_->selectionModel()->selection())
    for (int i = r.top(); i <= r.bottom(); ++i) rows.push_back(i);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int FileListView::SingleSelectedRow() const {
  int row = -1;
  for (const QItemSelectionRange& r : details_->selectionModel()->selection()) {
    // -1 unless every range covers the same single row; an empty selection also leaves -1.
    if (r.top() != r.bottom() || (row >= 0 && row != r.top())) return -1;
    row = r.top();
  }
  return row;
}

int FileListView::CurrentRow() const {
  const QModelIndex i = details_->selectionModel()->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void FileListView::SelectRow(int row) {
  const QModelIndex i = model_->index(row, 0);
  if (!i.isValid()) return;
  // The row becomes the only selection and the current row, and is scrolled into whichever view is
  // shown.
  details_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  CurrentView()->scrollTo(i);
}

void FileListView::SetViewMode(ViewMode mode) {
  if (mode == mode_) return;
  const bool was_details = mode_ == ViewMode::Details;
  mode_ = mode;
  if (mode == ViewMode::Details) {
    // The hidden list view lays out nothing while the details are shown.
    ShowModel(icons_, nullptr, details_->selectionModel());
  } else {
    ConfigureIcons(icons_, mode);
    // The icons view needs the model again only when coming from the details; switching between
    // icon modes just reconfigures it.
    if (was_details) ShowModel(icons_, model_, details_->selectionModel());
  }
  QAbstractItemView* v = CurrentView();
  // Focus moves to the new view only if the old one had it.
  const bool had_focus = stack_->currentWidget()->hasFocus();
  stack_->setCurrentWidget(v);
  setFocusProxy(v);
  if (had_focus) v->setFocus();
  const QModelIndex current = details_->selectionModel()->currentIndex();
  if (current.isValid()) v->scrollTo(current);
}

void FileListView::ApplyLayout() {
  QHeaderView* h = details_->header();
  // Widths are set by display position from whichever columns are shown.
  for (int p = 0; p < columns_->Count(); ++p) h->resizeSection(p, columns_->WidthAt(p));
  if (!OwnLayout()) {
    model_->ColumnsChanged();
    return;
  }
  // The delegate follows the size column: it is removed from the old position before being set at
  // the new one.
  if (bar_column_ >= 0) details_->setItemDelegateForColumn(bar_column_, nullptr);
  bar_column_ = layout_.PositionOf(kFileColSize);
  details_->setItemDelegateForColumn(bar_column_, bars_);
  model_->ColumnsChanged();
}

void FileListView::TakeCurrentWidths() {
  if (!OwnLayout()) return;
  const QHeaderView* h = details_->header();
  // The header widths of all kListColumnCount positions go into the own layout, which saving and
  // the column dialog then use.
  for (int p = 0; p < kListColumnCount; ++p) layout_.SetWidthAt(p, h->sectionSize(p));
}

bool FileListView::SaveLayout(std::string* err) {
  TakeCurrentWidths();
  return layout_.Save(err);
}

void FileListView::Redraw() { model_->ColumnsChanged(); }

void FileListView::ToggleGridLines() {
  display_.ToggleGridLines();
  details_->SetGridLines(display_.GridLines());
}

void FileListView::ToggleSizeBars() {
  display_.ToggleSizeBars();
  Redraw();
}

bool FileListView::ChooseBarColor() {
  if (!display_.ChooseBarColor()) return false;
  Redraw();
  return true;
}

bool FileListView::ChooseDupColor() {
  if (!display_.ChooseDupColor()) return false;
  Redraw();
  return true;
}

bool FileListView::ShowColumnOrderDialog() {
  // Widths are taken first, so the dialog and the re-applied layout keep widths dragged since the
  // last save.
  TakeCurrentWidths();
  ColumnOrderModel order;
  order.Take(layout_, model_->CatalogLevel());
  TfrmListItem dlg(order, this);
  // A rejected dialog, or an Apply that returns false, leaves the shown layout unchanged.
  if (dlg.exec() != QDialog::Accepted || !order.Apply(layout_)) return false;
  ApplyLayout();
  return true;
}

void FileListView::TypeText(const QString& typed) {
  const RowList* rows = model_->Rows();
  // Empty text, or a list in the middle of a fill, resets the type-ahead.
  if (typed.isEmpty() || !rows) {
    type_ahead_.Clear();
    return;
  }
  // The interval is read on each keystroke, so a changed system setting takes effect at once.
  type_ahead_.SetInterval(QApplication::keyboardInputInterval());
  // The text is converted to cp932 to match the rows' texts, and the current row and elapsed
  // milliseconds let the search go on or restart; a negative result leaves the selection as it is.
  const int row = type_ahead_.Type(*rows, CurrentRow(), Cp932FromQ(typed), clock_.elapsed());
  if (row >= 0) SelectRow(row);
}

}  // namespace fv
