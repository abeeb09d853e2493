#pragma once
// What a row list view needs to know about its columns: how many, which
// data column each display position shows, its caption, width and
// alignment. The file list's layout is one such set (user-ordered, stored);
// the search result list has a fixed one.

#include <string>

namespace fv {

class ListColumns {
 public:
  virtual ~ListColumns() = default;
  virtual int Count() const = 0;
  virtual int KindAt(int position) const = 0;  // -1 outside the columns
  virtual int WidthAt(int position) const = 0;
  // catalog_level: the rows are media (the file list's column 7 changes).
  virtual std::string CaptionAt(int position, bool catalog_level) const = 0;
  virtual bool RightAlignedAt(int position, bool catalog_level) const = 0;
};

// The thirteen columns of the search result list, in their fixed order.
class SearchListColumns : public ListColumns {
 public:
  int Count() const override;
  int KindAt(int position) const override;
  int WidthAt(int position) const override;
  std::string CaptionAt(int position, bool catalog_level) const override;
  bool RightAlignedAt(int position, bool catalog_level) const override;
};

}  // namespace fv
