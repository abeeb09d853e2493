#pragma once
// The search page's part of the window benchmark (see gui_bench_search.cpp).

#include <string>

namespace fv::bench {

// Builds its catalog under dir, measures and prints its lines.
void SearchFromThePage(const std::string& dir);

}  // namespace fv::bench
