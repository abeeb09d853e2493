#pragma once
// The file list's copy commands without the window: which export each
// command runs, the kind of the current node, when the folder form is
// offered, and the progress text of a long export.

#include <optional>
#include <string>

#include "catalog/records.h"
#include "export/export_settings.h"
#include "export/listing.h"
#include "ui/logic/command_map.h"

namespace fv {

// The export a file-list copy command runs; the tool button and
// "ファイル名(&N)" follow REG_ClipBordDefault (`stored_default`). Nothing
// for a command that is no file-list copy.
std::optional<ExportForm> ListCopyForm(Cmd c, int stored_default);

// The kind of the current tree node (-1 = the catalog).
NodeLevel NodeLevelOf(EntryId current);

// "フォルダ配下すべて(&A)" is offered only below the catalog node.
inline bool CopyFolderAllVisible(EntryId current) { return current >= 0; }

// Status text while an export builds its lines (cp932).
std::string ExportProgressText(int lines);

}  // namespace fv
