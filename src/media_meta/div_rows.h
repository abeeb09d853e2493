#pragma once
// Rows of the media lists of the classification and storage-detail
// windows: a selected medium with its tick, the header-click sort and the
// shared "変更内容を取り消しますか？" question.

#include <functional>
#include <string>
#include <vector>

#include "media_meta/name_lists.h"

namespace fv {

class Catalog;
class MediaNameLists;

struct DivRow {
  TRecordDiv rec;
  bool ticked = false;
  std::string new_detail;  // storage-detail list: the name assigned last
};

// A list's sort state: no arrow until a header is clicked.
struct DivSort {
  int column = -1;
  bool ascending = true;
  // A header click: reverses the direction (ascending first) and sorts by
  // the column. Key of column 0 is the name, of others text + "_" + name,
  // compared case-sensitively with the locale's collation.
  void Click(std::vector<DivRow>& rows, int col, const std::function<std::string(const DivRow&, int)>& cell);
  void Clear() { column = -1; ascending = true; }
  bool clicked = false;
};

std::vector<DivRow> ToDivRows(const std::vector<TRecordDiv>& sel);
// "登録日時" with the setting's picture.
std::string RegisteredText(const TRecordDiv& r);

// "キャンセル" (reload = true) or closing the window (false): with
// changes, asks "変更内容を取り消しますか？" (warning, Yes/No) and on Yes
// reloads; without changes "キャンセル" reloads silently and closing
// leaves the catalog alone. Returns whether the window closes.
bool DiscardChanges(Catalog& cat, MediaNameLists& lists, bool& changed, bool reload);
// Reads the media and comment tables again from the open catalog file,
// dropping every change in memory, and rebuilds the name lists.
void ReloadCatalog(Catalog& cat, MediaNameLists& lists);

}  // namespace fv
