/*
 * A flat two-column table model over a vector of rows it borrows and never owns: column 0 shows
 * each row's caption, column 1 its text, both converted from cp932, and the headers come from the
 * pane texts. The owner must call SetRows with null or a new pointer before the vector it passed
 * is destroyed or replaced.
 */
#pragma once
// A list of "項目" and "内容" rows (the property pane's, the launch
// dialog's medium information) as a two-column model.

#include <QAbstractTableModel>
#include <vector>

#include "browse/properties.h"
#include "platform/qt_convert.h"
#include "ui/logic/property_pane_texts.h"

namespace fv {

// The view's rows, two columns.
class PropertyRowsModel : public QAbstractTableModel {
 public:
  explicit PropertyRowsModel(QObject* parent) : QAbstractTableModel(parent) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    // A null vector gives no rows; a valid parent gives none either, which keeps the table flat.
    return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // A valid index can exist only while rowCount is above zero, so rows_ is not null here.
    const PropertyRow& r = (*rows_)[static_cast<std::size_t>(index.row())];
    return QFromCp932(index.column() == 0 ? r.caption : r.text);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QFromCp932(PropertyUiText(section == 0 ? PropertyUi::ItemColumn : PropertyUi::TextColumn));
  }
  void SetRows(const std::vector<PropertyRow>* rows) {
    // A full reset, so attached views drop every cached index and ask again for counts and data.
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }

 private:
  const std::vector<PropertyRow>* rows_ = nullptr;
};

}  // namespace fv
