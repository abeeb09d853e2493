#pragma once
// The page "検索": its tool bar, the search result list (the file list's
// view over the result rows, thirteen fixed columns) and its two-panel
// status bar. A search runs in steps with the window's events between them.

#include <QWidget>
#include <string>
#include <vector>

#include "browse/hierarchy.h"
#include "browse/search.h"
#include "ui/logic/list_columns.h"

class QLabel;
class QToolBar;

namespace fv {

class FileListView;

class SearchPage : public QWidget {
  Q_OBJECT
 public:
  explicit SearchPage(Catalog& catalog, QWidget* parent = nullptr);
  ~SearchPage() override;

  QToolBar* ToolBar() const { return tools_; }
  FileListView& List() const { return *list_; }
  const RowList& Results() const { return results_; }

  // Runs the search over the chosen media, a slice of entries at a time,
  // processing the window's events between slices, then formats and sorts
  // the rows and shows them. Returns the number of results.
  int Run(const SearchConditions& c, const std::vector<int>& media);
  bool Running() const { return running_; }
  // Empties the result list and both status panels.
  void Clear();

  // The selected result rows, top to bottom; the current row (-1: none).
  std::vector<TRecord*> SelectedResults();
  int CurrentRow() const;
  const TRecord* Result(int row) const;
  // After marks or comments of the selected rows changed.
  void SelectedRowsChanged();
  // Marks toggled in another list: the results showing those entries
  // take them.
  void TakeMarks(const std::vector<TRecord*>& changed);
  void SetStatus(int panel, const std::string& cp932);
  QString StatusText(int panel) const;

  // Set when a result was shown in its folder; the next return to the
  // page "メディア" takes it (and shows the catalog again).
  bool jumped = false;

  // Entries looked at per slice: a slice takes a few milliseconds.
  static constexpr int kSliceEntries = 200000;
  // Longer result lists are sorted on a thread of their own.
  static constexpr std::size_t kSortHereRows = 20000;

 signals:
  void resultActivated(int row);
  void contextMenuRequested(QPoint globalPos);

 private:
  void SortAway();

  Browser browser_;  // its own path cache, apart from the tree's
  RowList results_;
  TypeTexts types_;  // the results' own, so a sort elsewhere needs no lock
  SortState sort_;
  ExtensionImages images_;
  SearchListColumns columns_;
  FileListView* list_ = nullptr;
  QToolBar* tools_ = nullptr;
  QLabel* panels_[2] = {nullptr, nullptr};
  bool running_ = false;
};

}  // namespace fv
