/*
 * Tests for the environment settings form and the clipboard settings form. EnvForm::Load reads
 * stored settings into its fields and replaces values its controls cannot show. Save writes the
 * fields back and reports a failed write in an error box. The similar-file separator set is read
 * from and written through the shared Similars() store. ClipboardSettingsForm::Example builds
 * sample copy text from the form's current choices.
 */
#include <gtest/gtest.h>

#include "dupes/result_store.h"
#include "export/clipboard_settings_form.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/env_form.h"
#include "settings/settings.h"
#include "support/test_env.h"

namespace fv {
namespace {

using test::Sj;

// Converts CP932 text to UTF-8 so results can be compared with UTF-8 literals.
std::string U(const std::string& cp932) { return text::Cp932ToUtf8(cp932); }

class SettingsFormsTest : public ::testing::Test {
 protected:
  // Similars() is shared across tests, so its separators are reset from settings both before and
  // after each test, once the settings file is gone.
  void SetUp() override {
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
    dupes::Similars().SetSeparatorsFromSettings();
  }
  void TearDown() override { dupes::Similars().SetSeparatorsFromSettings(); }
  test::PlatformScope scope;
};

// Each stored value is chosen to lie outside what its control can show.
TEST_F(SettingsFormsTest, OpeningRepairsWhatTheControlsCannotShow) {
  WriteSettingString(SettingKey::REG_FormatUpdateDateTime, Sj("dd.mm.yyyy"));
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 7);
  WriteSettingInteger(SettingKey::REG_RefHistSaveCount, 0);
  WriteSettingInteger(SettingKey::REG_RefHistSave, 0);
  WriteSettingInteger(SettingKey::REG_DupListHighSpeedShow, 1);
  dupes::Similars().SetSeparators(Sj("_-"));
  EnvForm f;
  ASSERT_TRUE(f.Load());
  // The unknown picture is replaced in the store at once, without "設定".
  EXPECT_EQ(f.picture, 0);
  EXPECT_EQ(U(ReadSettingString(SettingKey::REG_FormatUpdateDateTime)), "yyyy/mm/dd(aaa) hh:nn");
  EXPECT_TRUE(f.PictureChanged());
  EXPECT_EQ(f.dup_mode, 0);
  // A count of 0 becomes 5 and mode 7 becomes 0. Turning off history saving disables the count
  // control.
  EXPECT_EQ(f.ref_hist_count, 5);
  EXPECT_FALSE(f.ref_hist_save);
  EXPECT_FALSE(f.RefHistCountEnabled());
  EXPECT_TRUE(f.dup_list_high_speed);
  EXPECT_EQ(f.like_key, "_-");  // the similar store's set, not REG_LikeKey
  ASSERT_TRUE(f.Save());
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_RefHistSaveCount), 5);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_DupSearchMode), 0);

  // A count above the spin box's range shows its top; a known picture stays.
  WriteSettingInteger(SettingKey::REG_RefHistSaveCount, 500);
  WriteSettingString(SettingKey::REG_FormatUpdateDateTime, Sj("yyyymmddhhnnss"));
  EnvForm g;
  g.Load();
  // 500 is clamped to 100, the top of the spin box's range.
  EXPECT_EQ(g.ref_hist_count, 100);
  EXPECT_EQ(g.picture, 17);
  EXPECT_FALSE(g.PictureChanged());
}

TEST_F(SettingsFormsTest, ExampleFollowsTheSelectedPicture) {
  EnvForm f;
  f.Load();
  const DateTime t{2024, 1, 31, 23, 59, 30};
  EXPECT_EQ(U(f.Example(t)), "例）　2024/01/31(水) 23:59");
  f.SelectPicture(5);
  EXPECT_EQ(U(f.Example(t)), "例）　2024年01月31日(水) 23時59分30秒");
  f.SelectPicture(16);
  EXPECT_EQ(U(f.Example(t)), "例）　20240131 235930");
  // Any index outside the picture list falls back to picture 0.
  f.SelectPicture(99);  // out of the list: the first picture
  EXPECT_EQ(f.picture, 0);
}

TEST_F(SettingsFormsTest, SeparatorSetIsCutToTwentyFourCharactersAndChecked) {
  EnvForm f;
  f.Load();
  // 30 characters, double-byte ones among them.
  f.EditLikeKey("　、，・（）【】「」abcdefghijklmnopqrst");
  ASSERT_TRUE(f.LikeSet());
  EXPECT_EQ(U(f.like_key), "　、，・（）【】「」abcdefghijklmn");
  EXPECT_EQ(ReadSettingString(SettingKey::REG_LikeKey), f.like_key);
  ASSERT_EQ(scope.messages.shown.size(), 1u);
  EXPECT_EQ(U(scope.messages.shown[0].text), "更新内容は次回抽出から有効となります");
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Information);

  // A character the code page cannot hold would become a "?" separator.
  f.EditLikeKey("_-\xF0\x9F\x98\x80");
  EXPECT_FALSE(f.LikeSet());
  EXPECT_EQ(scope.messages.shown.back().icon, MsgIcon::Warning);
  EXPECT_EQ(U(ReadSettingString(SettingKey::REG_LikeKey)), "　、，・（）【】「」abcdefghijklmn");

  f.EditLikeKey("");
  EXPECT_FALSE(f.LikeSetEnabled());
  EXPECT_FALSE(f.LikeSet());
  // LikeGetInit reloads the field from REG_LikeKey, while LikeGetDB takes the set now held by the
  // similar store.
  f.LikeGetInit();
  EXPECT_EQ(U(f.like_key), "　、，・（）【】「」abcdefghijklmn");
  f.LikeGetDB();
  EXPECT_EQ(f.like_key, dupes::Similars().Separators());
}

TEST_F(SettingsFormsTest, AFailedStoreIsShownAndReported) {
  scope.UseFaultyFiles();
  // Both the write and the rename of the settings file fail, so Save cannot store anything by
  // either step.
  scope.faulty.faults.push_back({test::FaultyFileSystem::Op::Write, "Ferrovan"});
  scope.faulty.faults.push_back({test::FaultyFileSystem::Op::Rename, "Ferrovan"});
  EnvForm f;
  f.dup_mode = 2;
  EXPECT_FALSE(f.Save());
  ASSERT_EQ(scope.messages.shown.size(), 1u);
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Error);
  EXPECT_FALSE(scope.messages.shown[0].text.empty());
}

// The clipboard settings example: the copy the tool button would make.
TEST_F(SettingsFormsTest, ClipboardExampleShowsTheChoicesOnScreen) {
  ClipboardSettingsForm f;
  f.Load();
  EXPECT_EQ(U(f.Example()), "\"名前\"\r\n\"IMG_0001.JPG\"\r\n\"IMG_0002.JPG\"\r\n");

  f.default_form = 1;  // full paths, simple
  f.path_mark = 1;
  f.name_mode = 1;
  // Form 1 with these marks and name mode gives full paths in lower case, unquoted and without a
  // title line.
  EXPECT_EQ(U(f.Example()), "docs/photos/img_0001.jpg\r\ndocs/photos/img_0002.jpg\r\n");

  f = ClipboardSettingsForm();
  f.Load();
  f.default_form = 4;  // everything under the folder
  f.AllOff();
  // item_sep 1 separates the chosen columns with tabs, and the rows list paths with backslashes.
  f.columns[kColNo] = f.columns[kColName] = f.columns[kColSize] = true;
  f.item_sep = 1;
  EXPECT_EQ(U(f.Example()),
            "No\t名前\tファイルサイズ\r\n1\tDocs\\Readme.txt\t1234\r\n2\tDocs\\Photos\\IMG_0001.JPG\t204800\r\n"
            "3\tDocs\\Photos\\IMG_0002.JPG\t198656\r\n4\tDocs\\Memo.txt\t56\r\n");
  // Tree mode draws the folder with branch characters; folder_mark 2 picks the mark shown before
  // the subfolder.
  f.tree = true;
  f.folder_mark = 2;
  EXPECT_EQ(U(f.Example()),
            "Docs\r\n  ├  Readme.txt\r\n  ├◆Photos\r\n  │     ├  IMG_0001.JPG\r\n  │     └  IMG_0002.JPG\r\n"
            "  └  Memo.txt\r\n");
  // The example reads nothing back from what is stored.
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordTree), 0);
}

}  // namespace
}  // namespace fv
