/*
 * Decides which catalog file is open: at start-up, from the open and new commands, and after a
 * medium is deleted or the catalog is optimised. Each route loads through the Catalog, records the
 * path in the five-entry open history kept in settings, recomputes the optimisation button and
 * then calls the window's hooks. History entries are encoded so that cp932 settings can hold any
 * native path. display_path_ and keeps_history_ carry state from the start-up steps to the window.
 * Creating over an existing file first renames the old catalog and its side files to backup names.
 */
#include "catalog/lifecycle.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "settings/settings.h"

namespace fv {

namespace {

// Message and dialog texts are written here in UTF-8 and handed to the platform as cp932.
std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }

// The open history, newest first; RememberCatalog stops reading at the first empty entry.
constexpr SettingKey kHistory[5] = {SettingKey::REG_OpenHist01, SettingKey::REG_OpenHist02,
                                    SettingKey::REG_OpenHist03, SettingKey::REG_OpenHist04,
                                    SettingKey::REG_OpenHist05};
constexpr const char* kDefaultName = "Default.fvd";
constexpr const char* kUtf8Prefix = "utf8:";

// Every message box here has an empty caption.
MsgResult Ask(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  return Platform().messages->Show(text, std::string(), icon, buttons);
}

}  // namespace

// Only ASCII letters are upper-cased, so "x.Fvd" matches too; the test looks anywhere in the path,
// so "a.fvd.old" is returned unchanged and "C:/db/new" becomes "C:/db/new.fvd".
std::string WithCatalogExtension(const std::string& path) {
  std::string up = path;
  for (char& ch : up)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return up.find(".FVD") != std::string::npos ? path : path + ".fvd";
}

std::string CatalogFileFilter() {
  return Sj("メディア管理DBファイル(*.fvd)|*.fvd|すべてのファイル(*.*)|*.*");
}

// Created on the first call and never destroyed, so it stays usable during static destruction.
CatalogLifecycle& TheLifecycle() {
  static CatalogLifecycle* l = new CatalogLifecycle(TheCatalog());
  return *l;
}

std::string CatalogLifecycle::ProgramFolder() {
  // Made on first use so the dialogs can start in it.
  const std::string dir = ProgramDataDir();
  std::string err;
  // A failure to create the folder is ignored; the path is returned either way.
  Platform().files->CreateDirs(dir, err);
  return dir;
}

namespace {

// The catalog file dialog as every command opens it; it starts in the folder
// of the last catalog, or the program's folder.
FileDialogRequest CatalogDialogRequest(const char* title_utf8, const std::string& last,
                                       const std::string& fallback_dir) {
  FileDialogRequest req;
  req.title = Sj(title_utf8);
  req.filter = CatalogFileFilter();
  req.initial_name = kDefaultName;
  req.default_ext = "fvd";
  req.must_exist = false;
  // A bare file name in the history has no folder, so the program folder is used then as well.
  req.initial_dir = last.empty() || DirName(last).empty() ? fallback_dir : DirName(last);
  return req;
}

}  // namespace

// The path is stored as cp932 when converting there and back gives the same text, unless it
// already starts with "utf8:", which decoding would misread. Example: "utf8:x" is encoded as
// "utf8:utf8:x" and decodes back to "utf8:x". '%' is escaped too, so a literal percent sign
// survives the decoding.
std::string CatalogLifecycle::EncodeHistoryPath(const std::string& native) {
  const std::string cp = text::Utf8ToCp932(native);
  if (text::Cp932ToUtf8(cp) == native && native.rfind(kUtf8Prefix, 0) != 0) return cp;
  std::string out = kUtf8Prefix;
  for (unsigned char ch : native) {
    if (ch >= 0x80 || ch == '%') {
      // Room for '%', two hex digits and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

std::string CatalogLifecycle::DecodeHistoryPath(const std::string& stored) {
  // An entry without the prefix is cp932 text and is converted back; otherwise the rest is
  // percent-decoded.
  if (stored.rfind(kUtf8Prefix, 0) != 0) return text::Cp932ToUtf8(stored);
  return text::PercentDecode(std::string_view(stored).substr(std::string_view(kUtf8Prefix).size()));
}

// The comparison is on encoded text. Example: history A,B,C and value C (found 2) gives last 1, so
// B moves to slot 3 and A to slot 2, and C is written first: C,A,B.
void CatalogLifecycle::RememberCatalog(const std::string& path) {
  const std::string value = EncodeHistoryPath(path);
  std::string entries[5];
  int n = 0;
  for (; n < 5; ++n) {
    entries[n] = ReadSettingString(kHistory[n]);
    if (entries[n].empty()) break;
  }
  int found = -1;
  for (int k = 0; k < n; ++k)
    if (entries[k] == value) {
      found = k;
      break;
    }
  // With no match, every entry moves down, except that a full history (n 5) moves only four, so
  // the oldest drops off; an empty history gives -1 and nothing moves.
  const int last = found >= 0 ? found - 1 : std::min(n, 4) - 1;  // 0-based highest entry moved down
  for (int j = last; j >= 0; --j) WriteSettingString(kHistory[j + 1], entries[j]);
  WriteSettingString(kHistory[0], value);
}

// With no history, the dialog is titled for creating a catalog. When the last catalog is gone, the
// browsing history is reset and the dialog starts in that file's folder. Otherwise the last path
// is returned with no dialog.
std::string CatalogLifecycle::ChooseStartupCatalog() {
  FileDialogRequest req = CatalogDialogRequest("メディア管理DBファイルを指定してください", {}, ProgramFolder());
  const std::string stored = ReadSettingString(SettingKey::REG_OpenHist01);
  std::string result;
  if (stored.empty()) {
    req.title = Sj("◆メディア管理DBファイルの作成");
    result = Platform().dialogs->OpenFile(req).value_or(std::string());
  } else {
    const std::string last = DecodeHistoryPath(stored);
    if (!Platform().files->Exists(last)) {
      Hook(hooks.resetHistory);
      req.title = Sj("◆最後に開いたメディア管理DBファイルが存在しません、メディア管理DBファイルを指定してください");
      if (!DirName(last).empty()) req.initial_dir = DirName(last);
      result = Platform().dialogs->OpenFile(req).value_or(std::string());
    } else {
      result = last;
    }
  }
  // display_path_ changes only when a catalog was chosen.
  if (!result.empty()) display_path_ = result;
  return result;
}

bool CatalogLifecycle::OpenStartupCatalog(const std::string& requested) {
  display_path_.clear();
  keeps_history_ = true;
  // Read before RememberCatalog rewrites the first slot, so this is the catalog opened last before
  // this start.
  const std::string last = DecodeHistoryPath(ReadSettingString(SettingKey::REG_OpenHist01));
  if (!requested.empty()) {
    // The catalog the program was started with; one that is not there is
    // not created behind the user's back. Either way the usual choice
    // follows when it cannot be opened.
    if (!Platform().files->Exists(requested)) {
      Ask(LoadFailureText(requested, LoadFailure::Missing), MsgIcon::Error, MsgButtons::Ok);
    } else if (!cat_.LoadCatalog(requested)) {
      Ask(LoadFailureText(requested, cat_.LastLoadFailure()), MsgIcon::Error, MsgButtons::Ok);
    } else {
      display_path_ = requested;
      cat_.LoadLongNameFile();
      RememberCatalog(requested);
      // The places of the browsing history belong to the last catalog.
      keeps_history_ = requested == last;
      UpdateOptimiseButton();
      Hook(hooks.updateDupLikeViews);
      Hook(hooks.rebuildTree);
      return true;
    }
  }
  // Reached when no catalog was requested or the requested one failed.
  std::string path = ChooseStartupCatalog();
  if (path.empty()) return false;
  keeps_history_ = path == last;
  // The chosen path enters the history before it is loaded, so a failing choice is also
  // remembered.
  RememberCatalog(path);
  for (;;) {
    if (cat_.LoadCatalog(path)) {
      cat_.LoadLongNameFile();
      break;
    }
    // Only a file that is not there is created; one that cannot be read is
    // the user's catalog all the same: say why and let another be chosen.
    if (cat_.LastLoadFailure() == LoadFailure::Missing) {
      // Only a missing file reaches this; a failed or declined creation makes the start-up fail.
      if (!CreateCatalogAt(path)) return false;
      break;
    }
    Ask(LoadFailureText(path, cat_.LastLoadFailure()), MsgIcon::Error, MsgButtons::Ok);
    // The next dialog starts in the folder of the path that failed; cancelling it ends the
    // start-up with false.
    FileDialogRequest req = CatalogDialogRequest("メディア管理DBファイルを指定してください", path, ProgramFolder());
    const std::optional<std::string> chosen = Platform().dialogs->OpenFile(req);
    if (!chosen || chosen->empty()) return false;
    path = *chosen;
    keeps_history_ = path == last;
    display_path_ = path;
    RememberCatalog(path);
  }
  // The same follow-up as for a requested catalog that opened.
  UpdateOptimiseButton();
  Hook(hooks.updateDupLikeViews);
  Hook(hooks.rebuildTree);
  return true;
}

void CatalogLifecycle::OpenCatalogCommand() {
  // Ignored while the background loaders of the result stores run.
  if (hooks.workersRunning && hooks.workersRunning()) return;
  const std::string last = DecodeHistoryPath(ReadSettingString(SettingKey::REG_OpenHist01));
  FileDialogRequest req = CatalogDialogRequest("メディア管理DBファイルを指定してください", last, ProgramFolder());

  std::optional<std::string> path = Platform().dialogs->OpenFile(req);
  if (path && !path->empty() && !Platform().files->Exists(*path)) {
    if (Ask(Sj("新規メディア管理DBファイルを作成しますか？"), MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes)
      path = CreateAt(*path);
    else
      path.reset();
  }
  if (!path || path->empty()) {
    // A cancelled dialog or a declined or failed creation still resets the browsing history.
    Hook(hooks.resetHistory);
    return;
  }
  OpenChosen(*path);
}

bool CatalogLifecycle::OpenCatalogAt(const std::string& path) {
  if (path.empty() || (hooks.workersRunning && hooks.workersRunning())) return false;
  // Named, not chosen in the dialog: a file that is not there is not made.
  if (!Platform().files->Exists(path)) {
    Ask(LoadFailureText(path, LoadFailure::Missing), MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  return OpenChosen(path);
}

// The tree tab switch and the clearing of both result views happen before loading, so they stay
// done even when the load fails.
bool CatalogLifecycle::OpenChosen(const std::string& path) {
  const std::string previous_display = display_path_;
  display_path_ = path;
  Hook(hooks.switchTreeToFirstTab);
  Hook(hooks.clearDupView);
  Hook(hooks.clearLikeView);
  if (!cat_.LoadCatalog(path)) {
    // The open catalog stays as it was; so does what is shown of it.
    display_path_ = previous_display;
    Ask(LoadFailureText(path, cat_.LastLoadFailure()), MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  cat_.LoadLongNameFile();
  UpdateOptimiseButton();
  Hook(hooks.rebuildTree);
  RememberCatalog(path);
  Hook(hooks.updateDupLikeViews);
  // The browsing history is reset last, after the tree and result views are refreshed.
  Hook(hooks.resetHistory);
  return true;
}

// IoError and None share the generic reason; the text is a heading, the path and the reason,
// separated by CRLF.
std::string LoadFailureText(const std::string& path, LoadFailure why) {
  std::string reason;
  switch (why) {
    case LoadFailure::Missing: reason = "ファイルがありません"; break;
    case LoadFailure::TooShort: reason = "ファイルが短すぎます（メディア管理DBファイルでないか、途中で切れています）"; break;
    case LoadFailure::Invalid: reason = "ファイルの内容が正しくありません"; break;
    case LoadFailure::Locked: reason = "他のプロセスが使用中です"; break;
    case LoadFailure::Interrupted: reason = "最適化が途中で止まっています"; break;
    case LoadFailure::IoError:
    case LoadFailure::None: reason = "ファイルを読み込めません"; break;
  }
  return Sj("メディア管理DBファイルを開けませんでした\r\n") + text::Utf8ToCp932(path) + "\r\n" + text::Utf8ToCp932(reason);
}

// ChangeExtension with "" drops the extension. Example: "/d/cat.fvd", ext ".lfn" and n 2 give
// "/d/cat-backup-" + stamp + "-2.lfn".
std::string BackupPath(const std::string& path, std::uint32_t dos_time, const std::string& ext, int n) {
  std::string name = ChangeExtension(path, "") + "-backup-" + FormatDosTime("yyyymmdd-hhnnss", dos_time);
  if (n > 1) name += "-" + std::to_string(n);
  return name + ext;
}

bool BackUpCatalog(const std::string& path, std::uint32_t dos_time, std::string& err) {
  FileSystem& fs = *Platform().files;
  std::string ext = ".fvd";
  // The catalog's own extension is taken only from the last path component; a dot in a folder name
  // does not count, and no dot means ".fvd".
  const std::size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = path.substr(dot);
  const std::string exts[] = {ext, ".lfn", ".dup", ".lik"};
  // A name no earlier backup has (two in one second get -2, -3, ...).
  int n = 1;
  for (;; ++n) {
    bool taken = false;
    for (const std::string& e : exts) taken = taken || fs.Exists(BackupPath(path, dos_time, e, n));
    if (!taken) break;
  }
  for (const std::string& e : exts) {
    const std::string from = e == ext ? path : ChangeExtension(path, e);
    // Side files that do not exist are skipped.
    if (!fs.Exists(from)) continue;
    if (!fs.Rename(from, BackupPath(path, dos_time, e, n), err)) return false;
  }
  return true;
}

std::optional<std::string> CatalogLifecycle::CreateAt(const std::string& path_in) {
  Cursor(true);
  Hook(hooks.clearDupView);
  // The extension is added before the existence check, so the overwrite question concerns the file
  // actually written.
  const std::string path = WithCatalogExtension(path_in);
  if (Platform().files->Exists(path)) {
    if (Ask(Sj("上書きしますか？"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) {
      // Each early return turns the busy cursor off again.
      Cursor(false);
      return std::nullopt;
    }
    // The catalog overwritten is kept beside the new one, side files too.
    std::string err;
    if (!BackUpCatalog(path, NowDosTime(), err)) {
      Cursor(false);
      Ask(Sj("元のメディア管理DBファイルを退避できないため、作成を中止しました\r\n") + text::Utf8ToCp932(path + "\r\n" + err),
          MsgIcon::Error, MsgButtons::Ok);
      return std::nullopt;
    }
  }
  if (!cat_.CreateCatalog(path)) {
    Cursor(false);
    return std::nullopt;
  }
  display_path_ = path;
  RememberCatalog(path);
  // A new catalog has no classifications or locations, so the name lists are emptied.
  Hook(hooks.clearNameLists);
  UpdateOptimiseButton();
  Hook(hooks.rebuildTree);
  Cursor(false);
  Hook(hooks.resetHistory);
  return path;
}

bool CatalogLifecycle::CreateCatalogAt(const std::string& path) {
  // With an empty path, true is returned while the loaders run or when the dialog is cancelled;
  // only a failed or declined creation gives false.
  if (path.empty()) {
    if (hooks.workersRunning && hooks.workersRunning()) return true;
    const std::string last = DecodeHistoryPath(ReadSettingString(SettingKey::REG_OpenHist01));
    FileDialogRequest req = CatalogDialogRequest("新規DBファイルの作成", last, ProgramFolder());
    // CreateAt asks about overwriting itself.
    req.confirm_overwrite = false;  // asked below
    std::optional<std::string> chosen = Platform().dialogs->SaveFile(req);
    if (!chosen || chosen->empty()) {
      Hook(hooks.resetHistory);
      return true;
    }
    return CreateAt(*chosen).has_value();
  }
  return CreateAt(path).has_value();
}

bool CatalogLifecycle::CloseRequest() {
  // Closing is refused while busy_ is set; the window state is saved only when closing is allowed.
  if (busy_) {
    Ask(Sj("処理中...\r\n処理が完了してから終了してください"), MsgIcon::Warning, MsgButtons::Ok);
    return false;
  }
  Hook(hooks.saveWindowLayout);
  Hook(hooks.saveListColumns);
  Hook(hooks.saveHistory);
  Hook(hooks.freeScanBuffer);
  return true;
}

OptimiseButtonState CatalogLifecycle::UpdateOptimiseButton() {
  // Recount refreshes Counts() before it is read.
  cat_.Recount();
  // Slots still held by deleted media. Example: 12 used slots and 9 live media give 3, so the
  // button is enabled and its hint names 3.
  const int deleted = cat_.Counts().UsedSlots - cat_.Counts().LiveMedia;
  OptimiseButtonState s;
  s.enabled = deleted > 0;
  s.hint = Sj("DB最適化");
  if (deleted > 0) s.hint += Sj("(削除済みメディア数=") + std::to_string(deleted) + ")";
  if (onOptimiseButton) onOptimiseButton(s);
  return s;
}

void CatalogLifecycle::AfterMediaChange() {
  // Mode 0 asks each time; 1 means never search; any other value means always search.
  const std::int32_t mode = ReadSettingInteger(SettingKey::REG_DupSearchMode);
  bool yes;
  if (mode == 0) {
    yes = Ask(Sj("「重複ファイル」と「似たようなファイル」の検索処理を行いますか？\r\r"
                 "続けてメディアの追加/削除を行う場合には[いいえ]、\r"
                 "続けてメディアの追加/削除を行わない場合には[はい]を推奨。"),
              MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
  } else {
    yes = mode != 1;
  }
  if (yes) {
    Hook(hooks.runDupSearch);
    Hook(hooks.runLikeSearch);
  } else {
    Hook(hooks.clearDupStore);
    Hook(hooks.clearDupView);
    Hook(hooks.clearLikeStore);
    Hook(hooks.clearLikeView);
    Hook(hooks.showSearchCommands);
  }
}

void CatalogLifecycle::DeleteCurrentMediumCommand(std::optional<EntryId> selected) {
  if (!selected) return;
  if (hooks.workersRunning && hooks.workersRunning()) return;
  // A selection with a negative id names no medium.
  if (*selected < 0) {
    Ask(Sj("削除するメディアが不明です"), MsgIcon::Warning, MsgButtons::Ok);
    return;
  }
  const int m = MediumOf(*selected);
  if (Ask(Sj("下記のメディア情報を削除しますか？\r\n\r\n") + cat_.MediumName(*selected), MsgIcon::Question,
          MsgButtons::YesNo) != MsgResult::Yes)
    return;
  Cursor(true);
  const bool deleted = cat_.DeleteMedium(m);
  // The tree is rebuilt whether or not the deletion succeeded.
  Hook(hooks.rebuildTree);
  Cursor(false);
  if (!deleted) return;
  // Once no visible medium is left, both stores are emptied without asking.
  if (cat_.Counts().VisibleMedia < 1) {
    Hook(hooks.clearDupStore);
    Hook(hooks.clearLikeStore);
  } else {
    AfterMediaChange();
  }
  UpdateOptimiseButton();
  Hook(hooks.updateDupLikeViews);
  Hook(hooks.resetHistory);
}

void CatalogLifecycle::OptimiseCommand(const StatusSink& status) {
  if (hooks.workersRunning && hooks.workersRunning()) return;
  // busy_ stays set across Optimise, so CloseRequest refuses meanwhile.
  SetBusy(true);
  Cursor(true);
  const bool done = cat_.Optimise(status);
  Cursor(false);
  Hook(hooks.rebuildTree);
  SetBusy(false);
  // The search follow-up runs only after a finished optimisation; the button, views and history
  // are refreshed either way.
  if (done) AfterMediaChange();
  UpdateOptimiseButton();
  Hook(hooks.updateDupLikeViews);
  Hook(hooks.resetHistory);
}

}  // namespace fv
