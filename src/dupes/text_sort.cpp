/*
 * Adapts a key buffer and its offsets to SortTexts. The text count is off.size() - 1 because off
 * also holds the closing offset.
 */
#include "dupes/text_sort.h"

namespace fv::dupes {

void SortKeyTexts(const std::string& keys, const std::vector<std::uint64_t>& off, std::vector<std::uint32_t>& order,
                  bool two_threads) {
  SortTexts(
      off.size() - 1,
      [&](std::size_t i) { return std::string_view(keys.data() + off[i], static_cast<std::size_t>(off[i + 1] - off[i])); },
      order, two_threads);
}

}  // namespace fv::dupes
