/*
 * Indexes the changed rows by entry id, then walks the other list once, giving each matching row
 * the mark and state image and widening the changed span.
 */
#include "ui/logic/mark_sync.h"

#include <unordered_map>

namespace fv {

std::pair<int, int> CopyMarks(const std::vector<TRecord*>& changed, RowList& other) {
  std::pair<int, int> span{-1, -1};
  if (changed.empty() || other.empty()) return span;
  std::unordered_map<EntryId, const TRecord*> by_id;
  by_id.reserve(changed.size());
  for (const TRecord* r : changed) by_id[r->Id] = r;
  for (std::size_t i = 0; i < other.size(); ++i) {
    TRecord& row = other[i];
    auto it = by_id.find(row.Id);
    // The record stored for an id is never copied onto itself or counted in the span.
    if (it == by_id.end() || &row == it->second) continue;
    row.Mark = it->second->Mark;
    row.StateIndex = it->second->StateIndex;
    const int pos = static_cast<int>(i);
    if (span.first < 0) span.first = pos;
    span.second = pos;
  }
  return span;
}

}  // namespace fv
