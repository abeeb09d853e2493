// Registering a medium from the window: the dialog "読込みドライブ" driven
// through its named controls, and the read it starts.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QTabBar>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTimer>
#include <map>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "gui_app.h"
#include "platform/drives.h"
#include "platform/qt_eject.h"
#include "platform/services.h"
#include "reading/drive_letter_dialog.h"
#include "reading/drive_letters.h"
#include "reading/registration.h"
#include "reading/registration_dialog.h"
#include "settings/settings.h"
#include "support/test_env.h"
#include "ui/main_window.h"
#include "ui/reading_controller.h"

namespace fv::test {
namespace {

// A drive table of a fixed drive C and a CD/DVD drive Q over temporary folders.
class FakeTable : public DriveTable {
 public:
  // Per letter: the entry that List and Find return, and the volume data that Volume returns.
  struct Drive {
    DriveEntry entry;
    DriveVolume volume;
  };
  // Keyed by letter, so List returns drives in letter order.
  std::map<char, Drive> drives;
  // Every folder passed to LetterForFolder, in call order.
  std::vector<std::string> bound;

  std::vector<DriveEntry> List() override {
    std::vector<DriveEntry> v;
    for (auto& [l, d] : drives) v.push_back(d.entry);
    return v;
  }
  std::optional<DriveEntry> Find(char letter) override {
    // Find upper-cases the letter, but Volume and ClusterSize look it up exactly as given.
    auto it = drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    if (it == drives.end()) return std::nullopt;
    return it->second.entry;
  }
  bool Volume(char letter, DriveVolume& out) override {
    auto d = drives.find(letter);
    if (d == drives.end()) return false;
    out = d->second.volume;
    return true;
  }
  std::int32_t ClusterSize(char letter) override { return drives.count(letter) ? 4096 : 0; }
  double FreeSpace(char) override { return 1e9; }
  // Always fails with this reason, which the status bar test expects.
  bool Eject(char, std::string& err) override {
    err = "tray stuck";
    return false;
  }
  DriveEdit Bind(char, const std::string&, std::string&) override { return DriveEdit::Refused; }
  DriveEdit Unbind(char, std::string&) override { return DriveEdit::Refused; }
  // Records the folder and adds it as fixed drive X. Every folder gets X, and a later call
  // replaces the earlier entry.
  char LetterForFolder(const std::string& folder, std::string&) override {
    bound.push_back(folder);
    Add('X', DriveType::Fixed, folder, "", "");
    return 'X';
  }
  // CD/DVD drives get the optical source and all others the mount source. Adding a letter again
  // replaces its drive.
  void Add(char letter, DriveType type, const std::string& root, const std::string& label, const std::string& serial) {
    Drive d;
    d.entry.letter = letter;
    d.entry.type = type;
    d.entry.root = root;
    d.entry.source = type == DriveType::CdRom ? DriveSource::Optical : DriveSource::Mount;
    d.volume = {label, serial, 255};
    drives[letter] = d;
  }
};

// Members are set up before the constructor body, so the disc folder exists when its two files are
// written. The drive table is put in place before any dialog lists the drives.
struct Registering : ::testing::Test {
  PlatformScope scope;
  FakeTable table;
  std::string dir = MakeTempDir();
  std::string disc = MakeTempDir();

  Registering() {
    App();
    Platform().drives = &table;
    table.Add('C', DriveType::Fixed, MakeTempDir(), "ROOT", "1111");
    table.Add('Q', DriveType::CdRom, disc, "DISC", "ABCD1234");
    WriteFile(disc + "/a.txt", "hello");
    WriteFile(disc + "/b.txt", "world");
    WriteSettingInteger(SettingKey::REG_Eject, 0);
    WriteSettingInteger(SettingKey::REG_DupSearchMode, 1);  // no question after adding
    // The catalog is created through the lifecycle, so the window and dialogs find it through
    // TheCatalog.
    EXPECT_TRUE(TheLifecycle().CreateCatalogAt(dir + "/Default.fvd"));
  }

  // The first character of the combo text is the drive letter, as in "Q:".
  static char SelectedLetter(TfrmDrive& d) { return d.cmbDrive->currentText().toStdString()[0]; }
  // Selects the last item starting with the letter. Changing the selection runs the dialog's
  // handlers, such as taking the volume label.
  static void Choose(TfrmDrive& d, char letter) {
    for (int i = 0; i < d.cmbDrive->count(); ++i)
      if (d.cmbDrive->itemText(i).startsWith(QChar(letter))) d.cmbDrive->setCurrentIndex(i);
  }
  // Recounts first so the count includes the change just made.
  int Live() {
    TheCatalog().Recount();
    return TheCatalog().Counts().LiveMedia;
  }
  // Reads from the window, filling the dialog with `fill` and confirming it
  // with "読込む".
  bool ReadFromWindow(TfrmMain& w, const std::function<void(TfrmDrive&)>& fill) {
    // The read command then builds a real dialog, fills it and clicks the read button. The lambda
    // captures by reference, so it may only run during this call, as it does inside w.Run.
    w.Reading().runDialog = [&](Registration& reg) {
      TfrmDrive d(reg, &w);
      Choose(d, 'Q');
      fill(d);
      d.cmdRead->click();
      return d.result() == QDialog::Accepted;
    };
    const int before = Live();
    w.Run(Cmd::ReadMedium);
    // Success means the live count grew. A replacement keeps the count equal, so it returns false
    // even when it worked.
    return Live() > before;
  }
};

// A stored lowercase "q" selects Q. The stored "1" is no letter, and C is selected. The stored M
// is absent from the table, yet M is selected.
TEST_F(Registering, InitialDriveAndTheDriveList) {
  struct Case {
    const char* stored;
    char letter;
  } cases[] = {{"q", 'Q'}, {"1", 'C'}, {"M", 'M'}};
  for (const Case& c : cases) {
    WriteSettingString(SettingKey::REG_BeforDrive, c.stored);
    Registration reg(TheCatalog());
    TfrmDrive d(reg);
    EXPECT_EQ(SelectedLetter(d), c.letter) << c.stored;
    // The name starts as the date and time, not the drive's label.
    EXPECT_EQ(d.cmbName->currentText().size(), 19);
    EXPECT_EQ(d.cmbDrive->itemText(d.cmbDrive->count() - 1), QStringLiteral("フォルダを指定..."));
  }
  // A letter the table does not have is listed for itself only while it is
  // the last one used.
  WriteSettingString(SettingKey::REG_BeforDrive, "C");
  Registration reg(TheCatalog());
  TfrmDrive d(reg);
  EXPECT_EQ(d.cmbDrive->count(), 3);
  EXPECT_EQ(d.cmbDrive->itemText(1).toStdString().substr(0, 2), "Q:");
  EXPECT_TRUE(d.cmbDrive->itemText(1).contains(QStringLiteral("[CD/DVD]")));
  EXPECT_TRUE(d.cmbDrive->itemText(1).contains(QStringLiteral("DISC")));
  // Choosing a drive with "ボリューム名取得" ticked takes its label.
  Choose(d, 'Q');
  EXPECT_EQ(d.cmbName->currentText(), QStringLiteral("DISC"));
  EXPECT_EQ(d.findChild<QPushButton*>("cmdRead")->text(), QStringLiteral("読込む"));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("読込みドライブ"));
}

// Choosing the last item opens the folder dialog, and the folder answer is bound to a letter
// through the table. On the second choice no answer is left, so the dialog cancels and X stays
// selected.
TEST_F(Registering, FolderChoiceBindsTheFolderToALetter) {
  Registration reg(TheCatalog());
  TfrmDrive d(reg);
  const std::string folder = MakeTempDir();
  scope.dialogs.answers = {folder};
  d.cmbDrive->setCurrentIndex(d.cmbDrive->count() - 1);
  ASSERT_EQ(table.bound, std::vector<std::string>{folder});
  EXPECT_EQ(SelectedLetter(d), 'X');
  EXPECT_EQ(reg.drive, 'X');
  // Cancelled: the selection goes back to the drive chosen before.
  d.cmbDrive->setCurrentIndex(d.cmbDrive->count() - 1);
  EXPECT_EQ(SelectedLetter(d), 'X');
}

// An empty name is replaced by the date and time. "デフォルト" on a CD drive is stored as "CD/DVD", and
// the drive letter is stored lowercase.
TEST_F(Registering, EmptyNameAndDefaultClassificationOnACdDrive) {
  TfrmMain w;
  w.show();
  ASSERT_TRUE(ReadFromWindow(w, [](TfrmDrive& d) {
    d.cmbName->setEditText(QString());
    d.cmbClassification->setEditText(QStringLiteral("デフォルト"));
  }));
  const MediumRecord& m = TheCatalog().Medium(0);
  const std::string name = m.Name.str();
  ASSERT_EQ(name.size(), 19u) << name;
  EXPECT_EQ(name[4], '/');
  EXPECT_EQ(name[13], ':');
  EXPECT_EQ(m.Classification.str(), "CD/DVD");
  EXPECT_EQ(m.Drive.str(), "q");
  // The new medium is selected in the tree.
  EXPECT_EQ(w.CurrentNodeId(), MakeEntryId(0, 0));
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
}

TEST_F(Registering, SameAndOtherMediumQuestions) {
  TfrmMain w;
  w.show();
  ASSERT_TRUE(ReadFromWindow(w, [](TfrmDrive& d) { d.cmbName->setEditText(QStringLiteral("disc")); }));
  // Reads "disc" again with one scripted answer and returns the first message shown, or an empty
  // Shown when none appeared.
  auto again = [&](MsgResult answer) {
    scope.messages.shown.clear();
    scope.messages.answers = {answer};
    ReadFromWindow(w, [](TfrmDrive& d) { d.cmbName->setEditText(QStringLiteral("disc")); });
    EXPECT_FALSE(scope.messages.shown.empty());
    return scope.messages.shown.empty() ? ScriptedMessages::Shown{} : scope.messages.shown[0];
  };
  // Same serial: a question with OK and Cancel, and Cancel keeps one medium.
  ScriptedMessages::Shown q = again(MsgResult::Cancel);
  EXPECT_NE(q.text.find(Sj("(同一ﾒﾃﾞｨｱが指定されました)")), std::string::npos);
  EXPECT_EQ(q.icon, MsgIcon::Question);
  EXPECT_EQ(q.buttons, MsgButtons::OkCancel);
  EXPECT_EQ(Live(), 1);
  // A new serial makes it another medium. After a warning, OK replaces it: slot 0 is deleted, the
  // new medium takes slot 1, and the live count stays 1.
  table.drives['Q'].volume.serial = "99999999";
  q = again(MsgResult::Ok);
  EXPECT_NE(q.text.find(Sj("(注：別ﾒﾃﾞｨｱが指定されました)")), std::string::npos);
  EXPECT_EQ(q.icon, MsgIcon::Warning);
  // Replaced: the old slot deleted, the new medium in the next one.
  EXPECT_EQ(Live(), 1);
  EXPECT_FALSE(TheCatalog().SlotLive(0));
  EXPECT_TRUE(TheCatalog().SlotLive(1));
  EXPECT_EQ(TheCatalog().Medium(1).SerialNo.str(), "99999999");
}

TEST_F(Registering, EnterValidatesWithoutStoringTheRadioChoice) {
  WriteSettingInteger(SettingKey::REG_DupSearchMode, 0);
  // Loops over pointers to the three combo members. Enter in any of their line edits accepts and
  // confirms the dialog, but the duplicate mode stays 0 although radio 2 is checked. Only the read
  // button stores 2.
  for (QComboBox* TfrmDrive::*field : {&TfrmDrive::cmbName, &TfrmDrive::cmbClassification, &TfrmDrive::cmbLocation}) {
    Registration reg(TheCatalog());
    TfrmDrive d(reg);
    Choose(d, 'Q');
    d.rdoDupMode[2]->setChecked(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent((d.*field)->lineEdit(), &enter);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(reg.confirmed);
    EXPECT_EQ(ReadSettingInteger(SettingKey::REG_DupSearchMode), 0);
  }
  Registration reg(TheCatalog());
  TfrmDrive d(reg);
  Choose(d, 'Q');
  d.rdoDupMode[2]->setChecked(true);
  d.cmdRead->click();
  EXPECT_EQ(ReadSettingInteger(SettingKey::REG_DupSearchMode), 2);
}

TEST_F(Registering, FullCatalogIsRefused) {
  TfrmMain w;
  // Every slot used, live or deleted (memory only).
  for (int i = 0; i < kMediaSlots; ++i) TheCatalog().MutableMedium(i).EntryCount = 1;
  bool asked = false;
  w.Reading().runDialog = [&](Registration&) { return asked = true; };
  w.Run(Cmd::ReadMedium);
  EXPECT_FALSE(asked);
  EXPECT_NE(scope.messages.TextsUtf8().find("メディア管理DBに登録できる最大数を超えました。"), std::string::npos);
}

TEST_F(Registering, StoppedReadAndFailedReplacementKeepTheOldMedium) {
  TfrmMain w;
  w.show();
  ASSERT_TRUE(ReadFromWindow(w, [](TfrmDrive& d) { d.cmbName->setEditText(QStringLiteral("disc")); }));
  // Snapshots of the catalog and long-name files, to show that the stopped read and the failed
  // write leave both unchanged.
  const std::string before = ReadFile(dir + "/Default.fvd");
  const std::string names_before = ReadFile(dir + "/Default.lfn");
  auto replace = [](TfrmDrive& d) { d.cmbName->setEditText(QStringLiteral("disc")); };

  // Stopped with "中止" while reading.
  QPushButton* stop = w.findChild<QPushButton*>("cmdStop");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->text(), QStringLiteral("中止"));
  EXPECT_FALSE(stop->isVisible());
  // Fires while the read runs, with stop as the timer's context. The button is visible only then.
  QTimer::singleShot(0, stop, [stop] {
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(TheCatalog().CatalogPath().empty());
    stop->click();
  });
  EXPECT_FALSE(ReadFromWindow(w, replace));
  EXPECT_FALSE(stop->isVisible());
  EXPECT_EQ(w.findChild<QLabel*>("stbPanel0")->text(), QStringLiteral("メディア読込みを中止しました"));
  EXPECT_TRUE(TheCatalog().SlotLive(0));
  EXPECT_EQ(ReadFile(dir + "/Default.fvd"), before);
  EXPECT_EQ(ReadFile(dir + "/Default.lfn"), names_before);
  // After the stop, slot 0 is still live and the read command is enabled again.
  EXPECT_TRUE(CommandEnabled(Cmd::ReadMedium, w.State()));

  // Writing the new medium fails: the old one stays, the file as it was.
  scope.UseFaultyFiles();
  scope.faulty.faults.push_back({FaultyFileSystem::Op::Write, "Default.fvd"});
  EXPECT_FALSE(ReadFromWindow(w, replace));
  EXPECT_TRUE(TheCatalog().SlotLive(0));
  EXPECT_EQ(TheCatalog().Medium(0).Name.str(), "disc");
  EXPECT_EQ(ReadFile(dir + "/Default.fvd"), before);
  EXPECT_EQ(ReadFile(dir + "/Default.lfn"), names_before);
}

// Ejecting is on, and the table's Eject always fails. The reason goes to the second status panel,
// and no message box is shown.
TEST_F(Registering, FailedEjectIsToldInTheStatusBar) {
  WriteSettingInteger(SettingKey::REG_Eject, 1);
  TfrmMain w;
  w.show();
  ASSERT_TRUE(ReadFromWindow(w, [](TfrmDrive& d) { d.chkEject->setChecked(true); }));
  EXPECT_EQ(w.findChild<QLabel*>("stbPanel1")->text(), QStringLiteral("メディアを取り出せませんでした: tray stuck"));
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
}

TEST_F(Registering, ReadDriveChangeDialog) {
  TfrmMain w;
  w.show();
  // Two media: beta filed under "music" and alpha under "photo". The tabs are "すべて" plus the two
  // classifications, and rows start sorted by name, so alpha comes first.
  ASSERT_TRUE(ReadFromWindow(w, [](TfrmDrive& d) {
    d.cmbName->setEditText(QStringLiteral("beta"));
    d.cmbClassification->setEditText(QStringLiteral("music"));
  }));
  ASSERT_TRUE(ReadFromWindow(w, [](TfrmDrive& d) {
    d.cmbName->setEditText(QStringLiteral("alpha"));
    d.cmbClassification->setEditText(QStringLiteral("photo"));
  }));
  DriveLetterChange state(TheCatalog());
  TfrmDriveChange d(state, &w);
  ASSERT_EQ(d.TabControl1->count(), 3);
  EXPECT_EQ(d.TabControl1->tabText(0), QStringLiteral("すべて"));
  auto* model = d.ListView1->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("読込みドライブ"));
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("alpha"));
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Q"));
  EXPECT_EQ(model->index(0, 6).data().toString(), QStringLiteral("CD/DVD"));
  // Sorting by a column turns round on the second click, with the arrow.
  d.ListView1->header()->sectionClicked(0);
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("beta"));
  EXPECT_EQ(d.ListView1->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The first row is selected and its letter pressed.
  for (int t = 0; t < d.TabControl1->count(); ++t)
    if (d.TabControl1->tabText(t) == QStringLiteral("music")) d.TabControl1->setCurrentIndex(t);
  // The "music" tab shows only beta. The first row is selected, and its letter Q is the checked
  // button.
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("beta"));
  EXPECT_TRUE(d.letters->button('Q')->isChecked());
  const int beta = state.MediumAt(0);

  // A letter: memory only until "更新"; cancelling asks, No keeps it.
  d.letters->button('E')->click();
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("E"));
  EXPECT_EQ(TheCatalog().Medium(beta).Drive.str(), "e");
  scope.messages.answers = {MsgResult::No};
  d.cmdCancel->click();
  EXPECT_EQ(scope.messages.TextsUtf8(), "変更内容を取り消しますか？\n");
  EXPECT_EQ(scope.messages.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(TheCatalog().Medium(beta).Drive.str(), "e");
  // Yes reads the table back: the change is gone.
  scope.messages.answers = {MsgResult::Yes};
  d.cmdCancel->click();
  EXPECT_EQ(TheCatalog().Medium(beta).Drive.str(), "q");

  // A folder: it gets a letter and the medium takes it; "更新" writes it.
  d.Open();
  ASSERT_GE(state.selected, 0);
  const int m = state.MediumAt(state.selected);
  const std::string folder = MakeTempDir();
  scope.dialogs.answers = {folder};
  d.cmdFolder->click();
  EXPECT_TRUE(d.letters->button('X')->isChecked());
  d.cmdUpdate->click();
  EXPECT_FALSE(state.Changed());
  Catalog fresh;
  ASSERT_TRUE(fresh.LoadCatalog(dir + "/Default.fvd"));
  EXPECT_EQ(fresh.Medium(m).Drive.str(), "x");
}

TEST(DbusEjector, MissingDeviceIsAFailureWithAReason) {
  App();
  DbusEjector ejector;
  std::string err;
  // A device path that does not exist makes the eject fail, and err must then hold a reason.
  EXPECT_FALSE(ejector.Eject(MakeTempDir() + "/no-such-device", "", err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace fv::test
