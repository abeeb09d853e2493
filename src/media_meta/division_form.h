#pragma once
// The rules of the classification and storage-location management window:
// the two modes, the tab rows, the before and after lists, moving media,
// adding names, the storage-detail edit, the detail pane and closing.
// Changes stay in the media table in memory until Save.

#include <cstdint>
#include <string>
#include <vector>

#include "browse/properties.h"
#include "media_meta/div_rows.h"

namespace fv {

class Catalog;
class MediaNameLists;

enum class DivisionMode { Classification, Location };

class DivisionForm {
 public:
  static constexpr int kColumns = 5;
  static constexpr std::size_t kMaxName = 26;
  static constexpr std::size_t kMaxDetail = 10;

  DivisionForm(Catalog& cat, MediaNameLists& lists) : cat_(cat), lists_(lists) {}

  // Opening: clears the flags, builds everything and selects the left tab
  // of the classification filter.
  void Open(DivisionMode mode);
  // The mode tab row: rebuilds everything below without asking.
  void SetMode(DivisionMode mode);
  DivisionMode Mode() const { return mode_; }
  bool LocationMode() const { return mode_ == DivisionMode::Location; }

  // Texts and colours of the mode (cp932; colours RGB).
  std::string Title() const;
  std::string AddCaption() const;
  std::uint32_t HeaderColour() const { return LocationMode() ? 0x00FFFF : 0x00FF00; }
  std::uint32_t TextColour() const { return LocationMode() ? 0x0000FF : 0x008000; }
  static std::string ColumnCaption(DivisionMode mode, int column);
  std::string Cell(const DivRow& row, int column) const;

  // Tab rows.
  const std::vector<std::string>& LeftTabs() const { return left_tabs_; }
  const std::vector<std::string>& RightTabs() const { return right_tabs_; }
  int LeftTab() const { return left_tab_; }
  int RightTab() const { return right_tab_; }
  std::string LeftTabText() const;
  std::string RightTabText() const;
  void SelectLeftTab(int i);
  void SelectRightTab(int i);

  // Lists in display order.
  const std::vector<DivRow>& LeftRows() const { return left_; }
  const std::vector<DivRow>& RightRows() const { return right_; }
  void SetTicked(int row, bool on);
  void TickAll(bool on);
  int TickedCount() const;
  DivSort& LeftSort() { return left_sort_; }
  DivSort& RightSort() { return right_sort_; }
  void SortLeft(int column);
  void SortRight(int column);

  // Headers, hints and enabling of ">" (all = false) and ">>" (all = true).
  std::string LeftHeader() const;
  std::string RightHeader() const;
  std::string MoveHint(bool all) const;
  bool CanMove(bool all) const;
  // ">" moves the ticked rows, ">>" ticks every row first.
  void Move(bool all);

  // Adding a name: empty text on success, else the information message
  // (the tab holding the name is then selected for a duplicate).
  std::string AddName(const std::string& name);

  // Storage detail (location mode): a right-list row chosen for editing.
  void SelectRightRow(int row);
  const std::string& DetailText() const { return detail_text_; }
  bool DetailEnabled() const { return detail_medium_ >= 0; }
  void StoreDetail(const std::string& text);

  // The detail pane for a row of either list.
  std::vector<PropertyRow> DetailRows(const DivRow& row) const;
  std::vector<LegendEntry> DetailSlices(const DivRow& row) const;

  // Closing. Save writes the media table; Cancel asks when something
  // changed and reloads; CloseWindow asks when something changed. Each
  // returns whether the window closes.
  bool Save();
  bool Cancel();
  bool CloseWindow();
  bool Changed() const { return changed_; }
  bool Moved() const { return moved_; }

 private:
  void Rebuild();
  void RebuildTabs();
  void FillLeft();
  void FillRight();
  int Select(int list, const std::string& name);

  Catalog& cat_;
  MediaNameLists& lists_;
  DivisionMode mode_ = DivisionMode::Classification;
  std::vector<std::string> left_tabs_, right_tabs_;
  int left_tab_ = 0, right_tab_ = -1;
  std::vector<DivRow> left_, right_;
  DivSort left_sort_, right_sort_;
  bool changed_ = false, moved_ = false;
  int detail_medium_ = -1;
  std::string detail_text_;
};

}  // namespace fv
