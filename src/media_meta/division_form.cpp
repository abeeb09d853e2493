/*
 * Holds the state behind the division window: the current mode, the left and right tab rows, the
 * rows listed under each, their sort, the ticks and the storage-detail selection. Every
 * texts-and-lists query reads this state, and every action changes the catalog or the selection,
 * then rebuilds. After any catalog change the order is lists_.RebuildAll, then RebuildTabs, then
 * FillLeft and FillRight, because tabs and rows are both taken from the name lists. Open must run
 * first, because it sets the mode and builds the tabs. All texts are cp932.
 */
#include "media_meta/division_form.h"

#include <algorithm>

#include "browse/row_format.h"
#include "catalog/catalog.h"
#include "media_meta/name_lists.h"
#include "platform/text.h"

namespace fv {

namespace {

// Converts the UTF-8 literals to cp932, the encoding of every text the form returns.
std::string J(const char* utf8) { return text::Utf8ToCp932(utf8); }

// Never splits a double-byte character.
std::string Cut(const std::string& s, std::size_t n) { return std::string(text::CutBytesSafe(s, n)); }

int IndexOf(const std::vector<std::string>& v, const std::string& s) {
  auto it = std::find(v.begin(), v.end(), s);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

// Keeps the selection by text, else the first tab (-1 for no tabs).
int Keep(const std::vector<std::string>& tabs, const std::string& previous) {
  const int i = IndexOf(tabs, previous);
  return i >= 0 ? i : (tabs.empty() ? -1 : 0);
}

}  // namespace

std::string DivisionForm::Title() const {
  return J(LocationMode() ? "メディアの保管場所変更" : "メディアの分類変更");
}

std::string DivisionForm::AddCaption() const { return J(LocationMode() ? "保管場所の追加" : "新規分類の追加"); }

std::string DivisionForm::ColumnCaption(DivisionMode mode, int column) {
  switch (column) {
    case 0: return J("名前");
    case 1: return J(mode == DivisionMode::Location ? "メディア分類" : "保管場所");
    case 2: return J("保管詳細");
    case 3: return J("登録日時");
    case 4: return J("メディア種類");
    default: return {};
  }
}

// Column 1 shows the attribute the tabs do not show: the location in classification mode and the
// classification in location mode.
std::string DivisionForm::Cell(const DivRow& row, int column) const {
  const TRecordDiv& r = row.rec;
  switch (column) {
    case 0: return r.Name;
    case 1: return LocationMode() ? r.Classification : r.Location;
    case 2: return r.LocationDetail;
    case 3: return RegisteredText(r);
    case 4: return DriveKindText(r.Kind);
    default: return {};
  }
}

void DivisionForm::Open(DivisionMode mode) {
  changed_ = moved_ = false;
  mode_ = mode;
  Rebuild();  // the right row keeps its tab from the last opening by text
  // Looks for the catalog's classification filter by text among the left tabs, and falls back to
  // tab 0 (the all-names tab) when no tab has that text.
  const int filter = IndexOf(left_tabs_, cat_.ClassificationFilter());
  SelectLeftTab(filter >= 0 ? filter : 0);
}

void DivisionForm::SetMode(DivisionMode mode) {
  mode_ = mode;
  Rebuild();
}

// Resets both sorts and the detail selection before filling, so a mode change starts from unsorted
// lists with no row chosen.
void DivisionForm::Rebuild() {
  lists_.RebuildAll(cat_);
  RebuildTabs();
  left_sort_.Clear();
  right_sort_.Clear();
  detail_medium_ = -1;
  detail_text_.clear();
  FillLeft();
  FillRight();
}

// The left row starts with the all-names tab, followed by the no-location tab in location mode,
// and then the names. The right row holds only the names, so it can never target either special
// tab. For example, in location mode with names {X, Y}, the left row is {All, None, X, Y} and the
// right row is {X, Y}. The old selections are read as text before the rows are replaced.
void DivisionForm::RebuildTabs() {
  const std::string left_was = LeftTabText(), right_was = RightTabText();
  const auto& names = LocationMode() ? lists_.LocationNames() : lists_.ClassificationNames();
  left_tabs_ = {AllNamesText()};
  if (LocationMode()) left_tabs_.push_back(NoLocationText());
  left_tabs_.insert(left_tabs_.end(), names.begin(), names.end());
  right_tabs_ = names;
  left_tab_ = Keep(left_tabs_, left_was);
  right_tab_ = Keep(right_tabs_, right_was);
}

std::string DivisionForm::LeftTabText() const {
  return left_tab_ >= 0 && left_tab_ < static_cast<int>(left_tabs_.size()) ? left_tabs_[left_tab_] : std::string();
}

std::string DivisionForm::RightTabText() const {
  return right_tab_ >= 0 && right_tab_ < static_cast<int>(right_tabs_.size()) ? right_tabs_[right_tab_]
                                                                              : std::string();
}

int DivisionForm::Select(int list, const std::string& name) {
  return LocationMode() ? lists_.SelectMediaByLocation(cat_, list, name)
                        : lists_.SelectMediaByClassification(cat_, list, name);
}

void DivisionForm::FillLeft() {
  Select(0, LeftTabText());
  left_ = ToDivRows(lists_.Selection(0));
  if (left_sort_.column >= 0) {
    left_sort_.ascending = !left_sort_.ascending;  // re-apply, not reverse
    left_sort_.Click(left_, left_sort_.column, [this](const DivRow& r, int c) { return Cell(r, c); });
  }
}

// With no right tab selected, the after list stays empty.
void DivisionForm::FillRight() {
  right_.clear();
  if (right_tab_ >= 0) {
    Select(1, RightTabText());
    right_ = ToDivRows(lists_.Selection(1));
  }
  if (right_sort_.column >= 0) {
    right_sort_.ascending = !right_sort_.ascending;
    right_sort_.Click(right_, right_sort_.column, [this](const DivRow& r, int c) { return Cell(r, c); });
  }
}

// Out-of-range indexes are ignored, so the previous tab and its rows remain.
void DivisionForm::SelectLeftTab(int i) {
  if (i < 0 || i >= static_cast<int>(left_tabs_.size())) return;
  left_tab_ = i;
  left_sort_.Clear();
  FillLeft();
}

void DivisionForm::SelectRightTab(int i) {
  if (i < 0 || i >= static_cast<int>(right_tabs_.size())) return;
  right_tab_ = i;
  detail_medium_ = -1;
  detail_text_.clear();
  FillRight();
}

// Ticks live only in the left rows, so any refill of the left list drops them.
void DivisionForm::SetTicked(int row, bool on) {
  if (row >= 0 && row < static_cast<int>(left_.size())) left_[static_cast<std::size_t>(row)].ticked = on;
}

void DivisionForm::TickAll(bool on) {
  for (DivRow& r : left_) r.ticked = on;
}

int DivisionForm::TickedCount() const {
  return static_cast<int>(std::count_if(left_.begin(), left_.end(), [](const DivRow& r) { return r.ticked; }));
}

void DivisionForm::SortLeft(int column) {
  left_sort_.Click(left_, column, [this](const DivRow& r, int c) { return Cell(r, c); });
}

void DivisionForm::SortRight(int column) {
  right_sort_.Click(right_, column, [this](const DivRow& r, int c) { return Cell(r, c); });
}

// Example: tab "X" with five rows, two of them ticked, gives 変更前 [X] (2/5).
std::string DivisionForm::LeftHeader() const {
  return J("変更前") + " [" + LeftTabText() + "] (" + std::to_string(TickedCount()) + "/" +
         std::to_string(left_.size()) + ")";
}

std::string DivisionForm::RightHeader() const {
  std::string h = J("変更後");
  if (!right_.empty()) h += " [" + RightTabText() + "] (" + std::to_string(right_.size()) + ")";
  return h;
}

// The hint names the source and target tabs on the first line and the count on the second. ">>"
// counts every left row, while ">" counts only the ticked ones.
std::string DivisionForm::MoveHint(bool all) const {
  if (right_tabs_.empty()) return {};
  const int n = all ? static_cast<int>(left_.size()) : TickedCount();
  return LeftTabText() + J(" → ") + RightTabText() + "\r\n" + std::to_string(n) +
         J(LocationMode() ? "件の保管場所を移動" : "件の分類を移動");
}

bool DivisionForm::CanMove(bool all) const {
  // Moving is refused when there is no target, or when the left tab has the same text as the right
  // tab, since media would move onto the name they already have. ">>" needs no ticks.
  if (right_tabs_.empty() || right_tab_ < 0 || LeftTabText() == RightTabText()) return false;
  return all || TickedCount() > 0;
}

// Each ticked medium is given the right tab's name in the catalog, counts are redone, and tabs and
// both lists are rebuilt from the changed catalog. The moved rows therefore leave a named left tab
// and appear on the right. moved_ is what Execute reports.
void DivisionForm::Move(bool all) {
  if (!CanMove(all)) return;
  if (all) TickAll(true);
  changed_ = true;
  const std::string target = RightTabText();
  for (const DivRow& r : left_) {
    if (!r.ticked) continue;
    if (LocationMode())
      cat_.SetLocation(r.rec.MediumIndex, target);
    else
      cat_.SetClassification(r.rec.MediumIndex, target);
  }
  cat_.Recount();
  lists_.RebuildAll(cat_);
  RebuildTabs();
  FillLeft();
  FillRight();
  moved_ = true;
}

// The name is cut to kMaxName bytes before any check. Reserved names are refused. A new name is
// added only to the right tab row and selected with an empty list; the catalog has no media under
// it until Move uses it.
std::string DivisionForm::AddName(const std::string& name) {
  const std::string t = Cut(name, kMaxName);
  if (t.empty()) return J("新規分類の名称が未入力です。");
  if (t == AllNamesText() || t == DefaultNameText()) return t + J("は、新規分類の名称に指定するこは出来ません。");
  const int have = IndexOf(right_tabs_, t);
  if (have >= 0) {
    SelectRightTab(have);
    return J("指定された名称は既に登録済みです。");
  }
  right_tabs_.push_back(t);
  right_tab_ = static_cast<int>(right_tabs_.size()) - 1;
  right_.clear();
  right_sort_.Clear();
  detail_medium_ = -1;
  detail_text_.clear();
  return {};
}

// Only location mode edits storage details. The medium's current detail is read from the catalog,
// not from the row.
void DivisionForm::SelectRightRow(int row) {
  if (!LocationMode() || row < 0 || row >= static_cast<int>(right_.size())) return;
  const DivRow& r = right_[static_cast<std::size_t>(row)];
  detail_medium_ = r.rec.MediumIndex;
  detail_text_ = cat_.Medium(detail_medium_).LocationDetail.str();
}

// Does nothing unless a right row was chosen. The text is cut to kMaxDetail bytes, and the
// selection is cleared afterward, so the update button turns off.
void DivisionForm::StoreDetail(const std::string& text) {
  if (detail_medium_ < 0) return;
  cat_.SetLocationDetail(detail_medium_, Cut(text, kMaxDetail));
  // Kept in memory only until "更新": closing asks before dropping it.
  changed_ = true;
  lists_.RebuildAll(cat_);
  FillRight();
  detail_medium_ = -1;
  detail_text_.clear();
}

// Starts with the medium's name and drive, then adds the general medium rows, dropping those that
// repeat the attribute this mode edits.
std::vector<PropertyRow> DivisionForm::DetailRows(const DivRow& row) const {
  const MediumRecord& md = cat_.Medium(row.rec.MediumIndex);
  std::vector<PropertyRow> rows{{J("ﾒﾃﾞｨｱ名"), row.rec.Name}, {J("読込みﾄﾞﾗｲﾌﾞ"), md.Drive.str()}};
  const std::string skip1 = J(LocationMode() ? "ﾒﾃﾞｨｱの保管場所" : "ﾒﾃﾞｨｱの分類");
  const std::string skip2 = LocationMode() ? J("ﾒﾃﾞｨｱの保管場所詳細") : std::string();
  for (PropertyRow& r : MediumInfoRows(md, md.Root))
    if (r.caption != skip1 && r.caption != skip2) rows.push_back(std::move(r));
  return rows;
}

// The three pie slices: total file size, the cluster slack (allocated bytes minus file size), and
// free space.
std::vector<LegendEntry> DivisionForm::DetailSlices(const DivRow& row) const {
  const MediumRecord& md = cat_.Medium(row.rec.MediumIndex);
  return {{J("全ﾌｧｲﾙｻｲｽﾞ"), PropertyView::kMagenta, md.Root.Size, {}},
          {J("全ｸﾗｽﾀｷﾞｬｯﾌﾟ"), PropertyView::kWhite, md.Root.ClusterBytes - md.Root.Size, {}},
          {J("ﾒﾃﾞｨｱの空きｻｲｽﾞ"), PropertyView::kYellow, md.FreeSpace, {}}};
}

// When writing fails, changed_ stays set and the caller keeps the window open.
bool DivisionForm::Save() {
  if (!cat_.SaveMediaTable()) return false;
  lists_.RebuildAll(cat_);
  changed_ = false;
  return true;
}

bool DivisionForm::Cancel() { return DiscardChanges(cat_, lists_, changed_, true); }

bool DivisionForm::CloseWindow() { return DiscardChanges(cat_, lists_, changed_, false); }

}  // namespace fv
