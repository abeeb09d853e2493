// Reading the store files: records, rows and the group list.

#include "dupes/result_store.h"

#include <memory>
#include <string>
#include <vector>

#include "dupes/collate.h"
#include "dupes/store_format.h"
#include "dupes/store_internal.h"
#include "dupes/text_sort.h"
#include "platform/files.h"
#include "platform/services.h"

namespace fv::dupes {

std::string DisplayName(const StoreRecord& r, const MediaSource* names) {
  std::string_view stored = r.Name.view();
  if (stored.size() >= 90 && names) return names->FullName(r.EntryId, stored);
  return std::string(stored);
}

RowFields FieldsOf(const StoreRecord& r) {
  RowFields f;
  f.id = r.EntryId;
  f.time = r.Time;
  f.size = r.Size32;
  f.first = r.Position;
  f.next = r.NextKind;
  f.kind_size = r.KindSize;
  return f;
}

StoreRow RowOf(const StoreRecord& r, const MediaSource* names) {
  StoreRow row;
  static_cast<RowFields&>(row) = FieldsOf(r);
  row.name = DisplayName(r, names);
  return row;
}

// Puts the rows in the order of their display names: case-insensitive
// collation, then the folded bytes, then file order. A store this program
// wrote is in that order already, apart from long display names.
void SortRows(GroupSet& set) {
  const std::size_t n = set.rows.size();
  NoCaseCollator coll;
  std::vector<std::uint64_t> off(n + 1);
  std::string keys;
  for (std::size_t i = 0; i < n; ++i) {
    off[i] = keys.size();
    coll.AppendKey(set.NameOf(i), keys);
    keys.push_back('\0');
    AppendFolded(set.NameOf(i), keys);
  }
  off[n] = keys.size();
  auto key = [&](std::size_t i) { return std::string_view(keys.data() + off[i], off[i + 1] - off[i]); };
  bool sorted = true;
  for (std::size_t i = 1; i < n && sorted; ++i) sorted = !(key(i) < key(i - 1));
  if (sorted) return;
  std::vector<std::uint32_t> idx;
  SortKeyTexts(keys, off, idx);
  std::vector<GroupSet::Row> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = set.rows[idx[i]];
  set.rows.swap(out);
}

bool ReadGroups(const std::string& path, StoreMode mode, const MediaSource* names, GroupSet& out) {
  out.Clear();
  if (path.empty()) return false;
  std::string err;
  auto f = Platform().files->Open(path, OpenMode::Read, err);
  if (!f) return false;
  std::int64_t header_size = mode == StoreMode::Duplicate ? kDupHeaderSize : kLikeHeaderSize;
  std::int64_t first_group;
  if (mode == StoreMode::Duplicate) {
    StoreHeader h;
    if (!f->ReadExact(0, &h, sizeof h)) return false;
    out.format = h.Format;
    out.groups = h.Groups;
    out.members = h.Members;
  } else {
    auto h = std::make_unique<LikeStoreHeader>();
    if (!f->ReadExact(0, h.get(), sizeof *h)) return false;
    out.format = h->Head.Format;
    out.groups = h->Head.Groups;
    out.members = h->Head.Members;
    out.has_separators = true;
    out.separators = std::string(h->Separators.view());  // a length above 127 reads as 127
  }
  if (out.groups < 0 || out.members < 0) {
    // Negative counts describe no store this program writes: no kinds.
    out.groups = 0;
    out.members = 0;
    return false;
  }
  first_group = header_size + static_cast<std::int64_t>(out.members) * kStoreRecordSize;
  bool ok = ReadRecords(*f, first_group, out.groups, [&](const StoreRecord& r) {
    // Group records of the similar store hold words, not file names: the
    // long-name lookup would put a file's name in place of a long word.
    const std::string name = DisplayName(r, mode == StoreMode::Duplicate ? names : nullptr);
    GroupSet::Row row;
    static_cast<RowFields&>(row) = FieldsOf(r);
    row.name_at = out.names.size();
    row.name_len = static_cast<std::uint32_t>(name.size());
    out.names += name;
    out.rows.push_back(row);
    return r.NextKind != 0;
  });
  f.reset();
  SortRows(out);
  out.BuildLookup();
  return ok;
}

}  // namespace fv::dupes
