#include "ui/logic/hand_off.h"

#include "platform/text.h"

namespace fv {

HandOffAction DecideHandOff(const std::string& file, const HandOffState& s) {
  if (file.empty() || (s.started && file == s.open_catalog)) return HandOffAction::Raise;
  // The loaders end on their own within moments; a read, a search or an
  // open dialog is the user's and may last: replacing the catalog under it
  // later would surprise more than a word now.
  if (s.busy || s.modal) return s.started ? HandOffAction::Refuse : HandOffAction::Wait;
  if (!s.started || s.workers_running) return HandOffAction::Wait;
  return HandOffAction::Open;
}

std::string HandOffRefusedText(const std::string& path) {
  return text::Utf8ToCp932("処理中...\r\n処理が完了してから、もう一度開いてください\r\n") + text::Utf8ToCp932(path);
}

}  // namespace fv
