#pragma once
// Sorting byte-string texts (collation keys) fast, on one or two threads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dupes/store_internal.h"

namespace fv::dupes {

// Order of the texts keys[off[i] .. off[i+1]) compared as byte strings;
// equal texts keep their order. A text that ends where another goes on
// must not tie with it through a NUL byte (collation keys hold none; a NUL
// separator is always followed by text). Sorted 24 bytes at a time: each entry carries the next 24
// bytes of its text, and only runs that tie on them look further, so few
// comparisons touch the texts themselves.
template <typename TextOf>
void SortTexts(const std::size_t n, TextOf text_of, std::vector<std::uint32_t>& order, bool two_threads) {
  struct Entry {
    std::uint64_t p[3];
    std::uint32_t index;
  };
  std::vector<Entry> v(n);
  auto load = [&](Entry& e, std::size_t depth) {
    const std::string_view text = text_of(e.index);
    const std::size_t len = text.size();
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
    for (int w = 0; w < 3; ++w) {
      std::uint64_t p = 0;
      for (std::size_t b = 0; b < 8; ++b) {
        std::size_t at = depth + static_cast<std::size_t>(w) * 8 + b;
        p = p << 8 | (at < len ? t[at] : 0u);
      }
      e.p[w] = p;
    }
  };
  auto len_of = [&](const Entry& e) { return text_of(e.index).size(); };
  auto less = [](const Entry& a, const Entry& b) {
    for (int w = 0; w < 3; ++w)
      if (a.p[w] != b.p[w]) return a.p[w] < b.p[w];
    return false;
  };
  for (std::size_t i = 0; i < n; ++i) {
    v[i].index = static_cast<std::uint32_t>(i);
    load(v[i], 0);
  }
  struct Range {
    std::size_t begin, end, depth;
  };
  auto sort_range = [&](std::size_t begin, std::size_t end) {
    std::vector<Range> todo{{begin, end, 0}};
    while (!todo.empty()) {
      Range r = todo.back();
      todo.pop_back();
      std::sort(v.begin() + static_cast<std::ptrdiff_t>(r.begin), v.begin() + static_cast<std::ptrdiff_t>(r.end),
                less);
      for (std::size_t i = r.begin; i < r.end;) {
        std::size_t j = i + 1;
        while (j < r.end && !less(v[i], v[j])) ++j;
        if (j - i > 1) {
          bool longer = false;
          for (std::size_t k = i; k < j && !longer; ++k) longer = len_of(v[k]) > r.depth + 24;
          if (longer) {
            for (std::size_t k = i; k < j; ++k) load(v[k], r.depth + 24);
            todo.push_back({i, j, r.depth + 24});
          } else {
            // Whole texts tie but for their lengths: shorter first, then
            // the original order.
            std::sort(v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(j),
                      [&](const Entry& a, const Entry& b) {
                        return len_of(a) != len_of(b) ? len_of(a) < len_of(b) : a.index < b.index;
                      });
          }
        }
        i = j;
      }
    }
  };
  // Two threads: the texts are split by their first two bytes near the
  // middle, every text of the first part sorting before every text of the
  // second; each part is sorted on its own thread.
  std::size_t split = 0;
  if (two_threads && n >= 65536) {
    std::vector<std::size_t> count(65536, 0);
    for (const Entry& e : v) ++count[e.p[0] >> 48];
    std::size_t below = 0, bound = 0;
    for (; bound < 65536 && below + count[bound] <= n / 2; ++bound) below += count[bound];
    // The middle bucket goes to whichever part it leaves closer in size.
    if (bound < 65536 && below + count[bound] - n / 2 < n / 2 - below) below += count[bound++];
    if (below > 0 && below < n) {
      split = below;
      std::partition(v.begin(), v.end(), [bound](const Entry& e) { return (e.p[0] >> 48) < bound; });
    }
  }
  if (split > 0) {
    std::exception_ptr failed;
    std::thread helper([&] {
      try {
        sort_range(split, n);
      } catch (...) {
        failed = std::current_exception();
      }
    });
    {
      JoinOnExit join_helper{helper};
      sort_range(0, split);
    }
    if (failed) std::rethrow_exception(failed);
  } else {
    sort_range(0, n);
  }
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = v[i].index;
}

// SortTexts over the texts keys[off[i] .. off[i+1]).
void SortKeyTexts(const std::string& keys, const std::vector<std::uint64_t>& off, std::vector<std::uint32_t>& order,
                  bool two_threads = false);

}  // namespace fv::dupes
