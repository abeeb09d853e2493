/*
 * Builds the search page and runs searches on the GUI thread in slices of kSliceEntries entries,
 * processing events every 20 ms so the window keeps answering. Progress texts are throttled to one
 * repaint per 100 ms. After the run, large result lists are sorted on a worker thread while a
 * nested event loop waits. running_ guards every accessor: during a run the selection, current row
 * and result lookups all report nothing. A header click re-sorts the results and restores the
 * selection through each row's Parent field.
 */
#include "ui/search_page.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "platform/qt_convert.h"
#include "ui/file_list_view.h"
#include "ui/logic/mark_sync.h"

namespace fv {

SearchPage::SearchPage(Catalog& catalog, QWidget* parent) : QWidget(parent), browser_(catalog) {
  setObjectName(QStringLiteral("tabSearch"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  tools_ = new QToolBar(this);
  tools_->setObjectName(QStringLiteral("tbSearch"));
  tools_->setIconSize(QSize(16, 16));
  tools_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  lay->addWidget(tools_);
  list_ = new FileListView(&columns_, QStringLiteral("lvSearch"), this);
  // The list reads results_ and sort_ through pointers; the destructor detaches them before these
  // members are destroyed.
  list_->SetRows(&results_, &sort_);
  list_->SetIconProvider(DefaultFileIcons(&images_));
  lay->addWidget(list_, 1);
  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("stbSearch"));
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QStringLiteral("stbSearchPanel%1").arg(i));
    // The first panel is at least 246 px wide and does not stretch; the second takes the rest.
    panels_[i]->setMinimumWidth(i == 0 ? 246 : 50);
    bar->addWidget(panels_[i], i == 0 ? 0 : 1);
  }
  lay->addWidget(bar);

  connect(list_, &FileListView::rowActivated, this, &SearchPage::resultActivated);
  connect(list_, &FileListView::contextMenuRequested, this, &SearchPage::contextMenuRequested);
  connect(list_, &FileListView::headerClicked, this, [this](int column, bool shift) {
    // No re-sort during a run or for a click outside any column.
    if (running_ || column < 0) return;
    // The selection stays on the same rows: each row learns its new
    // position in its Parent field.
    const std::vector<TRecord*> selected = SelectedResults();
    const TRecord* current = Result(CurrentRow());
    ClickSearchColumn(results_, sort_, column, shift, [this](int p, const std::string& t) { SetStatus(p, t); });
    list_->Reset(false);
    QItemSelectionModel* sel = list_->DetailsView()->selectionModel();
    QItemSelection keep;
    for (const TRecord* r : selected) {
      const QModelIndex i = list_->Model()->index(r->Parent, 0);
      keep.select(i, i);
    }
    if (current) sel->setCurrentIndex(list_->Model()->index(current->Parent, 0), QItemSelectionModel::NoUpdate);
    // Setting the current index with NoUpdate leaves the selection alone; ClearAndSelect with Rows
    // then selects whole rows, dropping anything else.
    sel->select(keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
}

SearchPage::~SearchPage() { list_->SetRows(nullptr, nullptr); }

void SearchPage::SetStatus(int panel, const std::string& cp932) {
  // Only panels 0 and 1 exist; other numbers are ignored.
  if (panel < 0 || panel > 1) return;
  panels_[panel]->setText(QFromCp932(cp932));
}

QString SearchPage::StatusText(int panel) const { return panel >= 0 && panel < 2 ? panels_[panel]->text() : QString(); }

void SearchPage::Clear() {
  // During a run results_ is being filled, so clearing is refused.
  if (running_) return;
  list_->BeginFill();
  results_.clear();
  list_->Reset(false);
  SetStatus(0, std::string());
  SetStatus(1, std::string());
}

int SearchPage::Run(const SearchConditions& c, const std::vector<int>& media) {
  // processEvents below can deliver another search request; a nested run is refused and reports 0
  // results.
  if (running_) return 0;
  running_ = true;
  list_->BeginFill();
  const PanelSink status = [this](int p, const std::string& t) {
    SetStatus(p, t);
    // repaint paints at once, because the loop may not return to the event loop for a while.
    panels_[p]->repaint();
  };
  // The run's texts come a medium at a time; painting each costs more than
  // searching a small medium, so they are shown at most every 100 ms (the
  // first at once, the last when the run is over).
  std::string pending[2];
  bool due[2] = {false, false};
  QElapsedTimer since_shown;
  auto show_due = [&] {
    for (int p = 0; p < 2; ++p)
      if (due[p]) {
        due[p] = false;
        status(p, pending[p]);
      }
    since_shown.start();
  };
  const PanelSink progress = [&](int p, const std::string& t) {
    pending[p] = t;
    due[p] = true;
    // The first text shows at once, since the timer is not started yet. With texts at 0, 40, 90
    // and 130 ms, the one at 0 shows, 90 overwrites 40 as the pending text, and at 130 ms, 130 ms
    // after the last display, the text from 130 shows, so the texts from 40 and 90 are never
    // painted.
    if (!since_shown.isValid() || since_shown.elapsed() >= 100) show_due();
  };
  SearchRun run(browser_, c, media, results_, progress);
  // Events every 20 ms keep the window answering between the slices.
  QElapsedTimer since_events;
  since_events.start();
  // Step returns true while entries remain; events are processed only when 20 ms have passed since
  // the last time.
  while (run.Step(kSliceEntries))
    if (since_events.elapsed() >= 20) {
      QCoreApplication::processEvents();
      since_events.start();
    }
  // Shows the last texts that were held back by the throttle.
  show_due();
  PrepareSearchResults(browser_, results_, images_, &types_);
  status(1, Cp932FromQ(QStringLiteral("ソート中...")));
  SortAway();
  status(1, std::string());
  list_->Reset(false);
  running_ = false;
  // The count stays in view once the sort is over.
  SetStatus(0, ObjectCountText(run.Found()));
  SetStatus(1, SearchDoneText(run.Found()));
  return run.Found();
}

void SearchPage::SortAway() {
  // The comments may change meanwhile (another window can write them);
  // a sort by them stays here.
  const bool by_comment = sort_.column == kSearchColComment || (sort_.shift_count > 0 && sort_.primary == kSearchColComment);
  // Example: 19 999 rows are sorted here, 20 000 on the worker thread.
  if (by_comment || results_.size() < kSortHereRows) {
    SortSearchResults(results_, sort_);
    return;
  }
  // Nothing else reads the rows or their type table until the list is
  // reset; the window answers meanwhile.
  QEventLoop wait;
  std::atomic<bool> done{false};
  std::exception_ptr error;
  // The worker writes results_ while the nested loop below runs; the list is not reset until after
  // the join.
  std::thread worker([&] {
    try {
      SortSearchResults(results_, sort_);
    } catch (...) {
      // The exception is kept and rethrown on this thread after the join, so a sort failure
      // behaves as it would inline.
      error = std::current_exception();
    }
    done = true;
    // The quit is queued to the loop's own thread: posted before exec starts, it waits and ends
    // exec as soon as that loop runs.
    QMetaObject::invokeMethod(&wait, [&wait] { wait.quit(); }, Qt::QueuedConnection);
  });
  // If the worker has already finished, the loop is skipped; otherwise exec keeps the window
  // painting and answering until the quit arrives.
  if (!done) wait.exec();
  worker.join();
  if (error) std::rethrow_exception(error);
}

std::vector<TRecord*> SearchPage::SelectedResults() {
  std::vector<TRecord*> rows;
  if (running_) return rows;
  for (int r : list_->SelectedRows())
    if (r >= 0 && static_cast<std::size_t>(r) < results_.size()) rows.push_back(&results_[static_cast<std::size_t>(r)]);
  return rows;
}

int SearchPage::CurrentRow() const { return running_ ? -1 : list_->CurrentRow(); }

const TRecord* SearchPage::Result(int row) const {
  if (running_ || row < 0 || static_cast<std::size_t>(row) >= results_.size()) return nullptr;
  return &results_[static_cast<std::size_t>(row)];
}

void SearchPage::SelectedRowsChanged() {
  const std::vector<int> rows = list_->SelectedRows();
  // One refresh spans from the lowest to the highest selected row; with rows 3 and 9 selected,
  // rows 3 to 9 are all redrawn.
  if (!rows.empty()) list_->RowsChanged(*std::min_element(rows.begin(), rows.end()),
                                        *std::max_element(rows.begin(), rows.end()));
}

}  // namespace fv

namespace fv {

void SearchPage::TakeMarks(const std::vector<TRecord*>& changed) {
  if (running_) return;
  // CopyMarks reports the first and last result rows it changed, with a negative first when none
  // changed.
  const auto [first, last] = CopyMarks(changed, results_);
  if (first >= 0) list_->RowsChanged(first, last);
}

}  // namespace fv
