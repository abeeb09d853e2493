/*
 * Holds the cp932 tables for column headers and folder marks, each converted once on first use.
 * Also reads every export setting from the store and maps the stored default-form code to an
 * export form and to the copy button's hint.
 */
#include "export/export_settings.h"

#include "platform/text.h"
#include "settings/settings.h"

namespace fv {

namespace {

// N is taken from the source array, so each converted table has exactly as many entries as its
// literal list.
template <std::size_t N>
std::array<std::string, N> ToCp932(const char* const (&utf8)[N]) {
  std::array<std::string, N> out;
  for (std::size_t i = 0; i < N; ++i) out[i] = text::Utf8ToCp932(utf8[i]);
  return out;
}

}  // namespace

// Converted on the first call only; the returned reference stays valid for the rest of the
// program.
const std::array<std::string, kExportColumnCount>& ExportColumnHeaders() {
  static const char* const kUtf8[kExportColumnCount] = {
      "No",           "名前",             "更新日時",         "ファイルサイズ",   "クラスタサイズ",
      "クラスタギャップ", "属性",             "直下のフォルダ数", "直下のファイル数", "配下のフォルダ数",
      "配下のファイル数", "マーク",           "コメント",         "Version"};
  static const auto headers = ToCp932(kUtf8);
  return headers;
}

// Any index outside 0..18 returns the entry for 0.
const std::string& FolderMarkText(int index) {
  static const char* const kUtf8[kFolderMarkCount] = {"  ", "◇", "◆", "□", "■", "△", "▲", "▽", "▼", "※",
                                                       "☆", "★", "○", "●", "◎", "＞", "≫", "♪", "×"};
  static const auto marks = ToCp932(kUtf8);
  return marks[(index >= 0 && index < kFolderMarkCount) ? index : 0];
}

// "0110" is too short and gives the default. A 20-character value keeps its first 14 characters,
// and exactly 14 is returned unchanged.
std::string NormalizeColumnFlags(const std::string& stored) {
  if (stored.size() < kExportColumnCount) return kDefaultColumnFlags;
  return stored.substr(0, kExportColumnCount);
}

// Only the name column starts on, matching kDefaultColumnFlags.
ExportSettings::ExportSettings() { columns[kColName] = true; }

std::string PathSeparator(int stored) {
  switch (stored) {
    case 1: return "/";
    case 2: return ",";
    case 3: return "\t";
    default: return "\\";
  }
}

// Values are taken mostly as stored. name_mode and folder_mark are not range-checked here;
// FolderMarkText clamps the mark when it is used. Only an item-separator value of 1 selects tab.
// tree and tree_numbers need exactly 1, while the other flags accept any nonzero value.
ExportSettings ExportSettings::Read() {
  ExportSettings s;
  s.name_mode = ReadSettingInteger(SettingKey::REG_ClipBordNameMode);
  s.path_sep = PathSeparator(ReadSettingInteger(SettingKey::REG_ClipBordFolder));
  s.item_sep = ReadSettingInteger(SettingKey::REG_ClipBordItemSep) == 1 ? "\t" : ",";
  const std::string flags = NormalizeColumnFlags(ReadSettingString(SettingKey::REG_ClipBordPutItem));
  for (int i = 0; i < kExportColumnCount; ++i) s.columns[static_cast<std::size_t>(i)] = flags[i] != '0';
  s.tree = ReadSettingInteger(SettingKey::REG_ClipBordTree) == 1;
  s.tree_numbers = ReadSettingInteger(SettingKey::REG_ClipBordTreeNo) == 1;
  s.offset_numbers = ReadSettingInteger(SettingKey::REG_ClipBordOffsetNo) != 0;
  s.folder_mark = ReadSettingInteger(SettingKey::REG_ClipBordFolderMark);
  s.folders_only = ReadSettingInteger(SettingKey::REG_ClipBordFolderOnly) != 0;
  s.file_write = ReadSettingInteger(SettingKey::REG_ClipBordFileWrite) != 0;
  s.time_picture = ReadSettingString(SettingKey::REG_FormatUpdateDateTime);
  return s;
}

// Any mode other than 1 or 2 leaves the text unchanged.
void ApplyNameMode(int mode, std::string& text) {
  if (mode == 1)
    text::ToLowerInPlace(text);
  else if (mode == 2)
    text::ToUpperInPlace(text);
}

// The form numbers are the ones BuildFileListText switches on. Stored 5 gives form 0 simple, 6
// gives form 1 simple, and 0, 4 or any unknown value gives form 0 not simple.
ExportForm DefaultExportForm(int stored) {
  switch (stored) {
    case 1: return {1, false};
    case 2: return {2, false};
    case 3: return {3, false};
    case 5: return {0, true};
    case 6: return {1, true};
    default: return {0, false};
  }
}

ExportForm DefaultExportForm() { return DefaultExportForm(ReadSettingInteger(SettingKey::REG_ClipBordDefault)); }

// Stored 0 and any unlisted value fall to the "(ファイル名)" suffix.
std::string CopyButtonHint(int stored) {
  const char* suffix;
  switch (stored) {
    case 1: suffix = "(フルパス名)"; break;
    case 2: suffix = "(フォルダ配下すべて)"; break;
    case 3: suffix = "(カレントのメディア情報すべて)"; break;
    case 5: suffix = "(ファイル名（シンプル）)"; break;
    case 6: suffix = "(フルパス名（シンプル）)"; break;
    default: suffix = "(ファイル名)"; break;
  }
  return text::Utf8ToCp932(std::string("クリップボードへコピー") + suffix);
}

}  // namespace fv
