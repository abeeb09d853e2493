/*
 * Shows one result store as a page: a kinds grid with the store's groups, a detail grid with the
 * members of the selected kind, a name-search row and two status panels. KindsModel asks the store
 * for each group only when a cell is drawn. DetailModel holds a copied, sortable list of member
 * rows and is also used by the detail panel. Reload clears the page and fills it only if it is
 * visible. Otherwise showEvent fills it on first show, with filled_ recording that. filling_ makes
 * KindChanged ignore the selection changes a fill or clear causes. Selecting a kind loads its
 * members into the store's Detail list and rebuilds the detail grid.
 */
#include "ui/dup_result_page.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "browse/hierarchy.h"
#include "catalog/catalog.h"
#include "dupes/dup_sub_clipbord_dialog.h"
#include "dupes/result_view.h"
#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/qt_widgets.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "settings/settings.h"
#include "ui/command_actions.h"
#include "ui/report_view.h"

namespace fv {

using dupes::DetailColumn;
using dupes::StoreMode;

namespace {

// Converts UTF-8 literals into the CP932 text that the helpers here expect.
std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }

// Turns a column enum into the int kind stored in columns_.
constexpr int kCol(DetailColumn c) { return static_cast<int>(c); }

}  // namespace

// kDetailId and kDetailIcon are pseudo-kinds outside DetailColumn and get fixed captions. Any
// other kind is cast back to DetailColumn for its caption.
std::string DetailGridCaption(int kind) {
  if (kind == kDetailId) return "ID";
  if (kind == kDetailIcon) return "Icon";
  return dupes::DetailColumnCaption(static_cast<DetailColumn>(kind));
}

// ---------------------------------------------------------------- details

DetailModel::DetailModel(bool dup, QObject* parent) : QAbstractTableModel(parent) {
  // Section 0 is the ID and section 1 is the icon (duplicate) or the number (similar). Eight
  // detail columns follow in this fixed order, for example Name at 2 and Path at 6. Callers
  // therefore map kinds to sections with ColumnOf.
  columns_ = {kDetailId, dup ? kDetailIcon : kCol(DetailColumn::No)};
  for (DetailColumn c : {DetailColumn::Name, DetailColumn::Time, DetailColumn::Size, DetailColumn::Medium,
                         DetailColumn::Path, DetailColumn::Classification, DetailColumn::Location,
                         DetailColumn::LocationDetail})
    columns_.push_back(kCol(c));
}

// Returns -1 for a kind this model lacks, such as No in a duplicate model.
int DetailModel::ColumnOf(int kind) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == kind) return static_cast<int>(i);
  return -1;
}

void DetailModel::Clear() {
  beginResetModel();
  rows_.clear();
  ids_.clear();
  endResetModel();
}

// Rebuilds all rows inside one model reset. image_ is kept for the icon column, and the date
// picture is read once per fill rather than per row.
void DetailModel::Fill(const dupes::ResultStore& store, dupes::MemberListId list, int image) {
  beginResetModel();
  rows_.clear();
  ids_.clear();
  image_ = image;
  const std::string picture = ReadSettingString(SettingKey::REG_FormatUpdateDateTime);
  Catalog& cat = TheCatalog();
  const int n = store.LoadedMemberCount(list);
  rows_.reserve(static_cast<std::size_t>(n));
  dupes::StoreRow m;
  // The loop ends at the first member that cannot be read, so the model can hold fewer rows than
  // were loaded.
  for (int i = 0; i < n && store.MemberAt(list, i, m); ++i) {
    const int medium = MediumOf(m.id);
    static const MediumRecord kNone{};
    // A medium outside the slot range gets an empty default record instead of indexing the
    // catalog.
    const MediumRecord& rec = medium >= 0 && medium < kMediaSlots ? cat.Medium(medium) : kNone;
    // Numbers start at 1 in load order and keep their values after sorting.
    rows_.push_back(dupes::MakeDetailRow(m, i + 1, rec, picture));
    ids_.push_back(m.id);
  }
  // The active sort is applied again, so switching kinds keeps the chosen order.
  if (sort_.column) Order();
  endResetModel();
}

// Sorts rows_ and ids_ together and returns the permutation: order[k] is the old index of the row
// now at k.
std::vector<std::size_t> DetailModel::Order() {
  std::vector<std::size_t> order = dupes::DetailOrder(rows_, sort_);
  std::vector<dupes::DetailRow> rows;
  std::vector<EntryId> ids;
  rows.reserve(rows_.size());
  ids.reserve(ids_.size());
  for (std::size_t i : order) {
    rows.push_back(std::move(rows_[i]));
    ids.push_back(ids_[i]);
  }
  rows_.swap(rows);
  ids_.swap(ids);
  return order;
}

void DetailModel::SortBy(int section) {
  // Out-of-range sections and sections whose kind is negative cannot be sorted, and such clicks
  // are ignored.
  if (section < 0 || section >= columnCount() || columns_[static_cast<std::size_t>(section)] < 0) return;
  sort_.Click(static_cast<dupes::DetailColumn>(columns_[static_cast<std::size_t>(section)]));
  // The selected row stays selected where it goes.
  emit layoutAboutToBeChanged();
  const std::vector<std::size_t> order = Order();
  std::vector<int> where(order.size());
  // Inverts the permutation: for order {2,0,1}, where is {1,2,0}, so old row 0 now sits at row 1.
  for (std::size_t i = 0; i < order.size(); ++i) where[order[i]] = static_cast<int>(i);
  QModelIndexList from = persistentIndexList(), to;
  for (const QModelIndex& p : from) to.push_back(index(where[static_cast<std::size_t>(p.row())], p.column()));
  // Persistent indexes, such as the current index and the selection, move with their rows.
  changePersistentIndexList(from, to);
  emit layoutChanged();
}

void DetailModel::AttachHeader(QTreeView* grid) {
  QHeaderView* h = grid->header();
  h->setSectionsClickable(true);
  // No indicator is shown until the first sort.
  h->setSortIndicatorShown(false);
  connect(h, &QHeaderView::sectionClicked, this, [this, h](int section) {
    SortBy(section);
    // While sort_ has no column, the indicator stays hidden. Otherwise it shows sort_'s column and
    // direction.
    if (!sort_.column) return;
    h->setSortIndicatorShown(true);
    h->setSortIndicator(ColumnOf(static_cast<int>(*sort_.column)),
                        sort_.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
}

// Fills the path of each row on medium m that has no path yet. A single dataChanged then covers
// the span from the first to the last filled row.
void DetailModel::FillPaths(int m, Browser& browser) {
  int first = -1, last = -1;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (MediumOf(ids_[i]) != m || !rows_[i].path.empty()) continue;
    rows_[i].path = dupes::PathCell(browser.EntryPath(m, EntryOf(ids_[i])));
    if (first < 0) first = static_cast<int>(i);
    last = static_cast<int>(i);
  }
  const int col = ColumnOf(kCol(DetailColumn::Path));
  if (first >= 0) emit dataChanged(index(first, col), index(last, col));
}

QVariant DetailModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const dupes::DetailRow& r = rows_[static_cast<std::size_t>(index.row())];
  const int kind = columns_[static_cast<std::size_t>(index.column())];
  // The row of the current file is highlighted in the foreground and background roles below.
  const bool current = current_ >= 0 && ids_[static_cast<std::size_t>(index.row())] == current_;
  switch (role) {
    case Qt::DisplayRole:
      switch (kind) {
        // The ID goes out as the raw entry id, read from ids_ rather than from the row.
        case kDetailId: return ids_[static_cast<std::size_t>(index.row())];
        case kDetailIcon: return {};
        case kCol(DetailColumn::No): return r.no;
        case kCol(DetailColumn::Name): return QFromCp932(r.name);
        case kCol(DetailColumn::Time): return QFromCp932(r.time);
        // Sizes are stored as numbers and formatted when displayed.
        case kCol(DetailColumn::Size): return QFromCp932(FormatNumber(r.size));
        case kCol(DetailColumn::Medium): return QFromCp932(r.medium);
        case kCol(DetailColumn::Path): return QFromCp932(r.path);
        case kCol(DetailColumn::Classification): return QFromCp932(r.classification);
        case kCol(DetailColumn::Location): return QFromCp932(r.location);
        case kCol(DetailColumn::LocationDetail): return QFromCp932(r.location_detail);
      }
      return {};
    case Qt::DecorationRole:
      // Every row shares the one image_ set by Fill, drawn only when an icon provider is set.
      if (kind == kDetailIcon && icons) return icons(image_);
      return {};
    case Qt::TextAlignmentRole:
      if (kind == kCol(DetailColumn::Size) || kind == kCol(DetailColumn::No))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::ForegroundRole:
      if (current) {
        // The text color comes from a stored setting and is decoded by QColorFromStored on every
        // paint. The background is fixed yellow.
        const auto c = static_cast<std::uint32_t>(ReadSettingInteger(SettingKey::REG_DupFileColor));
        return QColorFromStored(c);
      }
      return {};
    case Qt::BackgroundRole:
      if (current) return QColor(255, 255, 0);
      return {};
  }
  return {};
}

QVariant DetailModel::headerData(int section, Qt::Orientation o, int role) const {
  // Headers exist only for horizontal display requests within the column range.
  if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return QFromCp932(DetailGridCaption(columns_[static_cast<std::size_t>(section)]));
}

// ---------------------------------------------------------------- kinds

// The kinds (words) grid: "ID", "No", "Icon", "名前", "重複数" / "ファイル数",
// a row of the store's group list asked for only when it is drawn.
class KindsModel : public QAbstractTableModel {
 public:
  KindsModel(dupes::ResultStore& store, ExtensionImages& images, QObject* parent)
      : QAbstractTableModel(parent), store_(store), images_(images), icons_(DefaultFileIcons(&images)) {}
  enum Col { Id, No, Icon, Name, Size, Count };
  // The row count is taken from the store at this moment and cells are read later on demand. The
  // high-speed setting is also read here, once per show.
  void Show(bool on) {
    beginResetModel();
    rows_ = on ? store_.LoadedGroupCount() : 0;
    high_speed_ = ReadSettingInteger(SettingKey::REG_DupListHighSpeedShow) == 1;
    endResetModel();
  }
  int rowCount(const QModelIndex& = {}) const override { return rows_; }
  int columnCount(const QModelIndex& = {}) const override { return Count; }
  std::string NameAt(int row) const {
    dupes::StoreRow r;
    return store_.GroupAt(row, r) ? r.name : std::string();
  }
  int ImageAt(int row) const {
    // In similar mode every kind uses the same fixed image.
    if (store_.Mode() != StoreMode::Duplicate) return 10;
    return dupes::KindImage(NameAt(row), high_speed_, &images_);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rows_) return {};
    if (role == Qt::DecorationRole && index.column() == Icon && store_.Mode() == StoreMode::Duplicate)
      return icons_(ImageAt(index.row()));
    if (role == Qt::TextAlignmentRole && (index.column() == No || index.column() == Size))
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    dupes::StoreRow r;
    // A group that cannot be read yields an empty cell rather than an error.
    if (!store_.GroupAt(index.row(), r)) return {};
    switch (index.column()) {
      case Id: return r.first;
      // No is the 1-based row position, not a stored value.
      case No: return index.row() + 1;
      case Name: return QFromCp932(r.name);
      case Size: return r.kind_size;
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kDup[] = {"ID", "No", "Icon", "名前", "重複数"};
    static const char* const kLike[] = {"ID", "No", "Icon", "名前", "ファイル数"};
    // Both arrays have one entry per column of Col, five in all, so any header section indexes
    // them directly.
    return QString::fromUtf8((store_.Mode() == StoreMode::Duplicate ? kDup : kLike)[section]);
  }

 private:
  dupes::ResultStore& store_;
  ExtensionImages& images_;
  FileIconProvider icons_;
  int rows_ = 0;
  bool high_speed_ = false;
};

// ---------------------------------------------------------------- page

DupResultPage::DupResultPage(dupes::ResultStore& store, Browser& browser, QWidget* parent)
    : QWidget(parent), store_(store), browser_(browser) {
  // Both the duplicate and the similar page come from this constructor. The store's mode picks
  // names, captions and column widths.
  const bool dup = store.Mode() == StoreMode::Duplicate;
  setObjectName(dup ? QStringLiteral("tabDupList") : QStringLiteral("tabLikeList"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 0);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new QLabel(QString::fromUtf8("名前の部分一致検索"), this));
  search_ = Named(new QLineEdit(this), dup ? "txtDupSearchStr" : "txtLikeSearchStr");
  searchRow->addWidget(search_, 1);
  auto* down = Named(new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this),
                     dup ? "cmdDupSearchDown" : "cmdLikeSearchDown");
  auto* up = Named(new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this),
                   dup ? "cmdDupSearchUp" : "cmdLikeSearchUp");
  down->setToolTip(QString::fromUtf8("下方向へ検索"));
  up->setToolTip(QString::fromUtf8("上方向へ検索"));
  down->setAutoDefault(false);
  up->setAutoDefault(false);
  searchRow->addWidget(down);
  searchRow->addWidget(up);
  searchRow->addStretch(1);
  lay->addLayout(searchRow);
  connect(down, &QPushButton::clicked, this, [this] { SearchName(true); });
  connect(up, &QPushButton::clicked, this, [this] { SearchName(false); });
  // Enter in the search box searches downward, like the down button.
  connect(search_, &QLineEdit::returnPressed, this, [this] { SearchName(true); });

  auto* split = new QSplitter(Qt::Horizontal, this);
  // Neither grid can be collapsed away by dragging the splitter.
  split->setChildrenCollapsible(false);
  lay->addWidget(split, 1);

  kindsModel_ = new KindsModel(store_, images_, this);
  kinds_ = Named(new QTreeView(split), dup ? "GridView1" : "GridView11");
  ShowAsReport(kinds_);
  kinds_->setSelectionMode(QAbstractItemView::SingleSelection);
  kinds_->setModel(kindsModel_);
  kinds_->header()->setStretchLastSection(false);
  LayKindsColumns();
  // Every row change, including those caused by resets, goes to KindChanged, which ignores them
  // while filling_ is set.
  connect(kinds_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { KindChanged(); });

  auto* box = new QGroupBox(QString::fromUtf8(dup ? "重複ファイルの詳細情報" : "似たようなファイルの詳細情報"), split);
  box->setObjectName(dup ? QStringLiteral("pnlDupSub") : QStringLiteral("pnlLikeSub"));
  auto* boxLay = new QHBoxLayout(box);
  detailModel_ = new DetailModel(dup, this);
  detailModel_->icons = DefaultFileIcons(&images_);
  detail_ = Named(new QTreeView(box), dup ? "GridView2" : "GridView12");
  ShowAsReport(detail_);
  detail_->setModel(detailModel_);
  detailModel_->AttachHeader(detail_);
  detail_->setColumnHidden(0, true);
  detail_->setColumnHidden(detailModel_->ColumnOf(kCol(DetailColumn::Path)), true);
  // Column 1 is the icon in duplicate mode and the number in similar mode, hence the two widths.
  detail_->setColumnWidth(1, dup ? 36 : 48);
  detail_->setColumnWidth(detailModel_->ColumnOf(kCol(DetailColumn::Name)), 200);
  detail_->setColumnWidth(detailModel_->ColumnOf(kCol(DetailColumn::Time)), 150);
  boxLay->addWidget(detail_, 1);
  connect(detail_, &QTreeView::doubleClicked, this, [this] { Jump(); });
  auto* buttons = new QVBoxLayout;
  auto* show = DialogButton(Sj("表示"), dup ? "cmdDupSubShow" : "cmdLikeSubShow", box);
  auto* path = DialogButton(Sj("全パス名表示"), dup ? "cmdDupSubPath" : "cmdLikeSubPath", box);
  auto* copy = DialogButton(Sj("コピー"), dup ? "cmdDupSubClipbord" : "cmdLikeSubClipbord", box);
  path->setToolTip(QString::fromUtf8("全ての詳細情報パス名を表示"));
  copy->setToolTip(QString::fromUtf8("詳細情報をクリップボードへ出力"));
  for (QPushButton* b : {show, path, copy}) buttons->addWidget(b);
  buttons->addStretch(1);
  boxLay->addLayout(buttons);
  connect(show, &QPushButton::clicked, this, [this] { Jump(); });
  connect(path, &QPushButton::clicked, this, [this] { ShowAllPaths(); });
  connect(copy, &QPushButton::clicked, this, [this] { Copy(); });
  split->setStretchFactor(1, 1);
  split->setSizes({360, 640});

  auto* bar = new QWidget(this);
  bar->setObjectName(dup ? QStringLiteral("StatusBar3") : QStringLiteral("StatusBar4"));
  auto* barLay = new QHBoxLayout(bar);
  barLay->setContentsMargins(2, 1, 2, 1);
  for (int i = 0; i < 2; ++i) {
    status_[i] = new QLabel(bar);
    // Panel names are built from the bar's name, for example "StatusBar3Panel0".
    status_[i]->setObjectName(bar->objectName() + QStringLiteral("Panel%1").arg(i));
    status_[i]->setFrameShape(QFrame::StyledPanel);
    status_[i]->setFrameShadow(QFrame::Sunken);
    barLay->addWidget(status_[i], i == 0 ? 0 : 1);
  }
  status_[0]->setMinimumWidth(300);
  lay->addWidget(bar);
}

DupResultPage::~DupResultPage() = default;

void DupResultPage::LayKindsColumns() {
  // A model reset gives the header its sections afresh.
  kinds_->setColumnHidden(KindsModel::Id, true);
  // Icons are shown for kinds only in duplicate mode.
  kinds_->setColumnHidden(KindsModel::Icon, store_.Mode() != StoreMode::Duplicate);
  kinds_->setColumnWidth(KindsModel::No, 60);
  kinds_->setColumnWidth(KindsModel::Icon, 36);
  kinds_->setColumnWidth(KindsModel::Name, 180);
  kinds_->setColumnWidth(KindsModel::Size, 70);
}

void DupResultPage::SetStatus(int panel, const std::string& cp932) { status_[panel]->setText(QFromCp932(cp932)); }

QString DupResultPage::StatusText(int panel) const { return status_[panel]->text(); }

void DupResultPage::Clear() {
  // filling_ mutes KindChanged during the reset. Resetting filled_ makes the next show fill the
  // page again.
  filling_ = true;
  kindsModel_->Show(false);
  LayKindsColumns();
  detailModel_->Clear();
  filling_ = false;
  filled_ = false;
  SetStatus(0, {});
  SetStatus(1, {});
}

void DupResultPage::Reload() {
  Clear();
  // The number column is always shown for duplicates; for similar results it follows the store's
  // format.
  const bool no = store_.Mode() == StoreMode::Duplicate || dupes::ShowsMemberNumber(store_.Format());
  detail_->setColumnHidden(1, !no);
  // A hidden page defers its fill to showEvent, so off-screen pages do no work.
  if (isVisible()) Fill();
  emit groupsChanged();
}

void DupResultPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The page fills on first show after a reload, and only once.
  if (!filled_) Fill();
}

void DupResultPage::Fill() {
  // Selection events raised while the rows go in are not the user's.
  filling_ = true;
  filled_ = true;
  const int groups = store_.GroupCount();
  const int members = store_.MemberCount();
  if (groups > 0 && members > 0) {
    SetStatus(0, dupes::KindsFillingText(store_.Mode(), groups));
    // Events are processed so the filling message paints before the model reset. User input is
    // excluded so that nothing acts on the half-filled page.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // Show counts the groups loaded so far. groups and members above are the store's totals used in
  // the summary.
  kindsModel_->Show(true);
  LayKindsColumns();
  SetStatus(0, dupes::KindsSummaryText(store_.Mode(), groups, members));
  filling_ = false;
}

int DupResultPage::SelectedKind() const {
  const QModelIndex i = kinds_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void DupResultPage::SelectKind(int row) {
  if (row < 0 || row >= kindsModel_->rowCount()) return;
  const QModelIndex i = kindsModel_->index(row, KindsModel::Name);
  kinds_->setCurrentIndex(i);
  kinds_->scrollTo(i);
  // KindChanged is also called directly, so the details refresh even when the row was already
  // current and no row-change signal fired.
  if (kinds_->currentIndex() == i) KindChanged();
}

void DupResultPage::KindChanged() {
  if (filling_) return;
  const int row = SelectedKind();
  dupes::StoreRow g;
  // With no selection or an unreadable group, the detail grid and its count are cleared.
  if (row < 0 || !store_.GroupAt(row, g)) {
    detailModel_->Clear();
    SetStatus(1, {});
    return;
  }
  // A kind whose members cannot all be read shows those read.
  store_.LoadMembers(dupes::MemberListId::Detail, g.first, g.kind_size);
  // The kind's image becomes the icon shown on every member row.
  detailModel_->Fill(store_, dupes::MemberListId::Detail, kindsModel_->ImageAt(row));
  SetStatus(1, dupes::DetailCountText(detailModel_->rowCount()));
}

void DupResultPage::SearchName(bool down) {
  // FindName searches the kind names from the selected row in the chosen direction. Names are read
  // through NameAt, so only the rows visited are fetched.
  const dupes::NameSearch found =
      dupes::FindName(Cp932FromQ(search_->text()), kindsModel_->rowCount(), SelectedKind(), down,
                      [this](int row) { return kindsModel_->NameAt(row); });
  if (found.outcome == dupes::NameSearch::EmptyText) {
    Platform().messages->Show(dupes::EmptySearchMessage(), "", MsgIcon::Warning, MsgButtons::Ok);
    return;
  }
  if (found.outcome == dupes::NameSearch::NotFound) {
    Platform().messages->Show(dupes::NotFoundMessage(), "", MsgIcon::Information, MsgButtons::Ok);
    return;
  }
  // The found row is selected through SelectKind, so the details follow it.
  SelectKind(found.row);
  kinds_->setFocus();
}

void DupResultPage::ShowAllPaths() {
  detail_->setColumnHidden(detailModel_->ColumnOf(kCol(DetailColumn::Path)), false);
  const auto& rows = detailModel_->Rows();
  for (int i = 0; i < detailModel_->rowCount(); ++i) {
    if (!rows[static_cast<std::size_t>(i)].path.empty()) continue;
    detail_->setCurrentIndex(detailModel_->index(i, 2));
    // Moving the current row and processing events lets the user watch which row is being
    // resolved.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // This fills every row on the same medium, so later rows on that medium already have paths and
    // are skipped.
    detailModel_->FillPaths(MediumOf(detailModel_->IdAt(i)), browser_);
  }
}

void DupResultPage::Jump() {
  const QModelIndex i = detail_->currentIndex();
  if (!i.isValid()) return;
  const dupes::DetailRow& r = detailModel_->Rows()[static_cast<std::size_t>(i.row())];
  const EntryId id = detailModel_->IdAt(i.row());
  // The path column is revealed and the medium's paths are filled before the jump, so the grid
  // shows where the file lives.
  detail_->setColumnHidden(detailModel_->ColumnOf(kCol(DetailColumn::Path)), false);
  detailModel_->FillPaths(MediumOf(id), browser_);
  emit jumpRequested(id, r.name, r.classification);
}

void DupResultPage::Copy() {
  const bool dup = store_.Mode() == StoreMode::Duplicate;
  const bool path = !detail_->isColumnHidden(detailModel_->ColumnOf(kCol(DetailColumn::Path)));
  // The number flag applies only to similar results; in duplicate mode column 1 is the icon.
  const bool no = !dup && !detail_->isColumnHidden(1);
  TfrmDupSubClipbord::Instance(window()).Execute(dup ? dupes::DetailGrid::GridView2 : dupes::DetailGrid::GridView12,
                                                 detailModel_->Rows(), path, no);
}

}  // namespace fv
