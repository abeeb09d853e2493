// The group list in memory and its name lookup.

#include "dupes/result_store.h"

#include <cstring>

#include "dupes/collate.h"

namespace fv::dupes {

// Clear returns the set to the empty state that ReadGroups starts from. lookup is cleared together
// with rows and names, so Find cannot return an index into rows that no longer exist.
void GroupSet::Clear() {
  rows = {};
  names = {};
  lookup.Clear();
  groups = 0;
  members = 0;
  format = 0;
  has_separators = false;
  separators.clear();
}

StoreRow GroupSet::RowAt(std::size_t i) const {
  StoreRow row;
  static_cast<RowFields&>(row) = rows[i];
  row.name = std::string(NameOf(i));
  return row;
}

void GroupSet::BuildLookup() {
  lookup.Clear();
  lookup.Reserve(rows.size());
  // Each name folded once, where it lies in names (folding keeps lengths).
  std::string folded(names.size(), '\0');
  std::vector<std::uint64_t> hashes(rows.size());
  auto folded_of = [&](std::size_t i) { return std::string_view(folded.data() + rows[i].name_at, rows[i].name_len); };
  std::string one;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    one.clear();
    AppendFolded(NameOf(i), one);
    // The folded name goes to the same offset that the original has in names. That lets
    // folded_of(i) reuse rows[i].name_at and name_len unchanged.
    std::memcpy(folded.data() + rows[i].name_at, one.data(), one.size());
    hashes[i] = HashBytes(one);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Prefetches the slot of the row 16 places ahead, so that memory is loading while the current
    // row is inserted.
    if (i + 16 < rows.size()) lookup.Prefetch(hashes[i + 16]);
    // A row whose folded name is already present is not inserted. Find therefore returns the
    // earliest such row in the current row order.
    lookup.InsertIfAbsent(static_cast<std::uint32_t>(i), folded_of(i), hashes[i],
                          [this](std::uint32_t k) { return NameOf(k); });
  }
}

// Folds the query the same way BuildLookup folded the names. A name not in the table gives
// FoldedTable::kNone.
std::uint32_t GroupSet::Find(std::string_view name) const {
  std::string folded;
  AppendFolded(name, folded);
  return lookup.Find(folded, HashBytes(folded), [this](std::uint32_t k) { return NameOf(k); });
}

}  // namespace fv::dupes
