/*
 * Orders a detail grid without moving its rows: an index list starts in store order and is stably
 * sorted, by collation keys made once per row for text columns or by numeric fields otherwise.
 */
#include "dupes/detail_sort.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "platform/text.h"

namespace fv::dupes {

namespace {

// Null for numeric columns, which is how DetailOrder chooses between text and number comparison.
const std::string* TextOf(const DetailRow& r, DetailColumn c) {
  switch (c) {
    case DetailColumn::Name: return &r.name;
    case DetailColumn::Medium: return &r.medium;
    case DetailColumn::Path: return &r.path;
    case DetailColumn::Classification: return &r.classification;
    case DetailColumn::Location: return &r.location;
    case DetailColumn::LocationDetail: return &r.location_detail;
    default: return nullptr;
  }
}

std::uint64_t NumberOf(const DetailRow& r, DetailColumn c) {
  switch (c) {
    // Read as unsigned, so a negative number such as -1 becomes 4294967295 and sorts after every
    // positive one.
    case DetailColumn::No: return static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.no));
    case DetailColumn::Time: return r.dos_time;
    case DetailColumn::Size: return r.size;
    default: return 0;
  }
}

}  // namespace

std::vector<std::size_t> DetailOrder(const std::vector<DetailRow>& rows, const DetailSort& sort) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (!sort.column) return order;
  const DetailColumn c = *sort.column;
  // A default row only answers whether the column is text, since TextOf's answer depends on the
  // column alone.
  static const DetailRow probe;
  if (TextOf(probe, c)) {
    // Collation keys once per row: a grid holds a kind's members, a few
    // thousand at most, but comparing keys is far cheaper than collating.
    std::vector<std::string> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = text::SortKeyNoCase(*TextOf(rows[i], c));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      // Descending swaps the operands instead of reversing the sorted list, so tied rows still
      // keep store order.
      return sort.descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const std::uint64_t x = NumberOf(rows[a], c), y = NumberOf(rows[b], c);
      return sort.descending ? y < x : x < y;
    });
  }
  return order;
}

}  // namespace fv::dupes
