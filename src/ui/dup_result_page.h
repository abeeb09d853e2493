#pragma once
// The result pages "重複ファイルの一覧" and "似たようなファイルの一覧": the
// kinds (words) grid over the store's group list, the detail grid of the
// selected kind, the name search above them and the two-panel status bar.
// Both grids are models over the store's lists, so a list of 590,000
// groups is in place at once.

#include <QAbstractTableModel>
#include <QWidget>
#include <string>
#include <vector>

#include "browse/hierarchy.h"
#include "browse/row_format.h"
#include "dupes/detail_copy.h"
#include "dupes/detail_sort.h"
#include "dupes/result_store.h"
#include "ui/file_list_model.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace fv {

// The grid columns besides the detail columns.
enum DetailGridColumn : int { kDetailId = -1, kDetailIcon = -2 };

// A detail grid: GridView2, GridView12, GridView3 or GridView4.
class DetailModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // dup: the duplicate columns ("ID", "Icon", ...); else the similar ones
  // ("ID", "No", ...).
  DetailModel(bool dup, QObject* parent = nullptr);
  // Fills from a member list of a store (in store order); image is the
  // kind's image for "Icon".
  void Fill(const dupes::ResultStore& store, dupes::MemberListId list, int image);
  void Clear();
  int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(rows_.size()); }
  int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(columns_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

  const std::vector<dupes::DetailRow>& Rows() const { return rows_; }
  EntryId IdAt(int row) const { return row >= 0 && row < rowCount() ? ids_[static_cast<std::size_t>(row)] : -1; }
  int ColumnOf(int kind) const;  // -1 when the grid has none
  // Fills the "パス名" cells of the rows of medium m that are still empty.
  void FillPaths(int m, Browser& browser);
  // The row drawn in the highlight colours (the current file); -1: none.
  void SetCurrentId(EntryId id) { current_ = id; }
  FileIconProvider icons;
  // A click on the header of column `section`: the rows are ordered by it
  // (again: the other way round), now and after every fill.
  void SortBy(int section);
  const dupes::DetailSort& Sort() const { return sort_; }
  // The grid's header shows the order and passes its clicks on.
  void AttachHeader(QTreeView* grid);

 private:
  std::vector<int> columns_;
  std::vector<dupes::DetailRow> rows_;
  std::vector<EntryId> ids_;
  std::vector<std::size_t> Order();  // the old position of each row
  int image_ = 10;
  EntryId current_ = -1;
  dupes::DetailSort sort_;
};

class KindsModel;

class DupResultPage : public QWidget {
  Q_OBJECT
 public:
  DupResultPage(dupes::ResultStore& store, Browser& browser, QWidget* parent = nullptr);
  ~DupResultPage() override;

  dupes::StoreMode Mode() const { return store_.Mode(); }
  // Shows the store's group list afresh: call after a run, a loader or a
  // deletion of the store changed it. Empties the grids first.
  void Reload();
  // Empties both grids and the status panels.
  void Clear();
  bool HasGroups() const { return store_.LoadedGroupCount() > 0; }

  QTreeView* KindsGrid() const { return kinds_; }
  QTreeView* DetailGrid() const { return detail_; }
  DetailModel& Details() const { return *detailModel_; }
  int SelectedKind() const;
  // Selects a kinds row and fills the detail grid.
  void SelectKind(int row);
  // The name search (cmdDupSearchDown / cmdDupSearchUp).
  void SearchName(bool down);
  // "全パス名表示".
  void ShowAllPaths();
  QString StatusText(int panel) const;

 signals:
  // "表示" or a double-click: show the member in its folder.
  void jumpRequested(EntryId id, const std::string& name, const std::string& classification);
  // The kinds list was filled or emptied.
  void groupsChanged();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Fill();
  void LayKindsColumns();
  void KindChanged();
  void Jump();
  void Copy();
  void SetStatus(int panel, const std::string& cp932);

  dupes::ResultStore& store_;
  Browser& browser_;
  ExtensionImages images_;
  KindsModel* kindsModel_ = nullptr;
  DetailModel* detailModel_ = nullptr;
  QTreeView* kinds_ = nullptr;
  QTreeView* detail_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* status_[2] = {nullptr, nullptr};
  bool filling_ = false;
  bool filled_ = false;
};

// Caption of a detail column of the grids ("ID", "Icon", ...; cp932).
std::string DetailGridCaption(int kind);

}  // namespace fv
