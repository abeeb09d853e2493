/*
 * Implements the clipboard settings form. Captions and item lists are written as UTF-8 and
 * converted to cp932 on each call. Load reads every setting and pulls out-of-range values back to
 * a valid index. Save writes them back in a fixed order. The default-form radio group is stored as
 * a separate code, and DefaultFormValue and DefaultFormIndex translate between the group index and
 * that code.
 */
#include "export/clipboard_settings_form.h"

#include "platform/text.h"
#include "settings/settings.h"

namespace fv {

namespace {

// Converts each literal in list order, so a text's position is the item index of the control it
// fills.
std::vector<std::string> Texts(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* s : utf8) out.push_back(text::Utf8ToCp932(s));
  return out;
}

// Stored values of the default-form group, in group order.
constexpr int kDefaultFormValues[6] = {5, 6, 0, 1, 2, 3};

// Any value outside 0..count-1 falls back to 0. For example, a stored item separator of 5 with
// count 2 gives 0, the comma.
int IndexOr0(int v, int count) { return (v >= 0 && v < count) ? v : 0; }

}  // namespace

std::string ClipboardSettingsText(ClipText t) {
  const char* utf8 = "";
  switch (t) {
    case ClipText::NameModeGroup: utf8 = "コピー時の文字列変換形式"; break;
    case ClipText::ColumnsPanel: utf8 = "出力項目"; break;
    case ClipText::AllOn: utf8 = "全てON"; break;
    case ClipText::AllOff: utf8 = "全てOFF"; break;
    case ClipText::Default: utf8 = "ﾃﾞﾌｫﾙﾄ"; break;
    case ClipText::ItemSepLabel: utf8 = "区切り記号："; break;
    case ClipText::PathMarkLabel: utf8 = "パス名の区切り記号："; break;
    case ClipText::FolderOnly: utf8 = "フォルダ名のみを出力"; break;
    case ClipText::DefaultFormGroup: utf8 = "デフォルト形式(ツールバーボタン)"; break;
    case ClipText::Tree: utf8 = "「フォルダ配下すべて」、「カレントメディア情報すべて」の出力形式をTree形式にする"; break;
    case ClipText::FolderMarkLabel: utf8 = "フォルダに付加するマーク："; break;
    case ClipText::OffsetNo: utf8 = "フォルダ内の通し番号を付与する"; break;
    case ClipText::TreeNo: utf8 = "Tree形式を階層番号にて出力する"; break;
    case ClipText::FileWrite: utf8 = "クリップボード出力では無くファイルへ出力する"; break;
    case ClipText::Set: utf8 = "設定"; break;
    case ClipText::Close: utf8 = "閉じる"; break;
  }
  return text::Utf8ToCp932(utf8);
}

std::string ClipboardSettingsForm::Caption() { return text::Utf8ToCp932("環境設定（クリップボード関連）"); }

std::string ClipboardSettingsForm::ExampleCaption() { return text::Utf8ToCp932("出力例："); }

std::vector<std::string> ClipboardSettingsForm::NameModeTexts() {
  return Texts({"無変換", "すべてを小文字に変換（マルチバイト文字セットも含む）",
                "すべてを大文字に変換（マルチバイト文字セットも含む）"});
}

std::vector<std::string> ClipboardSettingsForm::ItemSepTexts() { return Texts({",(カンマ)", "TAB"}); }

std::vector<std::string> ClipboardSettingsForm::PathMarkTexts() {
  return Texts({"\\", "/", ", (カンマ)", "TAB"});
}

// Item 0 is the "無し" caption rather than FolderMarkText(0)'s blank mark, and items 1..18 are the
// marks themselves. The combo index therefore equals the stored folder_mark.
std::vector<std::string> ClipboardSettingsForm::FolderMarkTexts() {
  std::vector<std::string> out = Texts({"無し"});
  for (int i = 1; i < kFolderMarkCount; ++i) out.push_back(FolderMarkText(i));
  return out;
}

std::vector<std::string> ClipboardSettingsForm::DefaultFormTexts() {
  return Texts({"ファイル名[シンプル版]", "フルパス名[シンプル版]", "ファイル名", "フルパス名", "フォルダ配下すべて",
                "カレントのメディア情報すべて"});
}

// An out-of-range group index counts as 0 and stores 5. Group index 3 stores 1.
int ClipboardSettingsForm::DefaultFormValue(int group_index) {
  return kDefaultFormValues[IndexOr0(group_index, 6)];
}

// Searches the table in reverse. Stored 5 gives index 0. Stored 0, 4 or any value not in the table
// gives index 2, the group entry whose stored value is 0.
int ClipboardSettingsForm::DefaultFormIndex(int stored) {
  for (int i = 0; i < 6; ++i)
    if (kDefaultFormValues[i] == stored) return i;
  return 2;
}

// Leaves only the name column on, the same flags as kDefaultColumnFlags.
void ClipboardSettingsForm::Defaults() {
  columns.fill(false);
  columns[kColName] = true;
}

void ClipboardSettingsForm::Load() {
  const int mode = ReadSettingInteger(SettingKey::REG_ClipBordNameMode);
  // Only 1 and 2 are kept; every other stored value shows as 0.
  name_mode = (mode == 1 || mode == 2) ? mode : 0;
  const std::string flags = NormalizeColumnFlags(ReadSettingString(SettingKey::REG_ClipBordPutItem));
  // NormalizeColumnFlags returns at least 14 characters, so flags[i] is always in range. Any
  // character other than '0' counts as on.
  for (int i = 0; i < kExportColumnCount; ++i) columns[static_cast<std::size_t>(i)] = flags[i] != '0';
  item_sep = IndexOr0(ReadSettingInteger(SettingKey::REG_ClipBordItemSep), 2);
  path_mark = IndexOr0(ReadSettingInteger(SettingKey::REG_ClipBordFolder), 4);
  folder_only = ReadSettingInteger(SettingKey::REG_ClipBordFolderOnly) != 0;
  default_form = DefaultFormIndex(ReadSettingInteger(SettingKey::REG_ClipBordDefault));
  tree = ReadSettingInteger(SettingKey::REG_ClipBordTree) != 0;
  folder_mark = IndexOr0(ReadSettingInteger(SettingKey::REG_ClipBordFolderMark), kFolderMarkCount);
  offset_no = ReadSettingInteger(SettingKey::REG_ClipBordOffsetNo) != 0;
  tree_no = ReadSettingInteger(SettingKey::REG_ClipBordTreeNo) != 0;
  file_write = ReadSettingInteger(SettingKey::REG_ClipBordFileWrite) != 0;
}

// Builds one '0'/'1' character per column, 14 in all. The ok && chain stops at the first failed
// write, so err keeps that failure's text. Settings written before the failure stay written.
bool ClipboardSettingsForm::Save(std::string* err) const {
  std::string flags;
  for (bool on : columns) flags += on ? '1' : '0';
  bool ok = WriteSettingInteger(SettingKey::REG_ClipBordNameMode, name_mode, err);
  ok = ok && WriteSettingString(SettingKey::REG_ClipBordPutItem, flags, err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordItemSep, item_sep, err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordFolder, path_mark, err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordFolderOnly, folder_only ? 1 : 0, err);
  // The group index is turned back into its stored code; group index 0 writes 5.
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordDefault, DefaultFormValue(default_form), err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordTree, tree ? 1 : 0, err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordFolderMark, folder_mark, err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordOffsetNo, offset_no ? 1 : 0, err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordTreeNo, tree_no ? 1 : 0, err);
  ok = ok && WriteSettingInteger(SettingKey::REG_ClipBordFileWrite, file_write ? 1 : 0, err);
  return ok;
}

}  // namespace fv
