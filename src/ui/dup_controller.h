#pragma once
// The main window's share of the duplicate and similar searches: the menu
// "重複(&D)" and tool-bar commands, the follow-up after media changes, the
// progress dialog, the caption suffix and the background loaders at catalog
// open (the result pages stay hidden while their store loads).
//
// The result pages and the detail panel connect to resultsChanged: it fires
// on the main thread whenever a store's group list was replaced (a run
// ended, the store was discarded or cleared, a loader finished).

#include <QObject>
#include <functional>

#include "dupes/media_source.h"
#include "dupes/result_store.h"
#include "ui/logic/dup_search_flow.h"

class QMainWindow;
class QTabWidget;

namespace fv {

class CommandActions;
class TfrmDupSearch;

class DupController : public QObject {
  Q_OBJECT
 public:
  // `pages`: the main page row; pages 2 and 3 are the duplicate and the
  // similar result page. `refresh` re-applies the command enabling.
  DupController(QMainWindow* window, CommandActions& commands, QTabWidget* pages, std::function<void()> refresh);
  ~DupController() override;

  DupSearchFlow& Flow() { return flow_; }
  TfrmDupSearch& Dialog() { return *dialog_; }
  // Handles the four search commands; false for any other command.
  bool Run(Cmd c);
  // Follows the open catalog (store paths, loaders, first-search commands).
  void Update() { flow_.Update(); }
  // Hides the result page of a store that is still loading (and re-applies
  // the page rule otherwise).
  void ApplyPageVisibility();
  bool LoadersRunning() { return flow_.LoadersRunning(); }

 signals:
  // 0: the duplicate store, 1: the similar store.
  void resultsChanged(int mode);

 private:
  QMainWindow* window_;
  CommandActions& commands_;
  QTabWidget* pages_;
  std::function<void()> refresh_;
  dupes::CatalogMedia media_;
  DupSearchFlow flow_;
  TfrmDupSearch* dialog_ = nullptr;
};

}  // namespace fv
