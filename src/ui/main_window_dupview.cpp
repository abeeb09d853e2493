// The main window's duplicate and similar views: the two result pages, the
// detail panel under the file list and the jump from a member to its row.

#include <QAbstractItemView>
#include <QTabWidget>

#include "catalog/catalog.h"
#include "dupes/result_store.h"
#include "media_meta/name_lists.h"
#include "ui/class_tabs.h"
#include "ui/dup_detail_panel.h"
#include "ui/dup_result_page.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"

namespace fv {

void TfrmMain::BuildDupViews() {
  dupView_ = new DupDetailPanel(dupes::Duplicates(), dupes::Similars(), browser_);
  dupPanel_ = dupView_;
  dupPage_ = new DupResultPage(dupes::Duplicates(), browser_);
  likePage_ = new DupResultPage(dupes::Similars(), browser_);
  connect(dupPage_, &DupResultPage::jumpRequested, this,
          [this](EntryId id, const std::string& name, const std::string& cls) { ShowDupMember(id, name, cls, 0); });
  connect(likePage_, &DupResultPage::jumpRequested, this,
          [this](EntryId id, const std::string& name, const std::string& cls) { ShowDupMember(id, name, cls, 1); });
  connect(dupView_, &DupDetailPanel::jumpRequested, this,
          [this](EntryId id, const std::string& name, const std::string& cls) { ShowDupMember(id, name, cls, -1); });
  if (!browser_.dup_count)
    browser_.dup_count = [](std::string_view name) { return dupes::Duplicates().FindKindSize(name); };
}

void TfrmMain::ReloadDupViews() {
  dupPage_->Reload();
  likePage_->Reload();
  ShowDupPages();
  RefreshDupPanel();
}

void TfrmMain::ShowDupPages() {
  // A page stays hidden while its store's groups are being loaded.
  const bool media = TheCatalog().Counts().LiveMedia > 0;
  pgcMain_->setTabVisible(2, MainPageVisible(2, media) && !dupes::Duplicates().Loading());
  pgcMain_->setTabVisible(3, MainPageVisible(3, media) && !dupes::Similars().Loading());
}

void TfrmMain::RefreshDupPanel() {
  const int one = list_->SingleSelectedRow();
  const TRecord* row =
      one >= 0 && static_cast<std::size_t>(one) < browser_.file_list.size() ? &browser_.file_list[static_cast<std::size_t>(one)] : nullptr;
  dupView_->Refresh(row, row ? row->Id : -1);
}

void TfrmMain::ShowDupMember(EntryId id, const std::string& name, const std::string& classification,
                             int panel_page) {
  // The way to the member's folder is not a place of the history; the
  // member's row at its end is.
  const bool was_navigating = history_.Navigating();
  history_.SetNavigating(true);
  // The tree shows the member's classification (all media when no tab has it).
  if (classification != tabs_->CurrentText()) tabs_->SelectText(classification);
  if (panel_page >= 0) {
    pgcMain_->setCurrentIndex(0);
    pgcView_->setCurrentIndex(0);
  }
  auto loc = browser_.LocationOf(id);
  const bool found = loc && SelectPath(loc->path);
  history_.SetNavigating(was_navigating);
  if (!found) return;
  const int at = browser_.FindFileRow(name);
  if (at >= 0) {
    list_->SelectRow(at);
    list_->CurrentView()->setFocus();
  }
  if (panel_page >= 0) dupView_->setCurrentIndex(panel_page);
}

}  // namespace fv
