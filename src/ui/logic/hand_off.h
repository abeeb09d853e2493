#pragma once
// What the running window does with a request handed over by a later start
// of the program: it always comes to the front; a named catalog is opened
// as the open command would open it, once the window may do so.

#include <string>

namespace fv {

enum class HandOffAction {
  Raise,   // nothing to open (no file, or the catalog already open)
  Open,    // open the file now
  Wait,    // try again shortly: start-up or the background loaders
  Refuse,  // the user's own work holds the window: say so, open nothing
};

struct HandOffState {
  bool started = false;          // the window shows its catalog
  bool busy = false;             // reading, optimising, searching, marking
  bool modal = false;            // a dialog or message box is open
  bool workers_running = false;  // loaders of the duplicate and similar stores
  std::string open_catalog;      // path of the catalog that is open
};

HandOffAction DecideHandOff(const std::string& file, const HandOffState& s);

// The warning of a refused request (cp932).
std::string HandOffRefusedText(const std::string& path);

}  // namespace fv
