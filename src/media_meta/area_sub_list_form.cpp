/*
 * Holds the state and rules of the storage-detail list: the prefix, the start number, the tab row
 * of storage locations, and the rows of the medium selection for the current tab. Open and
 * SelectTab refill the rows through the name lists. Sorting, moving and ticking change only the
 * row vector. Assign writes names into the catalog's media table in memory and sets the changed
 * flag that Save, Cancel and CloseWindow act on.
 */
#include "media_meta/area_sub_list_form.h"

#include <algorithm>
#include <cctype>

#include "browse/row_format.h"
#include "catalog/catalog.h"
#include "media_meta/name_lists.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace fv {

namespace {

std::string J(const char* utf8) { return text::Utf8ToCp932(utf8); }

}  // namespace

void AreaSubListForm::Open() {
  changed_ = false;
  prefix_ = ReadSettingString(SettingKey::REG_PrefixAreaSub);
  // The current tab is remembered by its text because rebuilding the lists can shift or remove
  // locations. If that text is gone, the first tab, which lists all names, is chosen.
  const std::string was = tab_ >= 0 && tab_ < static_cast<int>(tabs_.size()) ? tabs_[tab_] : std::string();
  lists_.RebuildAll(cat_);
  tabs_ = {AllNamesText()};
  tabs_.insert(tabs_.end(), lists_.LocationNames().begin(), lists_.LocationNames().end());
  auto it = std::find(tabs_.begin(), tabs_.end(), was);
  tab_ = it == tabs_.end() ? 0 : static_cast<int>(it - tabs_.begin());
  sort_.Clear();
  Fill();
}

void AreaSubListForm::SetNumber(const std::string& text) {
  number_.clear();
  // Non-digits are dropped and any digit past the fifth is ignored; for example, "12a34567" gives
  // "12345".
  for (char c : text)
    if (c >= '0' && c <= '9' && number_.size() < kMaxNumber) number_ += c;
}

std::string AreaSubListForm::Example() const { return J("例：") + prefix_ + number_; }

std::string AreaSubListForm::Suffix(const std::string& number, int k) {
  // Worked example: number "098" with k 3 gives w 3, mod 1000 and (98+3) % 1000 = 101, so "101".
  // Number "999" with k 2 gives 1001 % 1000 = 1, padded to "001", so the serial wraps within its
  // width. An empty number would make stoll throw, which is why Assign checks for it first.
  const std::size_t w = std::min(number.size(), kMaxNumber);
  long long mod = 1;
  for (std::size_t i = 0; i < w; ++i) mod *= 10;
  const long long n = std::stoll(number.substr(0, w));
  std::string s = std::to_string((n + k) % mod);
  if (s.size() < w) s.insert(0, w - s.size(), '0');
  return s;
}

std::string AreaSubListForm::ColumnCaption(int column) {
  switch (column) {
    case 0: return J("名前");
    case 1: return J("新保管詳細");
    case 2: return J("保管詳細");
    case 3: return J("登録日時");
    case 4: return J("メディア種類");
    default: return {};
  }
}

std::string AreaSubListForm::Cell(const DivRow& row, int column) const {
  switch (column) {
    case 0: return row.rec.Name;
    case 1: return row.new_detail;
    case 2: return row.rec.LocationDetail;
    case 3: return RegisteredText(row.rec);
    case 4: return DriveKindText(row.rec.Kind);
    default: return {};
  }
}

void AreaSubListForm::SelectTab(int i) {
  if (i < 0 || i >= static_cast<int>(tabs_.size())) return;
  tab_ = i;
  sort_.Clear();
  Fill();
}

void AreaSubListForm::Fill() {
  // The tab text names the location to select; before any tabs exist, all names are used.
  lists_.SelectMediaByLocation(cat_, 1, tabs_.empty() ? AllNamesText() : tabs_[tab_]);
  rows_ = ToDivRows(lists_.Selection(1));
}

void AreaSubListForm::SetTicked(int row, bool on) {
  if (row >= 0 && row < static_cast<int>(rows_.size())) rows_[static_cast<std::size_t>(row)].ticked = on;
}

void AreaSubListForm::TickAll(bool on) {
  for (DivRow& r : rows_) r.ticked = on;
}

void AreaSubListForm::SortBy(int column) {
  sort_.Click(rows_, column, [this](const DivRow& r, int c) { return Cell(r, c); });
}

int AreaSubListForm::MoveUp(int row) {
  // The first row and any out-of-range row come back unchanged, so the caller can reselect without
  // checking.
  if (row <= 0 || row >= static_cast<int>(rows_.size())) return row;
  std::swap(rows_[static_cast<std::size_t>(row)], rows_[static_cast<std::size_t>(row - 1)]);
  return row - 1;
}

int AreaSubListForm::MoveDown(int row) {
  if (row < 0 || row + 1 >= static_cast<int>(rows_.size())) return row;
  std::swap(rows_[static_cast<std::size_t>(row)], rows_[static_cast<std::size_t>(row + 1)]);
  return row + 1;
}

std::string AreaSubListForm::Assign() {
  if (number_.empty()) return J("連番の開始番号を入力してください。");
  int k = 0;
  // k counts only ticked rows, in the current display order. With prefix "AB", number "009" and
  // the first and third rows ticked, those rows get "AB009" and "AB010".
  for (DivRow& r : rows_) {
    if (!r.ticked) continue;
    r.new_detail = prefix_ + Suffix(number_, k++);
    // new_detail keeps the full text for display, while the catalog receives it cut by
    // CutBytesSafe to kMaxDetail.
    cat_.SetLocationDetail(r.rec.MediumIndex, text::CutBytesSafe(r.new_detail, kMaxDetail));
    changed_ = true;
  }
  return {};
}

bool AreaSubListForm::Save() {
  // The prefix is stored even when saving the media table fails. changed_ stays set in that case,
  // so cancelling still asks.
  WriteSettingString(SettingKey::REG_PrefixAreaSub, prefix_);
  if (!cat_.SaveMediaTable()) return false;
  changed_ = false;
  return true;
}

bool AreaSubListForm::Cancel() { return DiscardChanges(cat_, lists_, changed_, true); }

bool AreaSubListForm::CloseWindow() { return DiscardChanges(cat_, lists_, changed_, false); }

}  // namespace fv
