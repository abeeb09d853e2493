#pragma once
// The window's side of the duplicate and similar searches, without a
// screen: the search and re-search commands, discarding a store after media
// changes, the first-search commands shown only while their store is
// missing, the caption suffix while a run goes on, and the background
// loaders started when a catalog is opened. The window supplies the run
// (the progress dialog) and shows what the hooks tell it.

#include <functional>
#include <optional>
#include <string>

#include "dupes/result_store.h"
#include "ui/logic/command_map.h"

namespace fv {

class Catalog;
struct CatalogHooks;

// What the progress dialog hands back.
struct DupRunResult {
  dupes::RunOutcome outcome;
  bool cancelled = false;  // stopped by the user: the previous store stays
};

// A search command: its mode and whether it asks first.
struct DupSearchCommand {
  dupes::StoreMode mode;
  bool ask = false;
};
std::optional<DupSearchCommand> DupSearchCommandOf(Cmd c);
// The first-search command of a mode.
Cmd FirstSearchCmd(dupes::StoreMode mode);

// Texts (cp932).
std::string DupSearchCaptionSuffix(dupes::StoreMode mode);
std::string DupResearchQuestion(dupes::StoreMode mode);
std::string DupStoreWriteErrorText(dupes::StoreMode mode, const std::string& native_path, const std::string& error);

class DupSearchFlow {
 public:
  struct Hooks {
    // Runs the detection of the store in the progress dialog.
    std::function<DupRunResult(dupes::ResultStore&)> run;
    // Appends the suffix to the window caption; empty restores it.
    std::function<void(const std::string& suffix)> caption;
    std::function<void(Cmd first_search, bool shown)> firstSearchShown;
    // The store's group list changed (run, discard, load finished, cleared).
    std::function<void(dupes::StoreMode)> resultsChanged;
    // A loader started or finished: pages and commands follow.
    std::function<void()> loadersChanged;
  };

  // `names`: where the loaders find long names (may be null).
  DupSearchFlow(Catalog& catalog, dupes::ResultStore& dup, dupes::ResultStore& like,
                const dupes::MediaSource* names)
      : cat_(catalog), dup_(dup), like_(like), names_(names) {}

  // Serves the catalog lifecycle's hooks for the stores: the follow-up
  // after media changes, clearing, the views' update, the loaders' state.
  void AttachTo(CatalogHooks& h);
  static void DetachFrom(CatalogHooks& h);

  Hooks hooks;

  dupes::ResultStore& Store(dupes::StoreMode mode) { return mode == dupes::StoreMode::Duplicate ? dup_ : like_; }

  // Runs a search command (re-searches ask first). True when a run ended
  // with a new store.
  bool Command(Cmd c);
  // The search of one mode: the separator set from the settings (unless a
  // result page asks for a run with the current set), the caption suffix,
  // the run, the first-search command hidden once the store exists. A store
  // that cannot be written is reported after the dialog closed.
  bool Search(dupes::StoreMode mode, bool separators_from_settings = true);
  // Deletes the store and shows its first-search command.
  void Discard(dupes::StoreMode mode);
  // What is shown of the store is gone (another catalog comes): its groups
  // are read again at the next Update.
  void ViewCleared(dupes::StoreMode mode);
  // After a catalog was opened, created or changed: the store paths follow
  // the catalog, stores not read yet are loaded in the background, and the
  // first-search commands show whether the stores exist.
  void Update();

  bool Loading(dupes::StoreMode mode) { return Store(mode).Loading(); }
  bool LoadersRunning() { return dup_.Loading() || like_.Loading(); }

 private:
  void ShowFirstSearch(dupes::StoreMode mode);
  void Changed(dupes::StoreMode mode) {
    if (hooks.resultsChanged) hooks.resultsChanged(mode);
  }

  Catalog& cat_;
  dupes::ResultStore& dup_;
  dupes::ResultStore& like_;
  const dupes::MediaSource* names_;
  std::string catalog_path_;
  bool stale_[2] = {true, true};
};

}  // namespace fv
