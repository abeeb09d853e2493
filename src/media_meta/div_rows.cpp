/*
 * Helpers shared by the media-list windows: the header-click sort over DivRow vectors, the
 * conversion of a selection into unticked rows, the registered-time text, and the
 * discard-or-reload step that closing a window goes through.
 */
#include "media_meta/div_rows.h"

#include <algorithm>

#include "catalog/catalog.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "settings/settings.h"

namespace fv {

void DivSort::Click(std::vector<DivRow>& rows, int col,
                    const std::function<std::string(const DivRow&, int)>& cell) {
  ascending = clicked ? !ascending : true;
  clicked = true;
  column = col;
  std::vector<std::pair<std::string, DivRow>> keyed;
  keyed.reserve(rows.size());
  for (DivRow& r : rows) {
    // For every column but the name, the name is appended after "_", so rows with the same cell
    // text fall into name order. For example, kind "CD" and name "x" give the key "CD_x".
    std::string key = col == 0 ? r.rec.Name : cell(r, col) + "_" + r.rec.Name;
    keyed.emplace_back(std::move(key), std::move(r));
  }
  const bool asc = ascending;
  // The sort is stable, so rows with equal keys keep their previous order. Descending flips the
  // comparison rather than negating the result, which keeps the ordering strict.
  std::stable_sort(keyed.begin(), keyed.end(), [asc](const auto& a, const auto& b) {
    const int c = text::Compare(a.first, b.first);
    return asc ? c < 0 : c > 0;
  });
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}

std::vector<DivRow> ToDivRows(const std::vector<TRecordDiv>& sel) {
  std::vector<DivRow> rows;
  rows.reserve(sel.size());
  for (const TRecordDiv& d : sel) rows.push_back(DivRow{d, false, {}});
  return rows;
}

std::string RegisteredText(const TRecordDiv& r) {
  return FormatDosTime(ReadSettingString(SettingKey::REG_FormatUpdateDateTime),
                       static_cast<DosTime>(r.Registered));
}

bool DiscardChanges(Catalog& cat, MediaNameLists& lists, bool& changed, bool reload) {
  if (changed) {
    if (Platform().messages->Show(text::Utf8ToCp932("変更内容を取り消しますか？"), std::string(), MsgIcon::Warning,
                                  MsgButtons::YesNo) != MsgResult::Yes)
      return false;
    // Yes always reloads, even when only closing the window, because the in-memory table still
    // holds the unwanted changes.
    reload = true;
  }
  if (reload) ReloadCatalog(cat, lists);
  changed = false;
  return true;
}

void ReloadCatalog(Catalog& cat, MediaNameLists& lists) {
  // Recount and the list rebuild run even when no catalog file is open.
  if (cat.IsOpen()) cat.LoadCatalog();
  cat.Recount();
  lists.RebuildAll(cat);
}

}  // namespace fv
