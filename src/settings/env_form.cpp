/*
 * Holds the environment window's state and rules, kept apart from the widgets and converting
 * between the settings store and the control values. Load fills every field from the store, and
 * the similar-file store supplies the separator text. The setters keep each value inside the range
 * its control allows. Save and LikeSet write back separately: Save stores everything except the
 * separator text, which only LikeSet stores. All user-facing text is kept in cp932, so UTF-8
 * literals pass through Sj first.
 */
#include "settings/env_form.h"

#include <algorithm>

#include "dupes/result_store.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace fv {

namespace {

std::string Sj(const char* utf8) { return text::Utf8ToCp932(utf8); }

// The message box has an empty title and a single OK button; its result is ignored.
void Tell(const std::string& text, MsgIcon icon) { Platform().messages->Show(text, std::string(), icon, MsgButtons::Ok); }

}  // namespace

std::string EnvFormText(EnvText t) {
  switch (t) {
    case EnvText::Caption: return Sj("Ferrovan環境設定");
    case EnvText::Set: return Sj("設定");
    case EnvText::Close: return Sj("閉じる");
    case EnvText::PageGeneral: return Sj("全般");
    case EnvText::FormatLabel: return Sj("更新日時形式：");
    case EnvText::DupGroup: return Sj("重複ファイルの高速検索処理");
    case EnvText::Dup01: return Sj("メディアの追加/削除時に確認ダイアログを表示(デフォルト)");
    case EnvText::Dup02: return Sj("メディアの追加/削除時に高速検索処理は行わない");
    case EnvText::Dup03: return Sj("メディアの追加/削除時に高速検索処理を必ず行う");
    case EnvText::PageDup: return Sj("重複ファイル");
    case EnvText::DupListHighSpeed: return Sj("重複ファイル一覧の初回表示を高速表示");
    case EnvText::DupListNote: return Sj("※リアルなアイコンを表示しない事で高速化を実現する");
    case EnvText::PageLike: return Sj("似たような");
    case EnvText::LikeKeyLabel: return Sj("似たようなファイル抽出の区切り文字");
    case EnvText::LikeGetDB: return Sj("カレントDBから取得");
    case EnvText::LikeGetInit: return Sj("初期値取得");
    case EnvText::LikeSet: return Sj("初期値更新");
    case EnvText::PageHist: return Sj("閲覧履歴");
    case EnvText::RefHistSave: return Sj("閲覧した履歴を終了時に保存する");
    case EnvText::RefHistBefore: return Sj("最後の");
    case EnvText::RefHistAfter: return Sj("件まで保存する");
  }
  // Reached only for a value outside the enumerators, giving an empty caption.
  return std::string();
}

std::vector<std::string> EnvForm::Pictures() {
  std::vector<std::string> out;
  // The list is rebuilt on every call, so an index taken from one call stays valid for the next.
  for (const char* p : kDateTimePictures) out.push_back(Sj(p));
  return out;
}

bool EnvForm::Load(std::string* err) {
  bool ok = true;
  const std::string stored = ReadSettingString(SettingKey::REG_FormatUpdateDateTime);
  // The value read before any replacement is kept, so PictureChanged is true after Load had to
  // replace an unknown picture.
  picture_before_ = stored;
  const std::vector<std::string> pictures = Pictures();
  const auto found = std::find(pictures.begin(), pictures.end(), stored);
  if (found != pictures.end()) {
    // The stored cp932 text is compared byte for byte with each converted picture, and the first
    // match gives the combo index.
    picture = static_cast<int>(found - pictures.begin());
  } else {
    picture = 0;
    ok = WriteSettingString(SettingKey::REG_FormatUpdateDateTime, pictures[0], err);
  }
  const int mode = ReadSettingInteger(SettingKey::REG_DupSearchMode);
  // Any stored value other than 1 or 2, including a missing one read as 0, selects the first radio
  // button.
  dup_mode = (mode == 1 || mode == 2) ? mode : 0;
  LikeGetDB();
  ref_hist_save = ReadSettingInteger(SettingKey::REG_RefHistSave) == 1;
  const int count = ReadSettingInteger(SettingKey::REG_RefHistSaveCount);
  // Below the minimum falls back to 5 rather than to the minimum; for example 0 gives 5, 250 gives
  // 100 and 40 stays 40.
  ref_hist_count = count < kHistCountMin ? 5 : std::min(count, kHistCountMax);
  dup_list_high_speed = ReadSettingInteger(SettingKey::REG_DupListHighSpeedShow) == 1;
  return ok;
}

std::string EnvForm::Example(const DateTime& now) const {
  // The index is used unchecked; SelectPicture and Load keep it within the list.
  return Sj("例）　") + FormatDateTime(Pictures()[static_cast<std::size_t>(picture)], now);
}

// An index outside the list, such as -1, selects picture 0.
void EnvForm::SelectPicture(int index) { picture = (index >= 0 && index < kPictureCount) ? index : 0; }

void EnvForm::SetRefHistCount(int count) { ref_hist_count = std::clamp(count, kHistCountMin, kHistCountMax); }

void EnvForm::EditLikeKey(std::string_view utf8) {
  like_key = text::Utf8ToCp932(utf8);
  // Converting back and comparing detects characters that cp932 cannot hold; "初期値更新" refuses the
  // text while this is false.
  like_key_lossless = text::Cp932ToUtf8(like_key) == utf8;
}

bool EnvForm::LikeSet() {
  if (like_key.empty()) return false;
  if (!like_key_lossless) {
    Tell(Sj("区切り文字に使えない文字が含まれています"), MsgIcon::Warning);
    return false;
  }
  // The cut is made at the byte length of the first kLikeKeyMaxChars characters, so a double-byte
  // character is not split.
  like_key.resize(text::CharPrefixBytes(like_key, kLikeKeyMaxChars));
  std::string err;
  if (!WriteSettingString(SettingKey::REG_LikeKey, like_key, &err)) {
    Tell(err, MsgIcon::Error);
    return false;
  }
  Tell(Sj("更新内容は次回抽出から有効となります"), MsgIcon::Information);
  return true;
}

void EnvForm::LikeGetInit() {
  like_key = ReadSettingString(SettingKey::REG_LikeKey);
  // Text read from the store is already cp932, so nothing was lost.
  like_key_lossless = true;
}

void EnvForm::LikeGetDB() {
  like_key = dupes::Similars().Separators();
  like_key_lossless = true;
}

bool EnvForm::Save() {
  std::string err;
  bool ok = WriteSettingString(SettingKey::REG_FormatUpdateDateTime, Pictures()[static_cast<std::size_t>(picture)], &err);
  // Each write is skipped once one has failed, so err holds the first failure's text and later
  // values stay unstored.
  ok = ok && WriteSettingInteger(SettingKey::REG_DupSearchMode, dup_mode, &err);
  ok = ok && WriteSettingInteger(SettingKey::REG_RefHistSave, ref_hist_save ? 1 : 0, &err);
  ok = ok && WriteSettingInteger(SettingKey::REG_RefHistSaveCount, ref_hist_count, &err);
  ok = ok && WriteSettingInteger(SettingKey::REG_DupListHighSpeedShow, dup_list_high_speed ? 1 : 0, &err);
  if (!ok) Tell(err, MsgIcon::Error);
  return ok;
}

bool EnvForm::PictureChanged() const {
  // The store is read again now, so a picture written by Save or by Load's replacement counts.
  return ReadSettingString(SettingKey::REG_FormatUpdateDateTime) != picture_before_;
}

}  // namespace fv
