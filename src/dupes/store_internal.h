#pragma once
// What the store files of this folder share: reading store records, the
// order of a group list, and a thread guard. Not for use outside src/dupes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "dupes/result_store.h"
#include "dupes/store_format.h"
#include "platform/files.h"
#include "platform/text.h"

namespace fv::dupes {

inline std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }

// Joins a helper thread when the scope is left (also by an exception).
struct JoinOnExit {
  std::thread& t;
  ~JoinOnExit() {
    if (t.joinable()) t.join();
  }
};

// Records moved per read or write.
constexpr std::size_t kChunkRecords = 4096;

// The name shown for a record: the whole long name (through names) when the
// stored one may be cut.
std::string DisplayName(const StoreRecord& r, const MediaSource* names);
RowFields FieldsOf(const StoreRecord& r);
StoreRow RowOf(const StoreRecord& r, const MediaSource* names);

// Reads records from `offset` on, count at most, handing each to take
// (which returns false to stop). False on a short read.
template <typename Take>
bool ReadRecords(File& f, std::int64_t offset, std::int64_t count, Take take) {
  std::vector<StoreRecord> buf;
  while (count > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(count, kChunkRecords));
    buf.resize(want);
    std::size_t got = 0;
    if (!f.ReadAt(offset, buf.data(), want * sizeof(StoreRecord), got)) return false;
    std::size_t whole = got / sizeof(StoreRecord);
    for (std::size_t i = 0; i < whole; ++i)
      if (!take(buf[i])) return true;
    if (whole < want) return false;
    offset += static_cast<std::int64_t>(got);
    count -= static_cast<std::int64_t>(want);
  }
  return true;
}

// Puts the rows in the order of their display names: case-insensitive
// collation, then the folded bytes, then file order.
void SortRows(GroupSet& set);

}  // namespace fv::dupes
