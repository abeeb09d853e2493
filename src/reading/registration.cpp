/*
 * Carries a medium from the registration dialog into the catalog, and later checks that a
 * catalogued medium is back in its drive. Registration holds the dialog's fields, seeded from the
 * settings; Validate is the gate, and only after it passes are the settings written and the medium
 * to replace recorded. AddMediumCommand runs the dialog through hooks, wires the scanner's
 * callbacks for the read, stores the result, deletes the replaced medium and unhooks the scanner
 * again. CheckMediumInDrive builds an entry's native path with EntryPathBelowRoot and
 * NativePathOnDrive once label and serial match.
 */
#include "reading/registration.h"

#include <algorithm>
#include <new>

#include "catalog/catalog.h"
#include "media_meta/name_lists.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/timefmt.h"
#include "settings/settings.h"

namespace fv {

namespace {

std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }

MsgResult Ask(const std::string& cp932, MsgIcon icon, MsgButtons buttons) {
  return Platform().messages->Show(cp932, "Ferrovan", icon, buttons);
}

// The folder count is always shown, the file count only when above zero; for example 2 folders and
// 0 files give a single line.
std::string GapsText(const ReadGaps& gaps) {
  std::string t = "読めなかったフォルダ: " + std::to_string(gaps.folders);
  if (gaps.files > 0) t += "\r\n読めなかったファイル: " + std::to_string(gaps.files);
  return text::Utf8ToCp932(t);
}

}  // namespace

std::string ReadStoppedText() { return Sj("メディア読込みを中止しました"); }

std::string EjectFailedText(const std::string& utf8_reason) {
  return Sj("メディアを取り出せませんでした: ") + text::Utf8ToCp932(utf8_reason);
}

std::string NowNameText() { return FormatDateTime(Sj("yyyy/mm/dd hh:nn:ss"), NowLocal()); }

Registration::Registration(Catalog& catalog) : catalog_(catalog) {
  // A setting from which DriveLetterOf gets no letter (it returns 0) falls back to C.
  char d = DriveLetterOf(ReadSettingString(SettingKey::REG_BeforDrive));
  drive = d ? d : 'C';
  name = NowNameText();
  volume_name = ReadSettingInteger(SettingKey::REG_VolumeName) != 0;
  eject = ReadSettingInteger(SettingKey::REG_Eject) != 0;
  versions = ReadSettingInteger(SettingKey::REG_GetFileVersion) != 0;
  // Any stored mode outside 0..2, say 5, becomes 0; the dialog uses this value to index its three
  // radio buttons.
  int mode = ReadSettingInteger(SettingKey::REG_DupSearchMode);
  dup_mode = mode >= 0 && mode <= 2 ? mode : 0;
}

std::vector<std::string> Registration::NameChoices() const {
  std::vector<std::string> names;
  // Only live slots are listed, and the sort uses text::Compare rather than plain byte order.
  for (int m = 0; m < kMediaSlots; ++m)
    if (catalog_.SlotLive(m)) names.push_back(catalog_.Medium(m).Name.str());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return text::Compare(a, b) < 0;
  });
  return names;
}

std::vector<std::string> Registration::ClassificationChoices() const {
  // The default text leads the list; Validate maps choosing it back to an empty classification.
  std::vector<std::string> v{DefaultNameText()};
  const auto& names = TheNameLists().ClassificationNames();
  v.insert(v.end(), names.begin(), names.end());
  return v;
}

std::vector<std::string> Registration::LocationChoices() const { return TheNameLists().LocationNames(); }

void Registration::SelectDrive(char letter) {
  drive = letter;
  // The volume is queried at once so the name can follow the label; when the query fails the name
  // stays as it was.
  volume_ok_ = VolumeInfo(std::string(1, letter), volume_);
  if (volume_ok_ && volume_name) name = volume_.label;
}

void Registration::SetVolumeName(bool ticked) {
  volume_name = ticked;
  // Takes the label from the last drive query, whichever drive that was; unticking leaves the name
  // text alone.
  if (ticked) name = volume_.label;
}

bool Registration::ReadClicked() {
  // The radio choice is saved before validating, so it is kept even when validation fails and the
  // dialog closes unconfirmed.
  WriteSettingInteger(SettingKey::REG_DupSearchMode, dup_mode);
  confirmed = Validate();
  return confirmed;
}

bool Registration::EnterPressed() {
  confirmed = Validate();
  return confirmed;
}

bool Registration::Validate() {
  // Loops until the drive is ready; any answer other than Retry abandons validation.
  while (!DriveReady(DriveNumber(drive))) {
    if (Ask(Sj("読込デバイスが準備されていません"), MsgIcon::Error, MsgButtons::RetryCancel) != MsgResult::Retry)
      return false;
  }
  // Queried again here because the medium may have changed since the drive was chosen; Choices
  // takes the label and serial from this query.
  volume_ok_ = VolumeInfo(std::string(1, drive), volume_);

  int old = -1;
  if (name.empty()) {
    // An empty name becomes the current time, which the dialog then shows when Enter fails
    // validation.
    name = NowNameText();
  } else {
    // The stored name keeps 91 bytes: compare what will be stored.
    std::string_view stored = std::string_view(name).substr(0, decltype(MediumRecord::Name)::capacity);
    // When the lookup returns false, the medium at FoundMedium is taken as the one with that name.
    // Equal serials mark the same disc and get a question icon, different serials get a warning,
    // and the old registration time is shown. Cancelling stops before any setting is written.
    if (!catalog_.FindMediumByName(true, stored)) {
      old = catalog_.FoundMedium();
      bool same = catalog_.SerialNoAt(old) == volume_.serial;
      std::string q = Sj("名前が重複します、上書きしますか\r\n\r\n");
      q += same ? Sj("(同一ﾒﾃﾞｨｱが指定されました)") : Sj("(注：別ﾒﾃﾞｨｱが指定されました)");
      q += "\r\n";
      q += Sj("旧作成日時：");
      q += FormatDosTime(Sj("yyyy/mm/dd(aaa) hh:nn:ss"), catalog_.RegistrationTimeAt(old));
      if (Ask(q, same ? MsgIcon::Question : MsgIcon::Warning, MsgButtons::OkCancel) != MsgResult::Ok)
        return false;
    }
  }

  // Choosing the default text stores an empty classification, which the scanner takes as the
  // default.
  chosen_class_ = classification == DefaultNameText() ? std::string() : classification;

  // Settings are written only once every check above has passed.
  WriteSettingString(SettingKey::REG_BeforDrive, std::string(1, drive));
  WriteSettingInteger(SettingKey::REG_VolumeName, volume_name ? 1 : 0);
  WriteSettingInteger(SettingKey::REG_Eject, eject ? 1 : 0);
  WriteSettingInteger(SettingKey::REG_GetFileVersion, versions ? 1 : 0);

  // The medium replaced is deleted only once the new one is stored, so a
  // read or store that fails loses nothing.
  replaced = old;
  return true;
}

ScanChoices Registration::Choices() const {
  ScanChoices c;
  c.medium_name = name;
  c.volume_name = volume_.label;
  c.serial_no = volume_.serial;
  c.classification = chosen_class_;
  c.location = location;
  c.location_detail = detail;
  c.read_versions = versions;
  c.eject = eject;
  return c;
}

ScanTarget ScanTargetOf(char letter) {
  // The target is asked for to be read: a folder bound to the letter keeps
  // it longest when letters run out.
  Drives().NoteUsed(letter);
  ScanTarget t;
  t.drive = std::string(1, letter);
  t.root_path = Drives().RootPath(letter);
  t.kind = static_cast<std::int16_t>(Drives().Kind(letter));
  t.cluster_size = Drives().ClusterSize(letter);
  t.free_space = Drives().FreeSpace(letter);
  return t;
}

bool AddMediumCommand(Catalog& catalog, Scanner& scanner, const AddMediumHooks& hooks, ReadGaps* gaps) {
  // Reset at once, so every early return leaves gaps empty.
  if (gaps) *gaps = ReadGaps{};
  // Counts are refreshed first so the full-table check sees the current slots.
  catalog.Recount();
  if (catalog.Counts().UsedSlots >= kMediaSlots) {
    Ask(Sj("メディア管理DBに登録できる最大数を超えました。\r\n不要メディアの削除、\r\nまたは、DBの最適化、\r\n"
           "または、新規DBを作成してください。"),
        MsgIcon::Error, MsgButtons::Ok);
    return false;
  }
  auto busy = [&](bool on) {
    if (hooks.setBusy) hooks.setBusy(on);
  };
  busy(true);
  Registration reg(catalog);
  // A missing runDialog hook, a dialog that returns false, or one left unconfirmed all end here
  // without reading.
  if (!hooks.runDialog || !hooks.runDialog(reg) || !reg.confirmed) {
    busy(false);
    return false;
  }

  bool stored = false;
  if (hooks.busyCursor) hooks.busyCursor(true);
  if (hooks.pump) hooks.pump();
  // The scanner's callbacks point at these hooks and at eject_error only during the read; they are
  // cleared below on every path, including an allocation failure.
  scanner.onStatus = hooks.status;
  scanner.onPump = hooks.pump;
  scanner.stopRequested = hooks.stopRequested;
  std::string eject_error;
  scanner.onEject = [&eject_error](const std::string& d) {
    std::string err;
    // An eject failure without a message is still recorded, as "?", so it reaches the status bar.
    if (!Drives().Eject(DriveLetterOf(d), err)) eject_error = err.empty() ? "?" : err;
  };
  ScanChoices choices = reg.Choices();
  // The new medium's long names are numbered from the current end of the long-name records.
  choices.first_long_name = catalog.LongNames().RecordCount();
  scanner.ClearScanBuffer();
  int slot = -1;
  try {
    if (scanner.ReadMedium(ScanTargetOf(reg.drive), choices)) {
      if (hooks.storing) hooks.storing();
      if (hooks.status) hooks.status(kStatusPanelMain, Sj("メディア情報書込み中..."));
      // The first unused slot, found before storing, is the one later handed to selectMedium.
      for (slot = 0; slot < kMediaSlots && catalog.SlotUsed(slot);) ++slot;
      // The window goes on painting while a big medium is written.
      ScanSource source = [&scanner, &hooks](int i, ScannedEntry& out) {
        scanner.Fill(i, out);
        // The mask matches once every 1024 entries, at i = 1023, 2047 and so on.
        if ((i & 1023) == 1023 && hooks.pump) hooks.pump();
      };
      stored = catalog.StoreScannedMedium(scanner.Buffer().Count(), source, scanner.MediaInfo());
      // The old medium is deleted only when the new one was stored and Validate named a medium to
      // replace.
      if (stored && reg.replaced >= 0 && !catalog.DeleteMedium(reg.replaced)) {
        // Both stay: the old one under the same name until it is deleted.
        Ask(Sj("新しいメディア情報は登録しましたが、置き換える前のメディア情報を削除できませんでした"),
            MsgIcon::Warning, MsgButtons::Ok);
      }
      if (hooks.status) hooks.status(kStatusPanelMain, "");
      if (hooks.rebuildTree) hooks.rebuildTree();
      if (stored && hooks.selectMedium) hooks.selectMedium(slot);
    } else if (scanner.Stopped() && hooks.status) {
      hooks.status(kStatusPanelMain, ReadStoppedText());
    }
  } catch (const std::bad_alloc&) {
    // The scan buffer is freed before the message so the memory it held is available again.
    scanner.ClearScanBuffer();
    Ask(Sj("領域確保失敗\r\n再度メディア読込みを行う場合には\r\nFerrovanを再起動してください"), MsgIcon::Error,
        MsgButtons::Ok);
  }
  if (hooks.busyCursor) hooks.busyCursor(false);
  scanner.onStatus = nullptr;
  scanner.onPump = nullptr;
  scanner.stopRequested = nullptr;
  scanner.onEject = nullptr;
  // A disc that stays in is no error worth a message box.
  if (!eject_error.empty() && hooks.status) hooks.status(kStatusPanelPath, EjectFailedText(eject_error));

  busy(false);
  // What the read missed is told before anything else runs on the medium.
  if (stored && scanner.Gaps().Any()) {
    // Gaps are reported only for a stored medium; a stopped or failed read leaves gaps empty.
    if (gaps) *gaps = scanner.Gaps();
    Ask(GapsText(scanner.Gaps()), MsgIcon::Warning, MsgButtons::Ok);
  }
  if (stored && hooks.afterMediaChange) hooks.afterMediaChange();
  // Tabs are updated whether or not anything was stored.
  if (hooks.updateTabs) hooks.updateTabs();
  return stored;
}

std::string EntryPathBelowRoot(const Catalog& catalog, int e) {
  std::vector<int> chain;
  int n = catalog.LoadedCount();
  // Walks from e up through Parent until reaching the root (0 or below). For example, e = 5 with
  // parent 3, whose parent is 0, gives the chain 5, 3 and the path name3\name5. An index past the
  // loaded count, or more steps than there are entries (as a cycle would cause), gives an empty
  // path.
  for (int k = e; k > 0; k = catalog.Entry(k).Parent) {
    if (k >= n || static_cast<int>(chain.size()) > n) return {};  // broken chain
    chain.push_back(k);
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '\\';
    path += catalog.LoadedFullName(*it);
  }
  return path;
}

// Each cp932 component is converted to UTF-8 and appended to the drive root after a '/'. Root
// "/mnt/d" and path "a\b.txt" give "/mnt/d/a/b.txt"; an empty root gives a path starting with "/".
std::string NativePathOnDrive(char letter, std::string_view cp932_path) {
  std::string root = Drives().RootPath(letter);
  // "\" separates components; a trail byte 0x5C inside a double-byte
  // character is part of the name.
  std::string native, part;
  auto flush = [&] {
    if (root.empty() || root.back() != '/') root += '/';
    root += text::Cp932ToUtf8(part);
    part.clear();
  };
  for (std::size_t i = 0; i < cp932_path.size();) {
    std::size_t len = text::CharLen(cp932_path, i);
    if (len == 1 && cp932_path[i] == '\\') {
      flush();
    } else {
      part.append(cp932_path.substr(i, len));
    }
    i += len;
  }
  if (!part.empty()) flush();
  return root;
}

CheckResult CheckMediumInDrive(Catalog& catalog, EntryId id, int purpose, const CheckHooks& hooks,
                               std::string* native_path) {
  // Each pass rereads the drive letter and the path. An empty path uses up an attempt without
  // asking, and a Yes to the retry question also costs one, so after three passes the result is
  // Stopped.
  for (int attempt = 0; attempt < 3; ++attempt) {
    char letter = DriveLetterOf(catalog.MediumDrive(id));
    std::string path;
    if (id >= 0 && catalog.LoadMedium(MediumOf(id))) path = EntryPathBelowRoot(catalog, EntryOf(id));
    if (path.empty()) continue;

    VolumeText vol;
    bool ok = letter && VolumeInfo(std::string(1, letter), vol);
    // Both label and serial must equal the catalogued ones; only then is the native path built
    // and, for kPurposeOpen, the file opened.
    if (ok && vol.label == catalog.MediumVolumeName(id) && vol.serial == catalog.MediumSerialNo(id)) {
      std::string native = NativePathOnDrive(letter, path);
      if (native_path) *native_path = native;
      if (purpose == kPurposeOpen && hooks.openFile) hooks.openFile(native);
      return CheckResult::Verified;
    }
    if (ok) {
      // The label is checked first, so when both label and serial differ the message names the
      // label.
      const char* what = vol.label != catalog.MediumVolumeName(id) ? "ボリューム名不一致" : "シリアルNo不一致";
      std::string msg = Sj(what) + Sj("\r正しいメディアをマウントするか、\r読込みドライブを変更してください\r\r"
                                      "[はい]　：ドライブ変更\r[いいえ]：処理中止");
      if (Ask(msg, MsgIcon::Warning, MsgButtons::YesNo) == MsgResult::Yes) {
        if (hooks.changeDrive) hooks.changeDrive(id, purpose);
        return CheckResult::ChangeDrive;
      }
      return CheckResult::Stopped;
    }
    // Reached when there is no letter or no volume could be read; '?' is shown when there is no
    // letter.
    std::string msg = std::string(1, letter ? letter : '?') + " " +
                      Sj("ドライブにメディアがマウントされていません\r\r[はい]　：リトライ\r[いいえ]：ドライブ変更\r"
                         "[キャンセル]：処理中止");
    MsgResult r = Ask(msg, MsgIcon::Warning, MsgButtons::YesNoCancel);
    if (r == MsgResult::Yes) continue;
    if (r == MsgResult::No) {
      if (hooks.changeDrive) hooks.changeDrive(id, purpose);
      return CheckResult::ChangeDrive;
    }
    return CheckResult::Stopped;
  }
  return CheckResult::Stopped;
}

}  // namespace fv
