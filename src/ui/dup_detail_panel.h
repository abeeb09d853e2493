#pragma once
// The duplicate detail panel under the file list: the page "重複ファイルの詳細"
// (GridView3, the members of the selected file's kind) and the page
// "似たようなファイルの詳細" (the words of the selected file in TabControl1
// above GridView4, the members of the chosen word). Refreshed on every
// selection of the file list.

#include <QTabWidget>
#include <string>

#include "browse/hierarchy.h"
#include "dupes/result_store.h"

class QLabel;
class QMenu;
class QTabBar;
class QTreeView;

namespace fv {

class DetailModel;

class DupDetailPanel : public QTabWidget {
  Q_OBJECT
 public:
  DupDetailPanel(dupes::ResultStore& dup, dupes::ResultStore& like, Browser& browser, QWidget* parent = nullptr);

  // The file list's selection changed: row is the one selected row (null
  // when none or several are), current the current file's id.
  void Refresh(const TRecord* row, EntryId current);
  // Empties both pages.
  void Clear();

  QTreeView* DupGrid() const { return grid3_; }
  QTreeView* LikeGrid() const { return grid4_; }
  QTabBar* Words() const { return words_; }
  DetailModel& DupDetails() const { return *model3_; }
  DetailModel& LikeDetails() const { return *model4_; }
  QString PanelText() const;

 signals:
  // A row of GridView3 or GridView4 to show in the file list.
  void jumpRequested(EntryId id, const std::string& name, const std::string& classification);

 private:
  void WordChanged();
  void Jump(QTreeView* grid, DetailModel* model);
  void SelectCurrent(QTreeView* grid, DetailModel* model);

  dupes::ResultStore& dup_;
  dupes::ResultStore& like_;
  Browser& browser_;
  QTreeView* grid3_ = nullptr;
  QTreeView* grid4_ = nullptr;
  DetailModel* model3_ = nullptr;
  DetailModel* model4_ = nullptr;
  QTabBar* words_ = nullptr;
  QLabel* panel38_ = nullptr;
  EntryId current_ = -1;
  std::string remembered_word_;  // the word of the last jump from GridView4
  bool refreshing_ = false;
};

}  // namespace fv
