/*
 * Turns the four search commands into a mode and an ask flag, and drives one result store per
 * mode. Search runs the window's run hook between two caption changes and marks the store fresh.
 * Discard deletes the store, ViewCleared marks it stale, and Update starts background loads of
 * stale stores once a catalog path is known. The stale_ pair is the state they share, and every
 * change ends in resultsChanged so the window redraws. AttachTo routes the catalog lifecycle's
 * hooks into these methods, and DetachFrom clears them again.
 */
#include "ui/logic/dup_search_flow.h"

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/text.h"

namespace fv {

using dupes::StoreMode;

namespace {

std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }
// Any mode other than Duplicate maps to 1, so stale_ is never indexed out of its two slots.
int Index(StoreMode mode) { return mode == StoreMode::Duplicate ? 0 : 1; }

}  // namespace

// The re-search commands set ask; LikeResearch gives {Similar, true}. Any other command gives
// nullopt, and Command then returns false.
std::optional<DupSearchCommand> DupSearchCommandOf(Cmd c) {
  switch (c) {
    case Cmd::DupSearch: return DupSearchCommand{StoreMode::Duplicate, false};
    case Cmd::DupResearch: return DupSearchCommand{StoreMode::Duplicate, true};
    case Cmd::LikeSearch: return DupSearchCommand{StoreMode::Similar, false};
    case Cmd::LikeResearch: return DupSearchCommand{StoreMode::Similar, true};
    default: return std::nullopt;
  }
}

Cmd FirstSearchCmd(StoreMode mode) { return mode == StoreMode::Duplicate ? Cmd::DupSearch : Cmd::LikeSearch; }

std::string DupSearchCaptionSuffix(StoreMode mode) {
  return Sj(mode == StoreMode::Duplicate ? " [重複ファイル検索中...]" : " [似たようなファイル検索中...]");
}

std::string DupResearchQuestion(StoreMode mode) {
  return Sj(mode == StoreMode::Duplicate ? "重複ファイルの再検索処理を行いますか？"
                                         : "似たようなファイルの再検索処理を行いますか？");
}

std::string DupStoreWriteErrorText(StoreMode mode, const std::string& native_path, const std::string& error) {
  return Sj(mode == StoreMode::Duplicate ? "重複ファイルの検索結果を保存できませんでした\r\n"
                                         : "似たようなファイルの検索結果を保存できませんでした\r\n") +
         text::Utf8ToCp932(native_path) + "\r\n" + text::Utf8ToCp932(error);
}

bool DupSearchFlow::Command(Cmd c) {
  const std::optional<DupSearchCommand> cmd = DupSearchCommandOf(c);
  if (!cmd) return false;
  // Any answer other than Yes ends the command with false and nothing run.
  if (cmd->ask && Platform().messages->Show(DupResearchQuestion(cmd->mode), std::string(), MsgIcon::Question,
                                            MsgButtons::YesNo) != MsgResult::Yes)
    return false;
  return Search(cmd->mode);
}

bool DupSearchFlow::Search(StoreMode mode, bool separators_from_settings) {
  // The counts are refreshed first, so media just added or deleted are seen before VisibleMedia is
  // read.
  cat_.Recount();
  if (cat_.Counts().VisibleMedia < 1) {
    // Nothing in view to search: both first searches go away.
    if (hooks.firstSearchShown) {
      hooks.firstSearchShown(Cmd::DupSearch, false);
      hooks.firstSearchShown(Cmd::LikeSearch, false);
    }
    return false;
  }
  if (separators_from_settings) like_.SetSeparatorsFromSettings();
  dupes::ResultStore& store = Store(mode);
  if (hooks.caption) hooks.caption(DupSearchCaptionSuffix(mode));
  DupRunResult r;
  // With no run hook, r stays default-constructed, and the caption is still restored below.
  if (hooks.run) r = hooks.run(store);
  // The caption is restored before any error box, so the error is reported after the run's dialog
  // has closed.
  if (hooks.caption) hooks.caption(std::string());
  // The run's groups are already in the store, so the next Update does not start a loader over
  // them.
  stale_[Index(mode)] = false;
  ShowFirstSearch(mode);
  Changed(mode);
  // A cancelled run is never reported. The result is true only when the run both succeeded and was
  // not cancelled.
  if (!r.cancelled && !r.outcome.ok)
    Platform().messages->Show(DupStoreWriteErrorText(mode, store.StorePath(), r.outcome.error), std::string(),
                              MsgIcon::Error, MsgButtons::Ok);
  return r.outcome.ok && !r.cancelled;
}

void DupSearchFlow::Discard(StoreMode mode) {
  dupes::ResultStore& store = Store(mode);
  // Any running loader ends before the store is deleted.
  store.WaitForLoader();
  store.DeleteStore();
  // After deletion there is nothing left to load.
  stale_[Index(mode)] = false;
  if (hooks.firstSearchShown) hooks.firstSearchShown(FirstSearchCmd(mode), true);
  Changed(mode);
}

void DupSearchFlow::ViewCleared(StoreMode mode) {
  dupes::ResultStore& store = Store(mode);
  // While a loader runs, its lists are left alone; the stale mark makes the next Update read them
  // again.
  if (!store.Loading()) {
    store.ClearGroups();
    store.ClearMembers(dupes::MemberListId::Detail);
    store.ClearMembers(dupes::MemberListId::Panel);
  }
  stale_[Index(mode)] = true;
  Changed(mode);
}

void DupSearchFlow::AttachTo(CatalogHooks& c) {
  c.clearDupView = [this] { ViewCleared(StoreMode::Duplicate); };
  c.clearLikeView = [this] { ViewCleared(StoreMode::Similar); };
  c.clearDupStore = [this] { Discard(StoreMode::Duplicate); };
  c.clearLikeStore = [this] { Discard(StoreMode::Similar); };
  c.runDupSearch = [this] { Search(StoreMode::Duplicate); };
  c.runLikeSearch = [this] { Search(StoreMode::Similar); };
  c.updateDupLikeViews = [this] { Update(); };
  c.workersRunning = [this] { return LoadersRunning(); };
  // Discarding shows the first-search commands itself.
  c.showSearchCommands = nullptr;
}

void DupSearchFlow::DetachFrom(CatalogHooks& c) {
  c.clearDupView = c.clearLikeView = c.clearDupStore = c.clearLikeStore = nullptr;
  c.runDupSearch = c.runLikeSearch = c.updateDupLikeViews = nullptr;
  c.workersRunning = nullptr;
}

void DupSearchFlow::Update() {
  // A new path is taken only while no loader runs; until then the old path stays and a later
  // Update picks up the change. Both stores then get the path and the name source, and both are
  // marked stale.
  if (cat_.CatalogPath() != catalog_path_ && !LoadersRunning()) {
    catalog_path_ = cat_.CatalogPath();
    for (dupes::ResultStore* s : {&dup_, &like_}) {
      s->SetStorePath(catalog_path_);
      s->SetNameSource(names_);
    }
    stale_[0] = stale_[1] = true;
  }
  for (StoreMode mode : {StoreMode::Duplicate, StoreMode::Similar}) {
    dupes::ResultStore& store = Store(mode);
    bool& stale = stale_[Index(mode)];
    // Without a catalog path nothing is loaded. Clearing stale before the start means a second
    // Update does not start the same load again.
    if (stale && !store.Loading() && !catalog_path_.empty()) {
      stale = false;
      // The page stays hidden and the catalog commands off until the
      // loader hands its list over on the main thread.
      store.StartLoader([this, mode](bool) {
        Changed(mode);
        if (hooks.loadersChanged) hooks.loadersChanged();
      });
    }
    ShowFirstSearch(mode);
  }
  // Called once after both modes, so the window sees any loader that was just started.
  if (hooks.loadersChanged) hooks.loadersChanged();
}

void DupSearchFlow::ShowFirstSearch(StoreMode mode) {
  // The first-search command is shown exactly while the mode's store does not exist.
  if (hooks.firstSearchShown) hooks.firstSearchShown(FirstSearchCmd(mode), !Store(mode).StoreExists());
}

}  // namespace fv
