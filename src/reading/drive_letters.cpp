/*
 * Holds the state of the drive-letter dialog: the media of one classification tab as row copies
 * taken from the last selection list, their sort order, the selected row, and whether unsaved
 * drive changes exist. SetLetter writes each letter change into the catalog through SetDrive and
 * into the row copy. Update saves the media table; Cancel reloads the catalog after confirming,
 * which discards those edits. The tab is remembered by its text, so after the classification list
 * changes, Open finds the same tab again or falls back to the first.
 */
#include "reading/drive_letters.h"
#include "reading/volumes.h"

#include <algorithm>

#include "catalog/catalog.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "reading/drive_choices.h"
#include "reading/scanner.h"
#include "settings/settings.h"

namespace fv {

namespace {
// Turns a UTF-8 literal into the cp932 text used for captions.
std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }
}  // namespace

DriveLetterChange::DriveLetterChange(Catalog& catalog) : catalog_(catalog) {}

std::string DriveLetterChange::Title() { return Sj("読込みドライブ名変更"); }
std::string DriveLetterChange::UpdateText() { return Sj("更新"); }
std::string DriveLetterChange::CancelText() { return Sj("キャンセル"); }
std::string DriveLetterChange::FolderText() { return FolderChoiceText(); }

std::string DriveLetterChange::ColumnCaption(int col) {
  static const char* kCaps[kColumns] = {"名前", "読込みドライブ", "分類", "保管場所", "保管詳細", "登録日時", "メディア種類"};
  // A column outside 0..kColumns-1 gets an empty caption.
  return col >= 0 && col < kColumns ? Sj(kCaps[col]) : std::string();
}

std::vector<std::string> DriveLetterChange::Tabs() const {
  // The first tab is always the all-names entry, so the list never has fewer than one tab.
  std::vector<std::string> t{AllNamesText()};
  const auto& names = TheNameLists().ClassificationNames();
  t.insert(t.end(), names.begin(), names.end());
  return t;
}

void DriveLetterChange::Open() {
  const std::vector<std::string> tabs = Tabs();
  auto it = std::find(tabs.begin(), tabs.end(), tab_text_);
  // A tab text that no longer exists falls back to tab 0.
  SelectTab(it == tabs.end() ? 0 : static_cast<int>(it - tabs.begin()));
}

void DriveLetterChange::SelectTab(int i) {
  const std::vector<std::string> tabs = Tabs();
  // An out-of-range index falls back to tab 0, which always exists.
  if (i < 0 || i >= static_cast<int>(tabs.size())) i = 0;
  tab_ = i;
  tab_text_ = tabs[static_cast<std::size_t>(i)];
  // A list of its own: the selection lists are shared with other windows.
  TheNameLists().SelectMediaByClassification(catalog_, kSelectionLists - 1, tab_text_);
  rows_ = TheNameLists().Selection(kSelectionLists - 1);
  // The drive shown is the medium's current one (changes not yet saved).
  for (TRecordDiv& r : rows_)
    if (catalog_.SlotLive(r.MediumIndex)) r.Drive = catalog_.Medium(r.MediumIndex).Drive.str();
  Sort();
  // After a tab change, the first row is selected, or -1 when the tab is empty.
  selected = rows_.empty() ? -1 : 0;
}

std::string DriveLetterChange::Cell(int row, int col) const {
  if (row < 0 || row >= RowCount()) return {};
  const TRecordDiv& r = rows_[static_cast<std::size_t>(row)];
  switch (col) {
    case 0: return r.Name;
    // Drives are held in lower case and shown in upper case.
    case 1: return text::ToUpper(r.Drive);
    case 2: return r.Classification;
    case 3: return r.Location;
    case 4: return r.LocationDetail;
    case 5:
      return FormatDosTime(ReadSettingString(SettingKey::REG_FormatUpdateDateTime),
                           static_cast<DosTime>(r.Registered));
    case 6: return DefaultClassification(r.Kind);
    default: return {};
  }
}

int DriveLetterChange::MediumAt(int row) const {
  return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)].MediumIndex : -1;
}

void DriveLetterChange::SortBy(int col) {
  if (col < 0 || col >= kColumns) return;
  // Clicking the same column again flips the direction; a new column always starts ascending.
  descending_ = col == sort_col_ ? !descending_ : false;
  sort_col_ = col;
  // The selection is remembered by medium index, not by row, so it follows the medium through the
  // re-sort.
  const int keep = MediumAt(selected);
  Sort();
  selected = -1;
  for (int i = 0; i < RowCount(); ++i)
    if (MediumAt(i) == keep) selected = i;
}

void DriveLetterChange::Sort() {
  const int col = sort_col_;
  auto key = [col](const TRecordDiv& r) -> std::string {
    switch (col) {
      case 1: return text::ToUpper(r.Drive);
      case 2: return r.Classification;
      case 3: return r.Location;
      case 4: return r.LocationDetail;
      case 5: {
        std::string n = std::to_string(static_cast<std::uint32_t>(r.Registered));
        // The registration time is left-padded to 20 characters so numbers line up digit by digit.
        // Example: 5 becomes 19 spaces and "5".
        return std::string(20 - std::min<std::size_t>(20, n.size()), ' ') + n;
      }
      case 6: return DefaultClassification(r.Kind);
      default: return r.Name;
    }
  };
  const bool desc = descending_;
  std::stable_sort(rows_.begin(), rows_.end(), [&](const TRecordDiv& a, const TRecordDiv& b) {
    int c = text::Compare(key(a), key(b));
    // Equal keys fall back to the name.
    if (c == 0) c = text::Compare(a.Name, b.Name);
    // Descending swaps the sense of the comparison, not the sort itself.
    return desc ? c > 0 : c < 0;
  });
}

char DriveLetterChange::SelectedLetter() const {
  if (selected < 0 || selected >= RowCount()) return 0;
  const std::string& d = rows_[static_cast<std::size_t>(selected)].Drive;
  // Only the first character of the drive counts; an empty drive gives 0.
  return d.empty() ? 0 : static_cast<char>(text::ToUpper(d.substr(0, 1))[0]);
}

void DriveLetterChange::SetLetter(char letter) {
  const int m = MediumAt(selected);
  if (m < 0 || letter < 'A' || letter > 'Z') return;
  // The catalog stores letters in lower case: 'C' becomes "c".
  const std::string lower(1, static_cast<char>(letter - 'A' + 'a'));
  // When the catalog refuses the change, neither the row nor changed_ is touched.
  if (!catalog_.SetDrive(m, lower)) return;
  rows_[static_cast<std::size_t>(selected)].Drive = lower;
  changed_ = true;
}

bool DriveLetterChange::BindFolder(const std::string& folder, std::string& message) {
  if (MediumAt(selected) < 0) return false;
  // Letter 0 means no letter could be bound; message may then explain why.
  const char letter = LetterForPickedFolder(folder, message);
  if (!letter) return false;
  SetLetter(letter);
  return true;
}

bool DriveLetterChange::Update() {
  // A failed save keeps changed_ set, so a later cancel still asks before discarding.
  if (!catalog_.SaveMediaTable()) return false;
  changed_ = false;
  return true;
}

bool DriveLetterChange::Cancel() {
  // The user is asked only when there are changes; answering anything but Yes keeps the dialog
  // open.
  if (changed_ && Platform().messages->Show(Sj("変更内容を取り消しますか？"), "Ferrovan", MsgIcon::Warning,
                                            MsgButtons::YesNo) != MsgResult::Yes)
    return false;
  // Reloading replaces the drives SetLetter wrote into the catalog with the saved ones.
  catalog_.LoadCatalog();
  changed_ = false;
  return true;
}

DriveLetterChange& TheDriveLetterChange() {
  // One shared instance over TheCatalog, created on first use.
  static DriveLetterChange d(TheCatalog());
  return d;
}

}  // namespace fv
