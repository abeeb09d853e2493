/*
 * Opens, shows or copies catalogued files from the medium they were read from, once the drive
 * holds a medium whose volume label and serial match the catalog. FvExplorer is the drive dialog:
 * ActionClicked checks the chosen drive and acts, and it can store a new drive letter in the
 * catalog. Launcher's commands pick the target row, verify the medium through CheckMediumInDrive,
 * and fall back to the dialog when another drive is needed. For copies they build a CopyPlan of
 * native paths and hand it to hooks.runCopy. MakeCopier, CopyProgressText and ReportCopyFailures
 * connect FileCopier to message boxes.
 */
#include "ui/logic/launch.h"

#include <algorithm>

#include "catalog/catalog.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "reading/platform_drives.h"
#include "reading/registration.h"
#include "reading/scanner.h"
#include "reading/volumes.h"

namespace fv {

namespace {

// Message boxes take cp932 text, so every UTF-8 literal passes through here.
std::string J(const char* utf8) { return text::Utf8ToCp932(utf8); }

MsgResult Ask(const std::string& cp932, MsgIcon icon, MsgButtons buttons) {
  return Platform().messages->Show(cp932, std::string(), icon, buttons);
}

void Tell(const char* utf8_head, const std::string& native_path, const std::string& err_utf8) {
  std::string t = J(utf8_head) + "\r\n" + text::Utf8ToCp932(native_path);
  if (!err_utf8.empty()) t += "\r\n" + text::Utf8ToCp932(err_utf8);
  Ask(t, MsgIcon::Error, MsgButtons::Ok);
}

// Converts ASCII letters only. Other bytes pass through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The file's path below its medium's root (cp932), loading the medium.
std::string PathOf(Catalog& cat, EntryId id) {
  // A negative id, or a medium that fails to load, gives an empty path. Callers treat that as
  // having no file.
  if (id < 0 || !cat.LoadMedium(MediumOf(id))) return {};
  return EntryPathBelowRoot(cat, EntryOf(id));
}

void OpenNative(const std::string& native) {
  std::string err;
  if (!Platform().shell->OpenFile(native, err)) Tell("ファイルを開けませんでした", native, err);
}

void ShowNative(const std::string& native) {
  std::string err;
  if (!Platform().shell->ShowInFileManager(native, err)) Tell("ファイルマネージャで表示できませんでした", native, err);
}

}  // namespace

std::string LaunchUiText(LaunchUi which) {
  switch (which) {
    case LaunchUi::MediumLabel: return J("メディア名：");
    case LaunchUi::FileLabel: return J("ファイル名：");
    case LaunchUi::DriveLabel: return J("メディア格納先ドライブ：");
    case LaunchUi::ChangeOriginal: return J("オリジナルのメディア格納ドライブも変更");
    case LaunchUi::InfoGroup: return J("[メディア情報]");
    case LaunchUi::Close: return J("閉じる");
    case LaunchUi::ChooseFolder: return J("フォルダを指定...");
    case LaunchUi::CopyTitle: return J("ファイルのコピー");
    case LaunchUi::CopyCancel: return J("キャンセル");
  }
  return {};
}

// Returns 0 when the drive holds the medium, 1 when there is no letter or no volume information, 2
// when the label differs and 3 when the serial differs.
int CheckVolume(const Catalog& cat, EntryId id, char letter) {
  VolumeText vol;
  if (!letter || !VolumeInfo(std::string(1, letter), vol)) return 1;
  if (vol.label != cat.MediumVolumeName(id)) return 2;
  if (vol.serial != cat.MediumSerialNo(id)) return 3;
  return 0;
}

// ---- the launch dialog -----------------------------------------------------------

FvExplorer::FvExplorer(Catalog& cat, EntryId id, LaunchMode mode) : cat_(cat), id_(id), mode_(mode) {
  // A medium with no stored drive letter is offered drive C.
  const char stored = DriveLetterOf(cat.MediumDrive(id));
  medium_drive = stored ? stored : 'C';
  drive = medium_drive;
  const std::string path = PathOf(cat, id);
  if (!path.empty()) {
    medium_name = cat.MediumName(id);
    file_name = path;
  }
  if (id >= 0) {
    const MediumRecord& md = cat.Medium(MediumOf(id));
    media_rows = MediumInfoRows(md, md.Root);
  }
}

std::string FvExplorer::Title() const {
  switch (mode_) {
    case LaunchMode::Explorer: return J("エクスプローラを起動");
    case LaunchMode::Open: return J("ファイルを開く");
    case LaunchMode::Copy: return J("ファイルのコピー");
  }
  return {};
}

std::string FvExplorer::ActionCaption() const {
  switch (mode_) {
    case LaunchMode::Explorer: return J("起動");
    case LaunchMode::Open: return J("開く");
    case LaunchMode::Copy: return J("コピー");
  }
  return {};
}

std::vector<DriveChoice> FvExplorer::DriveChoices() const {
  // The letter the medium was read from stays choosable even when nothing
  // answers to it now; a folder is chosen by the dialog's own button.
  std::vector<DriveChoice> out = DriveChoiceList(medium_drive);
  out.pop_back();
  return out;
}

void FvExplorer::SelectDrive(char letter) {
  drive = Upper(letter);
  // Changing the catalog's drive is only offered when the chosen drive differs from the stored
  // one.
  change_enabled = drive != medium_drive;
}

bool FvExplorer::ChooseFolder() {
  FileDialogRequest req;
  req.title = LaunchUiText(LaunchUi::ChooseFolder);
  auto folder = Platform().dialogs->ChooseFolder(req);
  if (!folder) return false;
  std::string message;
  // Maps the chosen folder to a drive letter. On failure, the message filled in by that call is
  // shown and the drive stays as it was.
  const char letter = LetterForPickedFolder(*folder, message);
  if (!letter) {
    Ask(message, MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  SelectDrive(letter);
  return true;
}

FvExplorer::Press FvExplorer::ActionClicked() {
  if (file_name.empty()) {
    Ask(J("対象のファイル（フォルダ）が不明です。"), MsgIcon::Error, MsgButtons::Ok);
    return Press::Close;
  }
  // Only the Yes (retry) answer loops. For example, three Yes answers with no medium mounted end
  // the loop and return Stay.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int check = CheckVolume(cat_, id_, drive);
    if (check == 0) {
      verified_drive = drive;
      native_path = NativePathOnDrive(drive, file_name);
      if (mode_ == LaunchMode::Explorer) ShowNative(native_path);
      if (mode_ == LaunchMode::Open) OpenNative(native_path);
      // The new drive is saved in lower case, and only when the user ticked the box and the drive
      // differs from the stored one.
      if (change_enabled && change_ticked) cat_.SetDriveById(id_, std::string(1, Lower(drive)));
      return Press::Done;
    }
    if (check == 2 || check == 3) {
      std::string msg = J(check == 2 ? "ボリューム名不一致" : "シリアルNo不一致") +
                        J("\r正しいメディアをマウントするか、\r読込みドライブを変更してください\r\r"
                          "[はい]　：ドライブ変更\r[いいえ]：処理中止");
      // Yes keeps the dialog open for another drive. No closes it.
      return Ask(msg, MsgIcon::Warning, MsgButtons::YesNo) == MsgResult::Yes ? Press::Stay : Press::Close;
    }
    std::string msg = std::string(1, drive) + " " +
                      J("ドライブにメディアがマウントされていません\r\r[はい]　：リトライ\r[いいえ]：ドライブ変更\r"
                        "[キャンセル]：処理中止");
    const MsgResult r = Ask(msg, MsgIcon::Warning, MsgButtons::YesNoCancel);
    if (r == MsgResult::No) return Press::Stay;
    if (r != MsgResult::Yes) return Press::Close;
  }
  return Press::Stay;
}

// ---- copying ---------------------------------------------------------------------

std::unique_ptr<FileCopier> MakeCopier(const CopyPlan& plan) {
  auto c = std::make_unique<FileCopier>(plan.sources, plan.folder);
  // Yes means overwrite and No means skip. Cancel, or any other result, aborts the whole copy.
  c->askOverwrite = [](const std::string& dest) {
    const std::string q = J("同じ名前のファイルがあります\r") + text::Utf8ToCp932(dest) +
                          J("\r\r[はい]　：上書き\r[いいえ]：スキップ\r[キャンセル]：中止");
    switch (Ask(q, MsgIcon::Question, MsgButtons::YesNoCancel)) {
      case MsgResult::Yes: return OverwriteAnswer::Overwrite;
      case MsgResult::No: return OverwriteAnswer::Skip;
      default: return OverwriteAnswer::Abort;
    }
  };
  return c;
}

std::string CopyProgressText(const FileCopier& c) {
  // While listing, it shows the full path being examined. While copying, it shows only the file
  // name with file and byte counts.
  if (c.Listing()) return J("コピーするファイルを調べています...\r\n") + text::Utf8ToCp932(c.Current());
  return J("コピー中： ") + text::Utf8ToCp932(BaseName(c.Current())) + "\r\n" + FormatNumber(c.FilesDone()) + " / " +
         FormatNumber(c.FilesTotal()) + J(" ファイル　") + FormatNumber(static_cast<double>(c.BytesDone())) + " / " +
         FormatNumber(static_cast<double>(c.BytesTotal())) + " Byte";
}

void ReportCopyFailures(const FileCopier& c) {
  const auto& f = c.Failures();
  if (f.empty()) return;
  // At most 20 failures are listed. The rest appear as a count, for example 25 failures give 20
  // lines plus "5".
  constexpr std::size_t kShown = 20;
  std::string t = J("コピーできなかったファイルがあります");
  for (std::size_t i = 0; i < f.size() && i < kShown; ++i)
    t += "\r\n" + text::Utf8ToCp932(f[i].path) + " : " + text::Utf8ToCp932(f[i].error);
  if (f.size() > kShown) t += "\r\n" + J("ほか ") + FormatNumber(static_cast<double>(f.size() - kShown)) + J(" 件");
  Ask(t, MsgIcon::Error, MsgButtons::Ok);
}

// ---- the commands ----------------------------------------------------------------

EntryId Launcher::Target(const std::vector<const TRecord*>& selected, bool at_catalog_root, bool copy) {
  // Returns -1 after telling the user why, so callers only need to test for a negative id.
  if (selected.empty() || !selected.front()) {
    Ask(J("対象のファイル（フォルダ）が不明です。"), MsgIcon::Error, MsgButtons::Ok);
    return -1;
  }
  if (at_catalog_root) {
    Ask(J(copy ? "メディア指定ではファイルコピーはできません" : "メディア指定ではエクスプローラ起動できません"),
        MsgIcon::Error, MsgButtons::Ok);
    return -1;
  }
  return selected.front()->Id;
}

void Launcher::ExplorerCommand(const std::vector<const TRecord*>& selected, bool at_catalog_root) {
  const EntryId id = Target(selected, at_catalog_root, false);
  if (id < 0) return;
  FvExplorer dlg(cat_, id, LaunchMode::Explorer);
  if (hooks.showDialog) hooks.showDialog(dlg);
}

void Launcher::OpenCommand(EntryId id) {
  CheckHooks check;
  // When the medium checks out, the file opens directly. Otherwise the dialog lets the user pick a
  // drive and opens it from there.
  check.openFile = [](const std::string& native) { OpenNative(native); };
  check.changeDrive = [this](EntryId target, int) {
    FvExplorer dlg(cat_, target, LaunchMode::Open);
    if (hooks.showDialog) hooks.showDialog(dlg);
  };
  CheckMediumInDrive(cat_, id, kPurposeOpen, check);
}

void Launcher::CopyCommand(const std::vector<const TRecord*>& selected, bool at_catalog_root) {
  const EntryId id = Target(selected, at_catalog_root, true);
  if (id < 0) return;
  // The files are copied from the drive that passed the check, which is
  // the medium's own unless another was chosen in the dialog.
  char letter = 0;
  CheckHooks check;
  // Captures letter by reference. It stays 0 unless the dialog verified a drive, and 0 stops the
  // copy.
  check.changeDrive = [&](EntryId target, int) {
    FvExplorer dlg(cat_, target, LaunchMode::Copy);
    if (hooks.showDialog) hooks.showDialog(dlg);
    letter = dlg.verified_drive;
  };
  if (CheckMediumInDrive(cat_, id, kPurposeCopy, check) == CheckResult::Verified)
    letter = DriveLetterOf(cat_.MediumDrive(id));
  if (!letter) return;

  FileDialogRequest req;
  req.title = J("フォルダを指定してください");
  req.initial_dir = last_folder;
  auto folder = Platform().dialogs->ChooseFolder(req);
  if (!folder || folder->empty()) return;
  last_folder = *folder;

  CopyPlan plan;
  plan.folder = *folder;
  for (const TRecord* row : selected) {
    // Only rows on the same medium as the target are copied, since every source path is built on
    // the one verified drive.
    if (!row || MediumOf(row->Id) != MediumOf(id)) continue;
    const std::string path = PathOf(cat_, row->Id);
    if (path.empty()) continue;
    const std::string native = NativePathOnDrive(letter, path);
    plan.sources.push_back({native, BaseName(native)});
  }
  if (plan.sources.empty()) return;
  if (plan.sources.size() == 1) {
    // One file may take another name; cancelling keeps the proposal.
    const std::string proposal = selected.back()->Name;
    auto typed = Platform().dialogs->AskText(J("ファイル名変更"), J("コピー先のファイル名を入力"), proposal);
    // The row's name is cp932 and is converted to UTF-8 because FileCopier works with native
    // names.
    const std::string name = text::Cp932ToUtf8(typed ? *typed : proposal);
    // Applies the same single-component rule as FileCopier::AddTop, so a rejected name is reported
    // here rather than as a copy failure.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
      Ask(J("コピー先のファイル名が正しくありません\r\n") + text::Utf8ToCp932(name), MsgIcon::Error, MsgButtons::Ok);
      return;
    }
    plan.sources.front().name = name;
  }
  if (hooks.runCopy) hooks.runCopy(plan);
}

}  // namespace fv
