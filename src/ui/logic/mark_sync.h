#pragma once
// The file list and the search result list can show the same entry; a mark
// toggled in one list is copied to the other's row.

#include <utility>
#include <vector>

#include "browse/sorting.h"

namespace fv {

// Gives every row of `other` that shows the entry of a changed row that
// row's mark. Returns the first and last display position changed, or
// {-1, -1} when none did.
std::pair<int, int> CopyMarks(const std::vector<TRecord*>& changed, RowList& other);

}  // namespace fv
