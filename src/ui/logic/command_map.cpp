/*
 * Holds the window's command table as UTF-8 definitions and turns them once into CommandRow values
 * with cp932 captions; menu titles and submenu captions are converted the same way. The enabling
 * rules build on each other over a WindowState: ChangesCatalog names the commands that are blocked
 * while busy, CommandEnabled adds per-command conditions, and RowEnabled adds one exception for a
 * single place. The table and the titles are function-local statics, built on the first call and
 * handed out as const references.
 */
#include "ui/logic/command_map.h"

#include "platform/text.h"

namespace fv {

namespace {

// The captions are written in UTF-8 here and converted at each call, so every caption that leaves
// this file is cp932.
std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }

// One row before conversion. The entries below fill these members by position, so their order
// matters: shortcut, checkable, checked, separator_before, switch_to_standard, hidden, icon. For
// example, {Cmd::WrapTabs, ..., "", true, true} is checkable and starts ticked. {Cmd::Settings,
// ..., "Ctrl+E", false, false, true, ...} gets a separator before it. {Cmd::DupSearch,
// Place::MainTools, ...} sets hidden. Members left out keep their defaults, so short entries give
// only a command, place and caption.
struct Def {
  Cmd cmd;
  Place place;
  const char* caption;
  const char* shortcut = "";
  bool checkable = false;
  bool checked = false;
  bool separator_before = false;
  bool switch_to_standard = false;
  bool hidden = false;
  const char* icon = "";
};

// The command map, place by place in the order the user sees it.
const Def kDefs[] = {
    // menu bar
    {Cmd::NewCatalog, Place::MenuFile, "DBの新規作成(&N)...", "Ctrl+N", false, false, false, true, false, "document-new"},
    {Cmd::OpenCatalog, Place::MenuFile, "DBを開く(&O)...", "Ctrl+O", false, false, false, true, false, "document-open"},
    {Cmd::Optimise, Place::MenuFile, "DBの最適化(&P)", "Ctrl+P", false, false, false, true},
    {Cmd::Settings, Place::MenuFile, "環境設定(&E)...", "Ctrl+E", false, false, true, false, false, "preferences-system"},
    {Cmd::Exit, Place::MenuFile, "終了(&X)", "Ctrl+X", false, false, true, false, false, "application-exit"},
    {Cmd::ReadMedium, Place::MenuMedia, "メディア情報の追加/更新(&R)...", "Ctrl+R", false, false, false, true},
    {Cmd::DeleteMedium, Place::MenuMedia, "カレントのメディア情報を削除(&D)", "Ctrl+D", false, false, false, true},
    {Cmd::Search, Place::MenuSearch, "検索(&F)...", "Ctrl+F", false, false, false, false, false, "edit-find"},
    {Cmd::DupSearch, Place::MenuDup, "重複ファイル検索(&S)...", "Ctrl+S"},
    {Cmd::DupColor, Place::MenuDup, "重複ファイル表示色(&C)...", "Ctrl+C"},
    {Cmd::DupResearch, Place::MenuDup, "重複ファイル再検索(&K)...", "Ctrl+K"},
    // Ctrl+N belongs to "DBの新規作成(&N)...", the first in menu order.
    {Cmd::LikeSearch, Place::MenuDup, "似たようなファイル検索(&N)...", "", false, false, true},
    {Cmd::LikeResearch, Place::MenuDup, "似たようなファイル再検索(&L)...", "Ctrl+L"},
    {Cmd::Help, Place::MenuHelp, "Ferrovanヘルプ(&H)", "", false, false, false, false, false, "help-contents"},
    {Cmd::About, Place::MenuHelp, "バージョン情報(&A)...", "", false, false, false, false, false, "help-about"},
    // main tool bar
    {Cmd::OpenCatalog, Place::MainTools, "DBを開く", "", false, false, false, false, false, "document-open"},
    {Cmd::NewCatalog, Place::MainTools, "DBの新規作成", "", false, false, false, false, false, "document-new"},
    {Cmd::Optimise, Place::MainTools, "DBの最適化", "", false, false, false, false, false, "edit-clear"},
    {Cmd::DupSearch, Place::MainTools, "重複ファイル検索", "", false, false, true, false, true, "edit-copy"},
    {Cmd::LikeSearch, Place::MainTools, "似たようなファイル検索", "", false, false, true, false, false, "edit-find-replace"},
    // tree tool bar
    {Cmd::ReadMedium, Place::TreeTools, "メディア情報の追加/更新", "", false, false, false, false, false, "list-add"},
    {Cmd::DeleteMedium, Place::TreeTools, "カレントのメディア情報を削除", "", false, false, false, false, false, "list-remove"},
    {Cmd::ChangeClassification, Place::TreeTools, "メディアの分類を変更...", "", false, false, true, false, false, "folder-new"},
    {Cmd::ChangeLocation, Place::TreeTools, "メディアの保管場所を変更...", "", false, false, false, false, false, "go-jump"},
    {Cmd::RenameMedium, Place::TreeTools, "メディア名称の変更", "", false, false, true, false, false, "edit-rename"},
    {Cmd::PictureList, Place::TreeTools, "メディアにリンクされた画像一覧", "Ctrl+I", false, false, false, false, false, "image-x-generic"},
    // media pop-up menu
    {Cmd::ReadMedium, Place::MediaPopup, "メディア情報の追加/更新(&R)", "Ctrl+R"},
    {Cmd::DeleteMedium, Place::MediaPopup, "カレントのメディア情報を削除(&D)", "Ctrl+D"},
    {Cmd::ChangeClassification, Place::MediaPopup, "メディアの分類を変更(&M)...", "", false, false, true},
    {Cmd::WrapTabs, Place::MediaPopup, "メディアの分類をすべて表示(&S)", "", true, true},
    {Cmd::ChangeLocation, Place::MediaPopup, "メディアの保管場所を変更(&A)...", "", false, false, true},
    {Cmd::ChangeDetail, Place::MediaPopup, "メディアの保管場所詳細を変更(&B)..."},
    {Cmd::TabTop, Place::MediaPopupTabs, "上(&U)", "", true, true},
    {Cmd::TabBottom, Place::MediaPopupTabs, "下(&D)", "", true},
    {Cmd::TabLeft, Place::MediaPopupTabs, "左(&L)", "", true},
    {Cmd::TabRight, Place::MediaPopupTabs, "右(&R)", "", true},
    {Cmd::RenameMedium, Place::MediaPopup, "メディア名称の変更(&N)", "F2", false, false, true},
    {Cmd::ChangeReadDrive, Place::MediaPopup, "読込みドライブ名変更(&C)"},
    // list tool bar; commands that no menu holds have keys of their own
    {Cmd::Back, Place::ListTools, "戻る", "Alt+Left", false, false, false, false, false, "go-previous"},
    {Cmd::Forward, Place::ListTools, "進む", "Alt+Right", false, false, false, false, false, "go-next"},
    {Cmd::Up, Place::ListTools, "上へ移動", "Alt+Up", false, false, false, false, false, "go-up"},
    {Cmd::ToggleMark, Place::ListTools, "マークを付ける/消す", "", false, false, true, false, false, "emblem-important"},
    {Cmd::Comment, Place::ListTools, "コメント文書込み/修正", "", false, false, false, false, false, "document-edit"},
    {Cmd::Explorer, Place::ListTools, "エクスプローラ起動...", "", false, false, false, false, false, "system-file-manager"},
    {Cmd::CopyToClipboard, Place::ListTools, "クリップボードへコピー", "Ctrl+Insert", false, false, true, false, false, "edit-copy"},
    {Cmd::ToggleProperty, Place::ListTools, "プロパティ表示", "", true, true, true, false, false, "document-properties"},
    {Cmd::ViewLarge, Place::ListTools, "大きいアイコン表示", "", true, false, true, false, false, "view-list-icons"},
    {Cmd::ViewSmall, Place::ListTools, "小さいアイコン表示", "", true, false, false, false, false, "view-grid"},
    {Cmd::ViewList, Place::ListTools, "一覧表示", "", true, false, false, false, false, "view-list-compact"},
    {Cmd::ViewDetails, Place::ListTools, "詳細表示", "", true, true, false, false, false, "view-list-details"},
    {Cmd::ShowComment, Place::ListTools, "コメント", "Ctrl+Shift+C", true, true},
    {Cmd::ShowDup, Place::ListTools, "重複", "Ctrl+Shift+D", true, true},
    // file list pop-up menu
    {Cmd::Up, Place::ListPopup, "上へ移動(&U)"},
    {Cmd::Open, Place::ListPopup, "開く[ダブルクリック](&O)"},
    {Cmd::ToggleMark, Place::ListPopup, "マークを付ける/消す(&M)", "", false, false, true},
    {Cmd::Comment, Place::ListPopup, "コメント文書込み/修正(&C)"},
    {Cmd::Explorer, Place::ListPopup, "エクスプローラ起動(&E)..."},
    {Cmd::CopyNameSimple, Place::ListPopupCopy, "ファイル名[シンプル版]"},
    {Cmd::CopyPathSimple, Place::ListPopupCopy, "フルパス名[シンプル版]"},
    {Cmd::CopyName, Place::ListPopupCopy, "ファイル名(&N)", "", false, false, true},
    {Cmd::CopyPath, Place::ListPopupCopy, "フルパス名(&F)"},
    {Cmd::CopyFolderAll, Place::ListPopupCopy, "フォルダ配下すべて(&A)"},
    {Cmd::CopyMediumAll, Place::ListPopupCopy, "カレントのメディア情報すべて(&M)"},
    {Cmd::ClipboardSettings, Place::ListPopup, "クリップボード関連の環境設定(&Y)...", "Ctrl+Y"},
    {Cmd::CopyFile, Place::ListPopup, "ファイルのコピー(&F)...", "", false, false, true},
    {Cmd::ToggleProperty, Place::ListPopup, "プロパティ表示(&P)", "", true, true, true},
    {Cmd::ViewLarge, Place::ListPopupView, "大きいアイコン(&B)", "", true},
    {Cmd::ViewSmall, Place::ListPopupView, "小さいアイコン(&S)", "", true},
    {Cmd::ViewList, Place::ListPopupView, "一覧リスト(&L)", "", true},
    {Cmd::ViewDetails, Place::ListPopupView, "詳細表示(&R)", "", true, true},
    {Cmd::GridLines, Place::ListPopup, "項目の区切り線(&G)", "", true, false, true},
    {Cmd::SizeBars, Place::ListPopup, "サイズに棒グラフも表示(&B)", "", true, true},
    {Cmd::BarColor, Place::ListPopup, "サイズの棒グラフ色(&H)..."},
    {Cmd::ColumnOrder, Place::ListPopup, "項目の表示位置を変更(&K)", "", false, false, true},
    // property pane tool bar
    {Cmd::PropertyRight, Place::PropertyTools, "プロパティ情報を右側へ表示", "Ctrl+Shift+Left", false, false, false, false, false, "go-last"},
    {Cmd::PropertyLeft, Place::PropertyTools, "プロパティ情報を左側へ表示", "Ctrl+Shift+Right", false, false, false, false, false, "go-first"},
    {Cmd::RegisterPicture, Place::PropertyTools, "カレントのメディアに画像を登録", "Ctrl+Shift+I", false, false, true, false, false, "insert-image"},
    {Cmd::CopyProperties, Place::PropertyTools, "プロパティのコピー", "Ctrl+Shift+P", false, false, false, false, false, "edit-copy"},
    // search page
    {Cmd::Search, Place::SearchTools, "検索...", "", false, false, false, false, false, "edit-find"},
    {Cmd::SearchShowStandard, Place::SearchTools, "メディアの標準へ遷移", "", false, false, true, false, false, "go-jump"},
    {Cmd::ToggleMark, Place::SearchTools, "マークを付ける/消す", "", false, false, true, false, false, "emblem-important"},
    {Cmd::SearchCopyFullPath, Place::SearchTools, "フルパス名をクリップボードへコピー", "", false, false, false, false, false, "edit-copy"},
    {Cmd::SearchViewLarge, Place::SearchTools, "大きいアイコン表示", "", true, false, true, false, false, "view-list-icons"},
    {Cmd::SearchViewSmall, Place::SearchTools, "小さいアイコン表示", "", true, false, false, false, false, "view-grid"},
    {Cmd::SearchViewList, Place::SearchTools, "一覧表示", "", true, false, false, false, false, "view-list-compact"},
    {Cmd::SearchViewDetails, Place::SearchTools, "詳細表示", "", true, true, false, false, false, "view-list-details"},
    {Cmd::Search, Place::SearchPopup, "検索(&F)..."},
    {Cmd::SearchShowStandard, Place::SearchPopup, "メディアの標準へ遷移(&I)"},
    {Cmd::ToggleMark, Place::SearchPopup, "マークを付ける/消す(&M)"},
    {Cmd::SearchCopyName, Place::SearchPopup, "ファイル名をクリップボードへコピー(&N)", "", false, false, true},
    {Cmd::SearchCopyFullPath, Place::SearchPopup, "フルパス名をクリップボードへコピー(&C)"},
    {Cmd::SearchCopyAll, Place::SearchPopup, "全項目をクリップボードへコピー(&A)"},
    {Cmd::SearchViewLarge, Place::SearchPopupView, "大きいアイコン(&B)", "", true},
    {Cmd::SearchViewSmall, Place::SearchPopupView, "小さいアイコン(&S)", "", true},
    {Cmd::SearchViewList, Place::SearchPopupView, "一覧リスト(&L)", "", true},
    {Cmd::SearchViewDetails, Place::SearchPopupView, "詳細表示(&R)", "", true, true},
};

}  // namespace

// The lambda runs once, on the first call; C++ makes that initialisation thread-safe. Rows keep
// the order of kDefs. A command listed at several places yields several rows: Cmd::ToggleMark
// gives four (ListTools, ListPopup, SearchTools, SearchPopup).
const std::vector<CommandRow>& CommandTable() {
  static const std::vector<CommandRow> rows = [] {
    std::vector<CommandRow> v;
    // Each field is copied as is. Only the caption is converted; the shortcut and icon texts go
    // into std::string unchanged.
    for (const Def& d : kDefs)
      v.push_back(CommandRow{d.cmd, d.place, Sj(d.caption), d.shortcut, d.checkable, d.checked, d.separator_before,
                             d.switch_to_standard, d.hidden, d.icon});
    return v;
  }();
  return rows;
}

// The five menu-bar menus, in the order the bar shows them. Each place here matches the Menu*
// places that the table's rows use.
const std::vector<MenuTitle>& MenuTitles() {
  static const std::vector<MenuTitle> titles = {
      {Place::MenuFile, Sj("ファイル(&F)"), "Ctrl+Alt+F"},   {Place::MenuMedia, Sj("メディア(&M)"), "Ctrl+Alt+M"},
      {Place::MenuSearch, Sj("検索(&S)"), "Ctrl+Alt+S"},     {Place::MenuDup, Sj("重複(&D)"), "Ctrl+Alt+D"},
      {Place::MenuHelp, Sj("ヘルプ(&H)"), "Ctrl+Alt+H"},
  };
  return titles;
}

// Returns the caption of the item that opens a submenu in its parent pop-up. Both view submenus
// share one caption. Any other place, including the top-level ones, gives an empty string.
std::string SubmenuCaption(Place sub) {
  switch (sub) {
    case Place::MediaPopupTabs: return Sj("タブ位置の変更(&T)");
    case Place::ListPopupCopy: return Sj("名前をクリップボードへコピー(&N)");
    case Place::ListPopupView:
    case Place::SearchPopupView: return Sj("表示(&S)");
    default: return {};
  }
}

// Navigation (Back, Forward, Up, Open), marking, comments and file copying count here along with
// the catalog and media commands. Commands not listed give false, so the clipboard copy commands,
// the view modes, Exit and Help stay available while busy.
bool ChangesCatalog(Cmd c) {
  switch (c) {
    case Cmd::NewCatalog: case Cmd::OpenCatalog: case Cmd::Optimise: case Cmd::Settings:
    case Cmd::ReadMedium: case Cmd::DeleteMedium: case Cmd::ChangeClassification: case Cmd::ChangeLocation:
    case Cmd::ChangeDetail: case Cmd::RenameMedium: case Cmd::ChangeReadDrive: case Cmd::PictureList:
    case Cmd::Search: case Cmd::DupSearch: case Cmd::DupResearch: case Cmd::LikeSearch: case Cmd::LikeResearch:
    case Cmd::ToggleMark: case Cmd::Comment: case Cmd::RegisterPicture: case Cmd::Back: case Cmd::Forward:
    case Cmd::Up: case Cmd::Open: case Cmd::SearchShowStandard: case Cmd::CopyFile: case Cmd::Explorer:
      return true;
    default:
      return false;
  }
}

// The busy check comes first and overrides every case below. With busy set, Search is off even
// when has_media is true. With busy clear, Search follows has_media, and Exit falls through to
// true.
bool CommandEnabled(Cmd c, const WindowState& s) {
  if (s.busy && ChangesCatalog(c)) return false;
  switch (c) {
    case Cmd::NewCatalog:
    case Cmd::OpenCatalog:
    case Cmd::Optimise:
    case Cmd::ReadMedium:
    case Cmd::DeleteMedium:
      // Not being busy is not enough for these five: they also wait until the background loaders
      // have stopped.
      return !s.workers_running;
    case Cmd::Search:
      return s.has_media;
    case Cmd::Back:
      return s.can_go_back;
    case Cmd::Forward:
      return s.can_go_forward;
    case Cmd::Up:
    case Cmd::RegisterPicture:
      // At the catalog node there is nothing above it, so both commands need a node below the
      // catalog.
      return !s.at_catalog_root;
    case Cmd::WrapTabs:
      // Following WindowState's numbering, only top (0) or bottom (1) tabs allow this; a left tab
      // position (2) gives false.
      return s.tab_position <= 1;
    case Cmd::TabLeft:
    case Cmd::TabRight:
      // TabTop and TabBottom are not listed here and fall through to true.
      return s.tabs_wrap;
    default:
      return true;
  }
}

// Only the optimisation row on the main tool bar differs from its command. With deleted_media 0
// that button is off while the MenuFile row may stay on. With deleted_media 3 and busy set, both
// rows are off through CommandEnabled. A negative count counts as none.
bool RowEnabled(const CommandRow& row, const WindowState& s) {
  if (row.cmd == Cmd::Optimise && row.place == Place::MainTools && s.deleted_media <= 0) return false;
  return CommandEnabled(row.cmd, s);
}

}  // namespace fv
