#pragma once
// The file list's copy commands in the window: the copy submenu of the
// list's pop-up menu and the copy tool button run the file-list export over
// the selected rows, with progress in the status bar while a long listing
// is built.

#include <QObject>
#include <functional>
#include <vector>

#include "catalog/records.h"
#include "ui/logic/command_map.h"

class QLabel;
class QMenu;

namespace fv {

class CommandActions;
struct TRecord;

class ListExport : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<std::vector<const TRecord*>()> selected_rows;  // in list order
    std::function<EntryId()> current_node;                       // -1 = the catalog
  };
  // `status` is the status-bar panel that shows the progress; the copy
  // submenu's items are shown or hidden as `list_menu` opens.
  ListExport(CommandActions& commands, QMenu* list_menu, QLabel* status, Hooks hooks, QObject* parent);

  // Runs a file-list copy command; false when `c` is none.
  bool Run(Cmd c);
  bool Running() const { return running_; }

 private:
  void Export(int form, bool simple);

  CommandActions& commands_;
  QLabel* status_;
  Hooks hooks_;
  bool running_ = false;
};

}  // namespace fv
