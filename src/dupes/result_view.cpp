/*
 * Builds the status texts, the name search, the path cell and the icon index of the duplicate and
 * similar result lists, with no window code. Texts are written in UTF-8 and converted to CP932 by
 * Sj. Dup chooses between the duplicate and the similar wording from the store mode.
 */
#include "dupes/result_view.h"

#include "browse/row_format.h"
#include "platform/text.h"
#include "platform/timefmt.h"

namespace fv::dupes {

namespace {

std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }

bool Dup(StoreMode m) { return m == StoreMode::Duplicate; }

}  // namespace

std::string KindsFillingText(StoreMode mode, int groups) {
  return FormatNumber(groups) + Sj(Dup(mode) ? "種類の重複ファイル表示中..." : "種類の似たようなファイル表示中...");
}

std::string KindsSummaryText(StoreMode mode, int groups, int members) {
  // A count of zero or below shows the "none" text instead of a number.
  if (groups <= 0 || members <= 0) return Sj(Dup(mode) ? "重複ファイルなし" : "似たようなファイルなし");
  return FormatNumber(groups) + Sj("種類、") + FormatNumber(members) +
         Sj(Dup(mode) ? "件の重複ファイル" : "件の似たようなファイル");
}

std::string DetailCountText(int n) { return FormatNumber(n) + Sj("件の詳細情報"); }

std::string EmptySearchMessage() { return Sj("検索文字列が不明です"); }
std::string NotFoundMessage() { return Sj("未検出!!"); }

NameSearch FindName(std::string_view text, int rows, int selected, bool down,
                    const std::function<std::string(int row)>& name_at) {
  NameSearch r;
  const std::string wanted = text::ToLower(text);
  if (wanted.empty()) {
    r.outcome = NameSearch::EmptyText;
    return r;
  }
  // With no rows the outcome stays NotFound.
  if (rows <= 0) return r;
  // A selection past the end counts as no selection.
  if (selected >= rows) selected = -1;
  // With no selection the start lies just outside the list, so a downward search begins at row 0
  // and an upward one at the last row. Example: rows 5, down, selected 3 tries rows 4, 0, 1, 2, 3.
  const int from = selected < 0 ? (down ? -1 : rows) : selected;
  for (int k = 1; k <= rows; ++k) {
    // Adding rows before the second % keeps the result in 0..rows-1 when from - k is negative.
    // Example: from 0, k 1, rows 5 gives (-1 % 5 + 5) % 5 = 4.
    const int row = down ? (from + k) % rows : ((from - k) % rows + rows) % rows;
    if (text::ToLower(name_at(row)).find(wanted) != std::string::npos) {
      r.outcome = NameSearch::Found;
      r.row = row;
      return r;
    }
  }
  return r;
}

std::string PathCell(const std::string& folder_path) {
  // The first component is the medium's name; a "\" is only looked for
  // between characters, never inside a double-byte one.
  std::size_t i = 0;
  while (i < folder_path.size() && folder_path[i] != '\\') i += text::CharLen(folder_path, i);
  // No separator means the path is only the medium's name, so the cell is empty. Example:
  // "MEDIUM\A" gives "A\".
  if (i >= folder_path.size()) return {};
  std::string rest = folder_path.substr(i + 1);
  if (!rest.empty()) rest.push_back('\\');  // folder paths never end in a separator
  return rest;
}

int KindImage(std::string_view name, bool high_speed, ExtensionImages* images) {
  if (high_speed || !images) return 10;
  return images->ImageFor(name);
}

}  // namespace fv::dupes
