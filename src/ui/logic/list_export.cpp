/*
 * Maps file-list copy commands to export forms, classifies the current tree node and builds the
 * status text of a long export.
 */
#include "ui/logic/list_export.h"

#include "platform/text.h"
#include "platform/timefmt.h"

namespace fv {

std::optional<ExportForm> ListCopyForm(Cmd c, int stored_default) {
  switch (c) {
    case Cmd::CopyNameSimple: return ExportForm{0, true};
    case Cmd::CopyPathSimple: return ExportForm{1, true};
    case Cmd::CopyPath: return ExportForm{1, false};
    case Cmd::CopyFolderAll: return ExportForm{2, false};
    case Cmd::CopyMediumAll: return ExportForm{3, false};
    case Cmd::CopyName:
    // These two take their form from the stored default instead of a fixed one.
    case Cmd::CopyToClipboard: return DefaultExportForm(stored_default);
    default: return std::nullopt;
  }
}

NodeLevel NodeLevelOf(EntryId current) {
  // Any negative id is the catalog; an id whose entry part is 0 is a medium's root, anything else
  // a folder.
  if (current < 0) return NodeLevel::Catalog;
  return EntryOf(current) == 0 ? NodeLevel::Medium : NodeLevel::Folder;
}

std::string ExportProgressText(int lines) {
  return text::Utf8ToCp932("出力中... ") + FormatNumber(lines) + text::Utf8ToCp932(" 行");
}

}  // namespace fv
