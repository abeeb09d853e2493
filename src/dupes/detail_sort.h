#pragma once
// The order of a detail grid by the column whose header was clicked.

#include <cstddef>
#include <optional>
#include <vector>

#include "dupes/detail_copy.h"

namespace fv::dupes {

// A grid's sort: none until a header is clicked; clicking the same header
// again turns the order round. Kept while the program runs, so a grid
// filled again shows its rows in the order the user chose.
struct DetailSort {
  std::optional<DetailColumn> column;
  bool descending = false;

  void Click(DetailColumn c) {
    descending = column == c ? !descending : false;
    column = c;
  }
};

// Row positions in the order of the sort; without a column, store order.
// Rows that tie keep store order. Texts compare by the Japanese collation
// ignoring case, times by their value, numbers by their value.
std::vector<std::size_t> DetailOrder(const std::vector<DetailRow>& rows, const DetailSort& sort);

}  // namespace fv::dupes
