/*
 * Tests the environment window and the clipboard window. Each is opened over the stored settings
 * and driven by object name. The tests check which controls enable, what the example text shows,
 * and what the settings store holds after "cmdSet" versus "cmdClose". SetUp removes the settings
 * file and reloads the similar-name separators from settings, so each test starts from defaults.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "dupes/result_store.h"
#include "export/clipboard_settings_dialog.h"
#include "gui_app.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/env_dialog.h"
#include "settings/settings.h"
#include "support/test_env.h"

// Lets gtest print QString values as quoted text in failure messages; it is in the global
// namespace, where argument-dependent lookup for QString finds it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fv {
namespace {

using test::Sj;
using test::Child;
using test::U;

class SettingsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    std::string err;
    Platform().files->Remove(SettingsFilePath(), err);
    // The separators must follow the emptied settings, because cmdLikeGetDB later expects the text
    // held by Similars.
    dupes::Similars().SetSeparatorsFromSettings();
  }
  test::PlatformScope scope;
};

TEST_F(SettingsDialogsTest, EnvironmentWindowShowsValidatesAndStores) {
  // The stored format matches the combo's third entry, so index 2 is selected on opening.
  WriteSettingString(SettingKey::REG_FormatUpdateDateTime, Sj("yyyy/mm/dd hh:nn"));
  WriteSettingInteger(SettingKey::REG_RefHistSaveCount, 0);
  TfrmEnv dlg;
  dlg.show();
  auto* combo = Child<QComboBox>(dlg, "ComboBox1");
  auto* example = Child<QLabel>(dlg, "lblFormatDateTime");
  auto* spin = Child<QSpinBox>(dlg, "spnRefHistSave");
  ASSERT_TRUE(combo && example && spin);
  EXPECT_EQ(combo->count(), 18);
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_TRUE(Child<QRadioButton>(dlg, "rdoDup01")->isChecked());
  EXPECT_EQ(spin->value(), 5);  // a stored 0 shows 5
  EXPECT_TRUE(spin->isEnabled());

  // The example follows the selection: digits only for "yyyymmddhhnnss".
  combo->setCurrentIndex(17);
  const QString shown = example->text();
  ASSERT_TRUE(shown.startsWith(U("例）　"))) << shown.toStdString();
  EXPECT_EQ(shown.size(), 3 + 14);
  combo->setCurrentIndex(4);
  EXPECT_TRUE(example->text().contains(U("年"))) << example->text().toStdString();

  // History off disables the count and its labels.
  Child<QCheckBox>(dlg, "chkRefHistSave")->click();
  EXPECT_FALSE(spin->isEnabled());
  EXPECT_FALSE(Child<QLabel>(dlg, "lblRefHistBefore")->isEnabled());
  EXPECT_FALSE(Child<QLabel>(dlg, "lblRefHistAfter")->isEnabled());

  // "初期値更新" only with text; it stores at once, cut to 24 characters.
  auto* like = Child<QLineEdit>(dlg, "txtLikeKey");
  auto* likeSet = Child<QPushButton>(dlg, "mdLikeSet");
  like->selectAll();
  like->del();
  EXPECT_FALSE(likeSet->isEnabled());
  // The 30 inserted characters are cut to the first 24 by the click, which writes both the box and
  // REG_LikeKey before any cmdSet.
  like->insert(U("0123456789abcdefghijklmnopqrst"));
  ASSERT_TRUE(likeSet->isEnabled());
  likeSet->click();
  EXPECT_EQ(like->text(), U("0123456789abcdefghijklmn"));
  EXPECT_EQ(ReadSettingString(SettingKey::REG_LikeKey), "0123456789abcdefghijklmn");
  // The separators are held in CP932, so the box is compared with their UTF-8 form.
  Child<QPushButton>(dlg, "cmdLikeGetDB")->click();
  EXPECT_EQ(like->text().toStdString(), text::Cp932ToUtf8(dupes::Similars().Separators()));

  Child<QRadioButton>(dlg, "rdoDup03")->click();
  Child<QCheckBox>(dlg, "chkDupListHighSpeed")->click();
  // Storing writes the format of index 4 in CP932 (hence the conversion) and rdoDup03 as mode 2.
  // History off is stored as 0 while the count is still stored as 5.
  Child<QPushButton>(dlg, "cmdSet")->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(text::Cp932ToUtf8(ReadSettingString(SettingKey::REG_FormatUpdateDateTime)), "yyyy年mm月dd日(aaa) hh時nn分");
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_DupSearchMode), 2);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_RefHistSave), 0);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_RefHistSaveCount), 5);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_DupListHighSpeedShow), 1);
  // Storing these settings marks the picture as changed; closing without storing, in the next
  // test, does not.
  EXPECT_TRUE(dlg.Form().PictureChanged());
}

TEST_F(SettingsDialogsTest, EnvironmentWindowClosesWithoutStoring) {
  TfrmEnv dlg;
  dlg.show();
  // These choices are never stored: after cmdClose the defaults for an emptied settings file read
  // back.
  Child<QComboBox>(dlg, "ComboBox1")->setCurrentIndex(3);
  Child<QRadioButton>(dlg, "rdoDup02")->click();
  Child<QPushButton>(dlg, "cmdClose")->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(text::Cp932ToUtf8(ReadSettingString(SettingKey::REG_FormatUpdateDateTime)), "yyyy/mm/dd(aaa) hh:nn");
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_DupSearchMode), 0);
  EXPECT_FALSE(dlg.Form().PictureChanged());
}

TEST_F(SettingsDialogsTest, ClipboardWindowPreviewsAndStores) {
  WriteSettingInteger(SettingKey::REG_ClipBordFolderMark, 25);  // outside the list: "無し"
  TfrmEnvClipbord dlg;
  dlg.show();
  auto* example = Child<QPlainTextEdit>(dlg, "txtExample");
  auto* columns = Child<QListWidget>(dlg, "CheckListBox1");
  auto* mark = Child<QComboBox>(dlg, "cmdFolderMark");
  ASSERT_TRUE(example && columns && mark);
  // The example starts with the default column, quoted, as a header and two sample names.
  EXPECT_EQ(example->toPlainText(), U("\"名前\"\n\"IMG_0001.JPG\"\n\"IMG_0002.JPG\""));
  EXPECT_EQ(columns->count(), 14);
  // The stored 25 shows as index 0, and the mark box stays disabled while the tree form is off.
  EXPECT_EQ(mark->currentIndex(), 0);
  EXPECT_FALSE(mark->isEnabled());
  EXPECT_TRUE(Child<QRadioButton>(dlg, "rdoDefaultToolbar2")->isChecked());

  // The column buttons and the check list drive the example.
  Child<QPushButton>(dlg, "cmdAllOff")->click();
  columns->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(example->toPlainText(), U("No\n1\n2"));
  Child<QPushButton>(dlg, "cmdDefault")->click();
  Child<QRadioButton>(dlg, "rdoDefaultToolbar1")->click();  // full paths, simple
  // With path mark 1 and name mode 2, the example lists full paths joined by "/".
  Child<QComboBox>(dlg, "cmbPathMark")->setCurrentIndex(1);
  Child<QRadioButton>(dlg, "rdoNameMode2")->click();
  EXPECT_EQ(example->toPlainText(), U("DOCS/PHOTOS/IMG_0001.JPG\nDOCS/PHOTOS/IMG_0002.JPG"));

  // The tree form swaps which controls are enabled.
  Child<QRadioButton>(dlg, "rdoDefaultToolbar4")->click();
  // The tree form enables the mark box and chkTreeNo, and disables the column list and ComboBox1.
  Child<QCheckBox>(dlg, "chkTree")->click();
  EXPECT_TRUE(mark->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(dlg, "chkTreeNo")->isEnabled());
  EXPECT_FALSE(columns->isEnabled());
  EXPECT_FALSE(Child<QComboBox>(dlg, "ComboBox1")->isEnabled());
  Child<QCheckBox>(dlg, "chkTreeNo")->click();
  // Numbering plus mark 4 gives bracketed numbers and a marked folder line.
  mark->setCurrentIndex(4);
  EXPECT_TRUE(example->toPlainText().contains(U("[0002]■PHOTOS\n[0002]-[0001]  IMG_0001.JPG")))
      << example->toPlainText().toStdString();

  Child<QCheckBox>(dlg, "chkFileWrite")->click();
  Child<QPushButton>(dlg, "cmdSet")->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // One character per column of the 14; after cmdDefault only position 1 is set.
  EXPECT_EQ(ReadSettingString(SettingKey::REG_ClipBordPutItem), "01000000000000");
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordDefault), 2);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordFolder), 1);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordNameMode), 2);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordTree), 1);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordTreeNo), 1);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordFolderMark), 4);
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordFileWrite), 1);

  // Reopened, "閉じる" leaves the store as it was.
  TfrmEnvClipbord again;
  again.show();
  EXPECT_TRUE(Child<QCheckBox>(again, "chkTree")->isChecked());
  // Unchecking the tree and then closing leaves the stored 1 unchanged.
  Child<QCheckBox>(again, "chkTree")->click();
  Child<QPushButton>(again, "cmdClose")->click();
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_ClipBordTree), 1);
}

}  // namespace
}  // namespace fv
