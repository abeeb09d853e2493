/*
 * Presents a vector of DivRow owned elsewhere as a Qt table. Text comes from the cell callback,
 * tick boxes and their edits go through ticker, the first column carries the kind icon, and every
 * cell gets the shared colour when it is valid. The model keeps only a pointer to the rows.
 * SetRows must therefore be called again when the vector is replaced or reordered, and Refresh
 * when only cell contents have changed.
 */
#pragma once
// The media lists of the classification and storage-detail windows: a
// table model over the core's rows, with tick boxes in the first column
// where the list has them, the kind icon and the list's text colour.

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <functional>
#include <string>
#include <vector>

#include "media_meta/div_rows.h"
#include "platform/qt_convert.h"

namespace fv {

class DivRowsModel : public QAbstractTableModel {
 public:
  using CellText = std::function<std::string(const DivRow&, int)>;
  using Ticker = std::function<void(int row, bool on)>;
  using IconOf = std::function<QIcon(int kind)>;

  DivRowsModel(QObject* parent, int columns) : QAbstractTableModel(parent), columns_(columns) {}

  // Only the pointer is kept, so the vector must outlive the model or be replaced through another
  // SetRows call.
  void SetRows(const std::vector<DivRow>* rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  // Emits one change covering every cell; with no rows there is no valid range, so nothing is
  // sent.
  void Refresh() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1));
  }
  void SetCaptions(std::vector<std::string> captions) {
    captions_ = std::move(captions);
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  }
  CellText cell;
  Ticker ticker;  // empty: no tick boxes
  IconOf icon;
  QColor colour;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || !rows_) return {};
    // The row index is used as given, so it is valid only while the vector matches the model's
    // last reset.
    const DivRow& r = (*rows_)[static_cast<std::size_t>(i.row())];
    switch (role) {
      case Qt::DisplayRole: return cell ? QFromCp932(cell(r, i.column())) : QVariant();
      case Qt::CheckStateRole:
        if (ticker && i.column() == 0) return r.ticked ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::DecorationRole:
        if (icon && i.column() == 0) return icon(r.rec.Kind);
        return {};
      case Qt::ForegroundRole: return colour.isValid() ? QVariant(colour) : QVariant();
      default: return {};
    }
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    // Only tick edits in the first column are accepted, and only when ticker is set. The callback
    // updates the row, then the model signals that cell.
    if (role != Qt::CheckStateRole || !ticker || i.column() != 0) return false;
    ticker(i.row(), v.toInt() == Qt::Checked);
    emit dataChanged(i, i);
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // Without ticker, the first column has no check box at all, because both this flag and
    // CheckStateRole depend on it.
    if (ticker && i.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal) return {};
    // Sections beyond the captions that were set have no header text.
    if (role == Qt::DisplayRole && section < static_cast<int>(captions_.size()))
      return QFromCp932(captions_[static_cast<std::size_t>(section)]);
    return {};
  }

 private:
  int columns_;
  const std::vector<DivRow>* rows_ = nullptr;
  std::vector<std::string> captions_;
};

}  // namespace fv
