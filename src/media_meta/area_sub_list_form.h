#pragma once
// The rules of the storage-detail list: the media of one storage location,
// numbered in display order with a prefix and a zero-padded serial number.
// Names stay in the media table in memory until Save.

#include <string>
#include <vector>

#include "media_meta/div_rows.h"

namespace fv {

class Catalog;
class MediaNameLists;

class AreaSubListForm {
 public:
  static constexpr int kColumns = 5;
  static constexpr std::size_t kMaxNumber = 5;
  static constexpr int kMaxPrefix = 9;  // characters
  static constexpr std::size_t kMaxDetail = 10;

  AreaSubListForm(Catalog& cat, MediaNameLists& lists) : cat_(cat), lists_(lists) {}

  // Opening: clears the changed flag, takes the prefix from the settings,
  // builds the tab row (keeping the tab by text) and lists its media. The
  // number keeps its text between openings.
  void Open();

  const std::string& Prefix() const { return prefix_; }
  void SetPrefix(const std::string& cp932) { prefix_ = cp932; }
  const std::string& Number() const { return number_; }
  // Keeps only the digits, at most five.
  void SetNumber(const std::string& text);
  // "例：" + prefix + number.
  std::string Example() const;
  // The suffix of the k-th ticked row: the last w digits of n + k, where w
  // is the number's length.
  static std::string Suffix(const std::string& number, int k);

  static std::string ColumnCaption(int column);
  std::string Cell(const DivRow& row, int column) const;

  const std::vector<std::string>& Tabs() const { return tabs_; }
  int Tab() const { return tab_; }
  void SelectTab(int i);

  const std::vector<DivRow>& Rows() const { return rows_; }
  void SetTicked(int row, bool on);
  void TickAll(bool on);
  DivSort& Sort() { return sort_; }
  void SortBy(int column);
  // Moves a row one place; returns its new place (the same when it cannot
  // move).
  int MoveUp(int row);
  int MoveDown(int row);

  // Names the ticked rows in display order. Empty text when done, else the
  // message for the user (nothing changed then).
  std::string Assign();

  // Closing, as in the management window; each returns whether the window
  // closes.
  bool Save();
  bool Cancel();
  bool CloseWindow();
  bool Changed() const { return changed_; }

 private:
  void Fill();

  Catalog& cat_;
  MediaNameLists& lists_;
  std::string prefix_;
  std::string number_ = "001";
  std::vector<std::string> tabs_;
  int tab_ = 0;
  std::vector<DivRow> rows_;
  DivSort sort_;
  bool changed_ = false;
};

}  // namespace fv
