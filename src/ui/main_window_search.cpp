// The main window's search commands: the condition window, the run on the
// page "検索", a result shown in its folder, marks, copies and view modes
// of the result list.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTabWidget>

#include "browse/file_search_dialog.h"
#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "export/export_command.h"
#include "media_meta/name_lists.h"
#include "platform/clipboard.h"
#include "platform/services.h"
#include "ui/class_tabs.h"
#include "ui/command_actions.h"
#include "ui/file_list_view.h"
#include "ui/logic/comment_commands.h"
#include "ui/logic/mark_sync.h"
#include "ui/main_window.h"
#include "ui/search_page.h"

namespace fv {

// The search page is shown before the condition window, so cancelling that window leaves only the
// page switch behind.
void TfrmMain::SearchCommand() {
  Catalog& cat = TheCatalog();
  pgcMain_->setCurrentWidget(search_);
  if (!searchForm_->Execute(cat, cat.ClassificationFilter())) return;
  // The tree shows the classification the search ran in.
  const std::string& chosen = searchForm_->Classification();
  {
    // Blocking the tabs' signals keeps their change handlers from running; the filter and the tree
    // are set just once below.
    const QSignalBlocker quiet(tabs_);
    tabs_->SelectText(chosen.empty() ? AllNamesText() : chosen);
  }
  const std::string tab = tabs_->CurrentText();
  // The filter comes from the tab actually selected, and the all-names tab stands for no filter.
  SetClassificationFilter(cat, tab == AllNamesText() ? std::string() : tab);
  RebuildTree(false);
  pgcMain_->setCurrentWidget(search_);
  // The run is synchronous, and the busy state covers exactly its length.
  TheLifecycle().SetBusy(true);
  search_->Run(searchForm_->Conditions(), searchForm_->ChosenMedia());
  TheLifecycle().SetBusy(false);
}

void TfrmMain::ShowSearchResult(int row) {
  const TRecord* r = search_->Result(row);
  if (!r) return;
  const std::string name = r->Text(kSearchColName);
  const std::string path = r->Text(kSearchColPath);
  // jumped is cleared first, so it ends up true only when a file row really got selected.
  search_->jumped = false;
  pgcMain_->setCurrentIndex(0);
  pgcView_->setCurrentIndex(0);
  if (!SelectPath(path)) return;
  const int at = browser_.FindFileRow(name);
  if (at < 0) return;
  list_->SelectRow(at);
  list_->CurrentView()->setFocus();
  search_->jumped = true;
}

void TfrmMain::MainPageChanged(int page) {
  // Back on the page "メディア" after a jump: the catalog is shown again.
  if (page != 0 || !search_->jumped) return;
  search_->jumped = false;
  SelectNode(-1);
}

void TfrmMain::SearchCommands(Cmd c, Place place) {
  (void)place;
  // The selected results are exported in the given mode straight to the clipboard; the commands
  // below use modes 0, 1 and 4.
  auto copy = [this](int mode) {
    std::vector<const TRecord*> rows;
    for (TRecord* r : search_->SelectedResults()) rows.push_back(r);
    ExportSearchList(rows, mode, [](const std::string& text) { Platform().clipboard->SetText(text); });
  };
  static const Cmd kModes[] = {Cmd::SearchViewLarge, Cmd::SearchViewSmall, Cmd::SearchViewList,
                               Cmd::SearchViewDetails};
  static const ViewMode kView[] = {ViewMode::LargeIcons, ViewMode::SmallIcons, ViewMode::List, ViewMode::Details};
  switch (c) {
    case Cmd::Search: SearchCommand(); break;
    case Cmd::SearchShowStandard: {
      int row = search_->CurrentRow();
      const std::vector<TRecord*> selected = search_->SelectedResults();
      if (row < 0 && !selected.empty()) row = selected.front()->Parent;
      // Without any selected result nothing is shown, even when a current row exists.
      if (!selected.empty()) ShowSearchResult(row);
      break;
    }
    case Cmd::SearchCopyName: copy(0); break;
    case Cmd::SearchCopyFullPath: copy(1); break;
    case Cmd::SearchCopyAll: copy(4); break;
    case Cmd::ToggleMark: {
      const std::vector<TRecord*> rows = search_->SelectedResults();
      if (rows.empty()) break;
      TheLifecycle().SetBusy(true);
      // processEvents without user input keeps the window painting during a long toggle. CopyMarks
      // then mirrors the new marks onto the same entries in the file list and returns the range of
      // rows to repaint; a negative first means no row there changed.
      ToggleMarksCommand(
          TheCatalog(), rows, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
          TheLifecycle().hooks.setBusyCursor);
      TheLifecycle().SetBusy(false);
      search_->SelectedRowsChanged();
      const auto [first, last] = CopyMarks(rows, browser_.file_list);
      if (first >= 0) list_->RowsChanged(first, last);
      break;
    }
    default:
      // Exactly one view-mode command ends up checked, and its mode is applied. A command not
      // among the four unchecks all four and changes no mode.
      for (int i = 0; i < 4; ++i) {
        commands_->SetChecked(kModes[i], kModes[i] == c);
        if (kModes[i] == c) search_->List().SetViewMode(kView[i]);
      }
      break;
  }
}

}  // namespace fv
