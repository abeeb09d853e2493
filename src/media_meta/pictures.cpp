/*
 * Decides which picture each view shows, builds the texts of the picture list and writes picture
 * links into the catalog's long names. Paths chosen in dialogs arrive as UTF-8 and are stored as
 * cp932, and existence is tested through the platform's file service. PictureViewerState holds
 * back a request while a transition plays or the window starts and releases it on a later Tick.
 * MediaImageForm keeps copies of the classification selection with a cached picture column,
 * refilled on Open or SelectTab, reordered by Sort and patched in place by Register and Remove.
 */
#include "media_meta/pictures.h"

#include <algorithm>

#include "catalog/catalog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "platform/wallpaper.h"
#include "settings/settings.h"

namespace fv {

namespace {

// Converts a UTF-8 literal to the cp932 used by every stored and shown text.
std::string J(const char* utf8) { return text::Utf8ToCp932(utf8); }

// Text after the last dot, lower-cased for ASCII letters; a dot before the last separator of
// either kind gives none, e.g. "a.b/c" gives empty and "X\\P.JPG" gives "jpg".
std::string LowerExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace

std::string DefaultPictureToken() { return "MadiaImageDefault"; }
std::string UnregisteredPictureText() { return J("未登録"); }
std::string PictureLinkHint() { return J("ダブルクリックにて表示中のメディアに画像を登録します"); }
std::string PictureFileDialogTitle() { return J("メディアにリンクする画像ファイルを指定"); }
std::string PictureListTitle() { return J("メディアにリンクされた画像一覧"); }

std::string PictureFileFilter() {
  return J("すべての画像 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG 画像 (*.jpg *.jpeg);;"
           "ビットマップ (*.bmp);;アイコン (*.ico);;メタファイル (*.emf *.wmf)");
}

PictureFormat PictureFormatOf(std::string_view path) {
  // The token is matched before the extension, since it has none.
  if (path == DefaultPictureToken()) return PictureFormat::Default;
  const std::string ext = LowerExtension(path);
  if (ext == "bmp") return PictureFormat::Bitmap;
  if (ext == "ico") return PictureFormat::Icon;
  if (ext == "jpg" || ext == "jpeg") return PictureFormat::Jpeg;
  if (ext == "wmf" || ext == "emf") return PictureFormat::Metafile;
  return PictureFormat::Unknown;
}

std::string PictureLoadErrorText(std::string_view path, std::string_view reason) {
  // Lines are joined with \r\n; an empty reason adds no line.
  std::string t = J("画像ファイルを表示できません\r\n") + std::string(path);
  if (!reason.empty()) t += "\r\n" + std::string(reason);
  return t;
}

bool PictureFileExists(std::string_view path) {
  // The path is converted to UTF-8 for the file service; an empty path is false without asking it.
  return !path.empty() && Platform().files->Exists(text::Cp932ToUtf8(path));
}

std::string WallpaperPicturePath() { return text::Utf8ToCp932(DesktopWallpaperPath()); }

std::string ChooseMediumPicture(std::string_view requested) {
  if (!requested.empty()) {
    // The default token passes through; any other path naming no existing file is replaced by it.
    if (requested != DefaultPictureToken() && !PictureFileExists(requested)) return DefaultPictureToken();
    return std::string(requested);
  }
  // A wallpaper that was removed is no picture of the user's to report.
  const std::string wallpaper = WallpaperPicturePath();
  // A wallpaper path without an extension, or whose file is gone, gives the default picture.
  if (!LowerExtension(wallpaper).empty() && PictureFileExists(wallpaper)) return wallpaper;
  return DefaultPictureToken();
}

std::string ChooseRowPicture(std::string_view column_text) {
  // Unlike ChooseMediumPicture, the wallpaper here needs no extension, only an existing file.
  if (column_text == UnregisteredPictureText()) {
    const std::string wallpaper = WallpaperPicturePath();
    return PictureFileExists(wallpaper) ? wallpaper : DefaultPictureToken();
  }
  // The "削除?[...]" text names no file, so it lands on the default picture here.
  if (column_text != DefaultPictureToken() && !PictureFileExists(column_text)) return DefaultPictureToken();
  return std::string(column_text);
}

std::string PictureColumnText(const Catalog& cat, int m) {
  const std::string path = cat.LongNames().PicturePath(m);
  if (path.empty()) return UnregisteredPictureText();
  if (!PictureFileExists(path)) return J("削除?[") + path + "]";
  return path;
}

bool LinkPicture(Catalog& cat, int m, std::string_view path) {
  // The write section is held for the whole call; when it cannot be taken nothing is written and
  // false comes back.
  const Catalog::WriteSection section(cat);
  if (!section) return false;
  return cat.LongNames().SetPicturePath(m, path);
}

std::optional<std::string> LinkPictureToLoadedMedium(Catalog& cat) {
  const int m = cat.LoadedMediumIndex();
  // A negative index means no medium is loaded, and no dialog is shown.
  if (m < 0) return std::nullopt;
  FileDialogRequest req;
  req.title = PictureFileDialogTitle();
  req.filter = PictureFileFilter();
  std::optional<std::string> chosen = Platform().dialogs->OpenFile(req);
  if (!chosen) return std::nullopt;
  const std::string path = text::Utf8ToCp932(*chosen);
  if (!LinkPicture(cat, m, path)) return std::nullopt;
  return path;
}

std::string PictureRequestFor(const Catalog& cat, EntryId entry_id) {
  // Negative ids give an empty request.
  if (entry_id < 0) return {};
  return cat.LongNames().PicturePath(MediumOf(entry_id));
}

PictureViewerState::Step PictureViewerState::Request(const std::string& path) {
  // A repeat of the shown path is dropped, and any different pending path stays queued.
  if (path == shown_) return Step::Nothing;
  // Only the newest path waits: a second request while busy replaces the first.
  if (playing_ || starting_) {
    pending_ = path;
    return Step::Pending;
  }
  shown_ = path;
  pending_.clear();
  playing_ = true;
  ++transitions_;
  return Step::Show;
}

std::optional<std::string> PictureViewerState::Tick() {
  // Nothing is released while busy; TransitionFinished and SetStarting(false) must come first.
  if (pending_.empty() || playing_ || starting_) return std::nullopt;
  // The pending path is taken out first so Request sees no pending one; if it equals the shown
  // path Request gives Nothing and it is dropped.
  std::string path = std::move(pending_);
  pending_.clear();
  if (Request(path) != Step::Show) return std::nullopt;
  return shown_;
}

void PictureViewerState::Clear() {
  // playing_ and starting_ keep their values, so a request after Clear during a transition still
  // waits.
  shown_.clear();
  pending_.clear();
}

// ---- the picture list ------------------------------------------------------

std::vector<std::string> MediaImageForm::Headers() {
  return {J("名前"), J("リンクされた画像ファイル名"), J("分類"), J("保管場所"),
          J("保管詳細"), J("登録日時"), J("メディア種類")};
}

std::vector<int> MediaImageForm::HeaderWidths() { return {180, 240, 120, 100, 60, 140, 80}; }

void MediaImageForm::Open() {
  // Classification names are rebuilt from the catalog on each opening; tab 0 is always the
  // all-names text.
  TheNameLists().RebuildClassificationNames(cat_);
  tabs_.clear();
  tabs_.push_back(AllNamesText());
  for (const std::string& n : TheNameLists().ClassificationNames()) tabs_.push_back(n);
  tab_ = 0;
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i] == tab_text_) tab_ = static_cast<int>(i);
  // On a first opening tab_text_ matches no tab, so it becomes tab 0's text here.
  tab_text_ = tabs_[static_cast<std::size_t>(tab_)];
  Fill();
}

void MediaImageForm::SelectTab(int index) {
  // An out-of-range index leaves the tab and the rows unchanged.
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  tab_ = index;
  tab_text_ = tabs_[static_cast<std::size_t>(index)];
  Fill();
}

void MediaImageForm::Fill() {
  rows_.clear();
  TheNameLists().SelectMediaByClassification(cat_, 0, tab_text_);
  // Each medium of selection 0 is copied with its picture column computed once, now.
  for (const TRecordDiv& d : TheNameLists().Selection(0)) rows_.push_back({d, PictureColumnText(cat_, d.MediumIndex)});
  // The last sort column and direction carry over to the refilled rows.
  Sort();
}

std::string MediaImageForm::Cell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const Row& r = rows_[static_cast<std::size_t>(row)];
  switch (column) {
    case 0: return r.medium.Name;
    case 1: return r.picture;
    case 2: return r.medium.Classification;
    case 3: return r.medium.Location;
    case 4: return r.medium.LocationDetail;
    case 5:
      // The format setting is read on every call, so a change to it shows on the next repaint.
      return FormatDosTime(ReadSettingString(SettingKey::REG_FormatUpdateDateTime),
                           static_cast<DosTime>(r.medium.Registered));
    case 6: return r.medium.TypeName;
    default: return {};
  }
}

void MediaImageForm::SortBy(int column) {
  if (column < 0 || column >= static_cast<int>(Headers().size())) return;
  // A new column starts ascending and a repeat flips, e.g. clicks on 2, 2, 3 give ascending,
  // descending, ascending.
  ascending_ = column == sort_column_ ? !ascending_ : true;
  sort_column_ = column;
  Sort();
}

void MediaImageForm::Sort() {
  // Before any header click the rows keep the selection's order.
  if (sort_column_ < 0) return;
  std::vector<std::pair<std::string, Row>> keyed;
  keyed.reserve(rows_.size());
  // Keys append "_" and the name, so rows with equal cells order by name, e.g. "A_x" before "A_y";
  // equal keys keep their order through the stable sort. Keys are built from rows_ before it is
  // cleared.
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    keyed.emplace_back(Cell(i, sort_column_) + "_" + rows_[static_cast<std::size_t>(i)].medium.Name,
                       rows_[static_cast<std::size_t>(i)]);
  const bool up = ascending_;
  std::stable_sort(keyed.begin(), keyed.end(), [up](const auto& a, const auto& b) {
    const int c = text::Compare(a.first, b.first);
    return up ? c < 0 : c > 0;
  });
  rows_.clear();
  for (auto& k : keyed) rows_.push_back(std::move(k.second));
}

// Uses the cached column text, not a fresh catalog read.
std::string MediaImageForm::RowPicture(int row) const { return ChooseRowPicture(Cell(row, 1)); }

std::optional<std::string> MediaImageForm::Register(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return std::nullopt;
  Row& r = rows_[static_cast<std::size_t>(row)];
  FileDialogRequest req;
  req.title = PictureFileDialogTitle();
  req.filter = PictureFileFilter();
  // The dialog starts in the folder of the current link and names its file; an empty link, or one
  // without '/' after conversion to UTF-8, leaves both unset.
  const std::string current = text::Cp932ToUtf8(cat_.LongNames().PicturePath(r.medium.MediumIndex));
  const std::size_t slash = current.find_last_of('/');
  if (slash != std::string::npos) {
    req.initial_dir = current.substr(0, slash);
    req.initial_name = current.substr(slash + 1);
  }
  std::optional<std::string> chosen = Platform().dialogs->OpenFile(req);
  if (!chosen) return std::nullopt;
  const std::string path = text::Utf8ToCp932(*chosen);
  if (!LinkPicture(cat_, r.medium.MediumIndex, path)) return std::nullopt;
  // The column is recomputed from the catalog, so a file missing at link time shows the "削除?[...]"
  // form; the row keeps its position without a resort.
  r.picture = PictureColumnText(cat_, r.medium.MediumIndex);
  return path;
}

bool MediaImageForm::Remove(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  Row& r = rows_[static_cast<std::size_t>(row)];
  // An empty path unlinks; the row keeps its position even when sorted by the picture column.
  if (!LinkPicture(cat_, r.medium.MediumIndex, "")) return false;
  r.picture = UnregisteredPictureText();
  return true;
}

}  // namespace fv
