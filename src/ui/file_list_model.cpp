/*
 * Supplies the file list's table model and the icons it draws. DefaultFileIcons turns an image
 * index into a theme icon with a style fallback, or, for extension images, into the icon that
 * ExtensionImages names. FileListModel asks its provider once per index and caches the result,
 * keeping a second cache for the marked variant that WithMark paints. The model only points at the
 * rows and the sort state. BeginFill hides every row until Reset, which measures the size bars and
 * ends the model reset that BeginFill or Reset itself began; data and headerData read text,
 * alignment and sort marks through the column layout by display position.
 */
#include "ui/file_list_model.h"

#include <QApplication>
#include <QBrush>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <algorithm>

#include "platform/qt_convert.h"

namespace fv {

namespace {

// A theme icon name, and the style's standard pixmap used when the theme has no icon of that name
// or the name is empty.
struct ThemeIcon {
  const char* name;
  QStyle::StandardPixmap fallback;
};

// Images 0..17 (see FileIconProvider).
constexpr ThemeIcon kFixedIcons[kFirstExtensionImage] = {
    {"text-x-generic", QStyle::SP_FileIcon},             // 0 catalog
    {"media-floppy", QStyle::SP_DriveFDIcon},            // 1
    {"drive-harddisk", QStyle::SP_DriveHDIcon},          // 2
    {"drive-removable-media", QStyle::SP_DriveHDIcon},   // 3
    {"media-optical", QStyle::SP_DriveCDIcon},           // 4
    {"network-server", QStyle::SP_DriveNetIcon},         // 5
    {"drive-harddisk", QStyle::SP_DriveHDIcon},          // 6 RAM disk
    {"drive-harddisk", QStyle::SP_DriveHDIcon},          // 7
    {"folder", QStyle::SP_DirClosedIcon},                // 8
    {"folder-open", QStyle::SP_DirOpenIcon},             // 9
    {"text-x-generic", QStyle::SP_FileIcon},             // 10
    {"text-x-generic", QStyle::SP_FileIcon},             // 11
    {"application-x-executable", QStyle::SP_FileIcon},   // 12
    {"system-software-install", QStyle::SP_FileIcon},    // 13
    {"", QStyle::SP_ArrowUp},                            // 14
    {"", QStyle::SP_ArrowDown},                          // 15
    {"", QStyle::SP_ArrowUp},                            // 16 second key
    {"", QStyle::SP_ArrowDown},                          // 17
};

// An icon of 16 and 32 pixels, each painted by paint(painter, size).
template <typename Paint>
QIcon Painted(Paint paint) {
  // Both sizes go into one icon, so QIcon picks the closer pixmap for the 16-pixel details and
  // small icons or the 32-pixel large icons.
  QIcon out;
  for (int s : {16, 32}) {
    QPixmap pm(s, s);
    // A new QPixmap holds undefined contents, so it is cleared first; otherwise the area around
    // the painted shape would show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, s);
    // The painter must finish before the pixmap is added to the icon.
    p.end();
    out.addPixmap(pm);
  }
  return out;
}

// The icon painted at `scale` of its size, centred.
QIcon Scaled(const QIcon& icon, double scale) {
  return Painted([&](QPainter& p, int s) {
    // Example: a scale of 0.6 gives an inner square of 19 at (6,6) on 32 pixels and 9 at (3,3) on
    // 16; the max keeps at least one pixel.
    const int inner = std::max(1, static_cast<int>(s * scale));
    icon.paint(&p, QRect((s - inner) / 2, (s - inner) / 2, inner, inner));
  });
}

// The icon with the mark over its lower left corner.
QIcon WithMark(const QIcon& icon) {
  const QIcon mark = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  return Painted([&](QPainter& p, int s) {
    icon.paint(&p, QRect(0, 0, s, s));
    // The mark covers 5/8 of the side, 10 pixels at 16 and 20 at 32, anchored to the bottom-left
    // corner.
    const int m = s * 5 / 8;
    mark.paint(&p, QRect(0, s - m, m, m));
  });
}

}  // namespace

FileIconProvider DefaultFileIcons(const ExtensionImages* images) {
  // images is captured by pointer, so it must outlive the returned provider.
  return [images](int image) -> QIcon {
    QStyle* style = QApplication::style();
    // Extension images: an empty name (no ExtensionImages, or no name for that index) gives the
    // plain file icon; a name is looked up in the theme with the file icon as fallback.
    if (image >= kFirstExtensionImage) {
      const std::string name = images ? images->IconNameAt(image) : std::string();
      const QIcon file = style->standardIcon(QStyle::SP_FileIcon);
      return name.empty() ? file : QIcon::fromTheme(QString::fromStdString(name), file);
    }
    // A negative index yields an empty icon.
    if (image < 0) return {};
    const ThemeIcon& t = kFixedIcons[image];
    const QIcon fallback = style->standardIcon(t.fallback);
    // The second-key arrows reuse the style's arrow pixmaps shrunk to 60%, so they read as smaller
    // than the first key's arrows (14, 15).
    if (image == kImageSort2Ascending || image == kImageSort2Descending) return Scaled(fallback, 0.6);
    // Entries with an empty name (the arrows) skip the theme lookup.
    return *t.name ? QIcon::fromTheme(QString::fromLatin1(t.name), fallback) : fallback;
  };
}

FileListModel::FileListModel(const ListColumns* layout, const FileListDisplay* display, QObject* parent)
    : QAbstractTableModel(parent), layout_(layout), display_(display), icons_(DefaultFileIcons()) {}

void FileListModel::SetRows(const RowList* rows, const SortState* sort) {
  beginResetModel();
  rows_ = rows;
  sort_ = sort;
  // Clearing filling_ makes the new rows visible at once.
  filling_ = false;
  MeasureBars();
  endResetModel();
}

void FileListModel::MeasureBars() {
  // Never through a conditional with a temporary: that would copy the rows.
  static const RowList kNone;
  bars_.Measure(rows_ ? *rows_ : kNone);
}

void FileListModel::BeginFill() {
  // A second BeginFill before Reset opens no second reset, so the begin and end calls stay paired.
  if (filling_) return;
  beginResetModel();
  filling_ = true;
}

void FileListModel::Reset(bool catalog_level) {
  // Without a preceding BeginFill, Reset opens its own reset; after BeginFill it closes the reset
  // already open.
  if (!filling_) beginResetModel();
  filling_ = false;
  catalog_level_ = catalog_level;
  MeasureBars();
  endResetModel();
}

void FileListModel::RowsChanged(int first, int last) {
  const int n = rowCount();
  // The range is clamped to the rows: 5..100 on 10 rows emits 5..9, and an empty model or first >
  // last emits nothing.
  first = std::max(first, 0);
  last = std::min(last, n - 1);
  if (first > last) return;
  // Every column of those rows is marked changed, so marks and comments repaint wherever they are
  // shown.
  emit dataChanged(index(first, 0), index(last, layout_->Count() - 1));
}

void FileListModel::ColumnsChanged() {
  emit headerDataChanged(Qt::Horizontal, 0, layout_->Count() - 1);
  // Whole rows are refreshed too, since the colours and alignment feed data().
  RowsChanged(0, rowCount() - 1);
}

void FileListModel::SetIconProvider(FileIconProvider icons) {
  // A null provider falls back to the default. Both caches hold icons of the old provider, so they
  // are emptied before repainting.
  icons_ = icons ? std::move(icons) : DefaultFileIcons();
  icon_cache_.clear();
  marked_cache_.clear();
  ColumnsChanged();
}

const TRecord* FileListModel::Row(int row) const {
  // Null while filling, without rows or out of range; data() then shows an empty cell.
  if (!rows_ || filling_ || row < 0 || static_cast<std::size_t>(row) >= rows_->size()) return nullptr;
  return &(*rows_)[static_cast<std::size_t>(row)];
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // During a fill the model reports zero rows, so views read nothing from rows the core is
  // rewriting.
  if (parent.isValid() || !rows_ || filling_) return 0;
  return static_cast<int>(rows_->size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : layout_->Count(); }

QIcon FileListModel::Icon(int image, bool marked) const {
  // Plain and marked icons are cached apart under the same image index.
  QHash<int, QIcon>& cache = marked ? marked_cache_ : icon_cache_;
  auto it = cache.find(image);
  if (it != cache.end()) return *it;
  // The marked icon is built from the cached plain one, so the provider is asked at most once per
  // index between provider changes.
  QIcon icon = marked ? WithMark(Icon(image, false)) : icons_(image);
  cache.insert(image, icon);
  return icon;
}

QVariant FileListModel::Alignment(int column) const {
  const bool right = layout_->RightAlignedAt(column, catalog_level_);
  return static_cast<int>((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  const TRecord* r = index.isValid() ? Row(index.row()) : nullptr;
  if (!r) return {};
  const int kind = layout_->KindAt(index.column());
  switch (role) {
    case Qt::DisplayRole: return QFromCp932(r->Text(kind));
    case Qt::DecorationRole:
      if (index.column() != 0) return {};
      // Only column 0 carries an icon; it gets the mark overlay when StateIndex is 0.
      return Icon(r->ImageIndex, r->StateIndex == 0);
    case Qt::ForegroundRole:
      // Rows without duplicates keep the view's default text colour.
      if (r->DupCount == 0) return {};
      return QBrush(QColorFromStored(display_->DupColor()));
    case Qt::TextAlignmentRole: return Alignment(index.column());
    case kSizeRole: return r->Size;
    case kDupCountRole: return r->DupCount;
    case kMarkRole: return r->StateIndex == 0;
    case kKindRole: return kind;
    default: return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= layout_->Count()) return {};
  switch (role) {
    case Qt::DisplayRole: return QFromCp932(layout_->CaptionAt(section, catalog_level_));
    case Qt::TextAlignmentRole: return Alignment(section);
    case Qt::DecorationRole: {
      // An icon appears only when a sort state is set and HeaderImage gives a non-negative image
      // for this column's kind.
      const int image = sort_ ? HeaderImage(*sort_, layout_->KindAt(section)) : -1;
      if (image < 0) return {};
      return Icon(image, false);
    }
    case kKindRole: return layout_->KindAt(section);
    default: return {};
  }
}

}  // namespace fv
