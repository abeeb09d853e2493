/*
 * Connects the duplicate and similar search flow to the main window. The constructor creates the
 * search dialog and fills flow_'s hooks with lambdas that run the dialog under the busy flag, set
 * the caption, show or hide the first-search actions, relay result changes and re-apply page
 * visibility. It then attaches the flow to the lifecycle hooks. The destructor undoes this in
 * reverse.
 */
#include "ui/dup_controller.h"

#include <QAction>
#include <QMainWindow>
#include <QTabWidget>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "dupes/dup_search_dialog.h"
#include "platform/qt_convert.h"
#include "ui/command_actions.h"
#include "ui/logic/main_layout.h"
#include "ui/main_window.h"

namespace fv {

using dupes::StoreMode;

DupController::DupController(QMainWindow* window, CommandActions& commands, QTabWidget* pages,
                             std::function<void()> refresh)
    : QObject(window),
      window_(window),
      commands_(commands),
      pages_(pages),
      refresh_(std::move(refresh)),
      media_(TheCatalog()),
      flow_(TheCatalog(), dupes::Duplicates(), dupes::Similars(), &media_) {
  dialog_ = new TfrmDupSearch(window);
  DupSearchFlow::Hooks& h = flow_.hooks;
  h.run = [this](dupes::ResultStore& store) {
    // The busy flag refuses closing and turns the catalog commands off.
    CatalogLifecycle& life = TheLifecycle();
    // The old flag is restored rather than cleared, so an outer busy state survives the run.
    const bool was = life.Busy();
    life.SetBusy(true);
    DupRunResult r = dialog_->Execute(store, media_);
    life.SetBusy(was);
    return r;
  };
  h.caption = [this](const std::string& suffix) {
    window_->setWindowTitle(MainWindowTitle() + QFromCp932(suffix));
  };
  h.firstSearchShown = [this](Cmd c, bool shown) {
    for (QAction* a : commands_.Actions(c)) a->setVisible(shown);
  };
  h.resultsChanged = [this](StoreMode mode) { emit resultsChanged(mode == StoreMode::Duplicate ? 0 : 1); };
  h.loadersChanged = [this] {
    ApplyPageVisibility();
    if (refresh_) refresh_();
  };

  flow_.AttachTo(TheLifecycle().hooks);
}

DupController::~DupController() {
  // The hooks are emptied first so that no callback reaches this object while it is being
  // destroyed.
  flow_.hooks = {};
  DupSearchFlow::DetachFrom(TheLifecycle().hooks);
  // The loaders read long names through media_: let them finish first.
  for (dupes::ResultStore* s : {&dupes::Duplicates(), &dupes::Similars()}) {
    s->WaitForLoader();
    s->SetNameSource(nullptr);
  }
}

bool DupController::Run(Cmd c) {
  if (!DupSearchCommandOf(c)) return false;
  flow_.Command(c);
  return true;
}

void DupController::ApplyPageVisibility() {
  const bool media = TheCatalog().Counts().LiveMedia > 0;
  // Only pages 2 and 3 are handled here, mapped to the duplicate and the similar store.
  for (int p = 2; p < 4; ++p) {
    const bool loading = flow_.Loading(p == 2 ? StoreMode::Duplicate : StoreMode::Similar);
    pages_->setTabVisible(p, MainPageVisible(p, media) && !loading);
  }
}

}  // namespace fv
