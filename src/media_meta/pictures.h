#pragma once
// Pictures linked to media: which picture a viewer shows for a request,
// the viewer's shown and pending paths, the texts of the picture list and
// linking a picture to a medium. Paths are cp932 like every stored text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records.h"
#include "media_meta/name_lists.h"

namespace fv {

class Catalog;

// The token that stands for the built-in default picture.
std::string DefaultPictureToken();  // "MadiaImageDefault"
std::string UnregisteredPictureText();  // "未登録"
std::string PictureLinkHint();  // "ダブルクリックにて表示中のメディアに画像を登録します"
std::string PictureFileDialogTitle();  // "メディアにリンクする画像ファイルを指定"
std::string PictureListTitle();  // "メディアにリンクされた画像一覧"
// The formats offered by the picture file dialogs.
std::string PictureFileFilter();

enum class PictureFormat { Default, Bitmap, Icon, Jpeg, Metafile, Unknown };
// By the file's extension; the token gives Default.
PictureFormat PictureFormatOf(std::string_view path);

// The message for a picture file that cannot be shown (the default picture
// is shown instead): the path and, when known, the decoder's reason.
std::string PictureLoadErrorText(std::string_view path, std::string_view reason);

// Whether a cp932 path names an existing file.
bool PictureFileExists(std::string_view path);
// The wallpaper path (cp932), empty when none can be read.
std::string WallpaperPicturePath();

// What the main window shows for a requested path: a missing file gives the
// default picture; an empty request gives the wallpaper when it has a file
// extension, else the default picture.
std::string ChooseMediumPicture(std::string_view requested);
// What the picture list shows for a row's column text: "未登録" gives the
// wallpaper (or the default picture when there is none); a text naming no
// file (the "削除?[...]" form too) gives the default picture.
std::string ChooseRowPicture(std::string_view column_text);
// The column "リンクされた画像ファイル名" of medium m: the path, "未登録"
// or "削除?[" + path + "]" when the file no longer exists.
std::string PictureColumnText(const Catalog& cat, int m);

// Links (or with an empty path unlinks) a picture to media slot m; written
// through at once under the catalog's write hold. False when the write
// failed (already reported).
bool LinkPicture(Catalog& cat, int m, std::string_view path);

// "カレントのメディアに画像を登録": asks for a picture file and links it to
// the medium whose entries are loaded; the linked path, nothing on cancel
// or when no medium is loaded.
std::optional<std::string> LinkPictureToLoadedMedium(Catalog& cat);
// The picture the main window asks for at a tree node (-1: the catalog).
std::string PictureRequestFor(const Catalog& cat, EntryId entry_id);

// The display state of one picture viewer.
class PictureViewerState {
 public:
  enum class Step { Nothing, Pending, Show };
  // Steps 3-5 for a chosen path: the same path as shown does nothing; while
  // a transition plays or the window starts the path waits as the pending
  // one; otherwise it becomes the shown path (the caller loads it and plays
  // the transition, then calls TransitionFinished).
  Step Request(const std::string& path);
  // A timer tick: the pending path to show now, if any (it becomes the
  // shown path and the pending one is cleared).
  std::optional<std::string> Tick();
  void TransitionFinished() { playing_ = false; }
  void SetStarting(bool on) { starting_ = on; }
  // Forgets the shown and pending paths.
  void Clear();

  const std::string& Shown() const { return shown_; }
  const std::string& Pending() const { return pending_; }
  bool Playing() const { return playing_; }
  int Transitions() const { return transitions_; }

 private:
  std::string shown_;
  std::string pending_;
  bool playing_ = false;
  bool starting_ = false;
  int transitions_ = 0;
};

// The picture list: its tab row, its rows and what its commands do.
class MediaImageForm {
 public:
  struct Row {
    TRecordDiv medium;
    std::string picture;  // the column text
  };
  explicit MediaImageForm(Catalog& cat) : cat_(cat) {}

  // Opening: the tab names ("すべて" + classifications), keeping the
  // selected tab when its text still exists; fills the rows.
  void Open();
  const std::vector<std::string>& Tabs() const { return tabs_; }
  int Tab() const { return tab_; }
  void SelectTab(int index);
  const std::vector<Row>& Rows() const { return rows_; }
  static std::vector<std::string> Headers();
  static std::vector<int> HeaderWidths();
  // The text of a cell (cp932).
  std::string Cell(int row, int column) const;
  // Header click: ascending first, every click on it again reverses.
  void SortBy(int column);
  int SortColumn() const { return sort_column_; }
  bool SortAscending() const { return ascending_; }

  // The picture a row shows (ChooseRowPicture of its column).
  std::string RowPicture(int row) const;
  // "登録/変更": the file dialog preset with the row's path; on OK links it
  // and returns the new path (the shown picture), nothing on cancel.
  std::optional<std::string> Register(int row);
  // "削除": unlinks the row's picture; the row shows "未登録".
  bool Remove(int row);

 private:
  void Fill();
  void Sort();
  Catalog& cat_;
  std::vector<std::string> tabs_;
  std::string tab_text_;
  int tab_ = 0;
  std::vector<Row> rows_;
  int sort_column_ = -1;
  bool ascending_ = true;
};

}  // namespace fv
