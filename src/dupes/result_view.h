#pragma once
// The rules of the duplicate and similar result lists without their
// windows: the texts of the status panels, the name search through a kinds
// list with its wrap, the path column and the icon of a kind.

#include <functional>
#include <string>
#include <string_view>

#include "dupes/result_store.h"

namespace fv {
class ExtensionImages;
}

namespace fv::dupes {

// Status panel 0 while the kinds are put in: G + "種類の重複ファイル表示中...".
std::string KindsFillingText(StoreMode mode, int groups);
// Status panel 0 once filled: G + "種類、" + N + "件の重複ファイル"; with no
// kinds or no members "重複ファイルなし".
std::string KindsSummaryText(StoreMode mode, int groups, int members);
// Status panel 1: n + "件の詳細情報".
std::string DetailCountText(int n);

// Name search in a kinds list.
struct NameSearch {
  enum Outcome { Found, EmptyText, NotFound };
  Outcome outcome = NotFound;
  int row = -1;
};
// Rows match when their name, lower-cased, contains the text lower-cased.
// Downward from the row after `selected` to the last, then from the first
// up to and including `selected`; upward the mirror. selected -1: none.
NameSearch FindName(std::string_view text, int rows, int selected, bool down,
                    const std::function<std::string(int row)>& name_at);
// "検索文字列が不明です" and "未検出!!".
std::string EmptySearchMessage();
std::string NotFoundMessage();

// The "パス名" cell from a folder path "MEDIUM\A\B": "A\B\" (the medium's
// name left out, every folder followed by "\"); "" for the medium's top.
std::string PathCell(const std::string& folder_path);

// The image of a kind's name: the extension's image, or the file image 10
// without a look-up when high_speed (REG_DupListHighSpeedShow = 1).
int KindImage(std::string_view name, bool high_speed, ExtensionImages* images);

// Whether the similar detail grids show "No": stores of format 2 and up.
inline bool ShowsMemberNumber(std::int32_t format) { return format >= 2; }

}  // namespace fv::dupes
