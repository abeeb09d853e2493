// The launch dialog, the copy's progress window and the main window's
// open, show and copy commands, driven through their named controls.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <dirent.h>

#include "catalog/catalog.h"
#include "gui_app.h"
#include "support/launch_fakes.h"
#include "ui/copy_progress_dialog.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/fv_explorer_dialog.h"
#include "ui/main_window.h"

namespace fv::test {
namespace {

// Counts the entries of a folder, leaving out "." and "..": a name adds 1 unless it starts with
// '.' and its second character is missing or another '.', so ".x" counts but "..x" does not. A
// folder that cannot be opened gives 0.
int Entries(const std::string& folder) {
  int n = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) n += e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.');
    ::closedir(d);
  }
  return n;
}

struct LaunchWindowTest : LaunchFixture {
  // App() runs before any test body builds a widget.
  LaunchWindowTest() { App(); }

  // The dialog on screen for a file, its drive chosen through the combo box.
  struct Shown {
    // Declared before dlg, so the state is constructed before the dialog that is given it and
    // destroyed after it.
    FvExplorer state;
    TfrmFvExplorer dlg;
    Shown(Catalog& cat, EntryId id, LaunchMode mode) : state(cat, id, mode), dlg(state) { dlg.show(); }
    // Selects the combo entry whose item data is the drive letter and then emits activated by
    // hand, because setCurrentIndex alone does not emit activated, and that signal is what the
    // dialog reacts to. A letter with no entry fails the test here.
    void Choose(char letter) {
      const int i = dlg.cmbDrive->findData(QChar::fromLatin1(letter));
      ASSERT_GE(i, 0) << letter;
      dlg.cmbDrive->setCurrentIndex(i);
      emit dlg.cmbDrive->activated(i);
    }
  };
};

TEST_F(LaunchWindowTest, DialogShowsTheMediumAndStoresANewDriveOnlyWhenTicked) {
  // Drive R gets the same description as Q, so the medium is found there too and R differs from
  // the drive stored for it.
  drives.drives['R'] = drives.drives['Q'];
  {
    Shown s(cat, Id(4), LaunchMode::Open);
    EXPECT_EQ(QStringLiteral("ファイルを開く"), s.dlg.windowTitle());
    EXPECT_EQ(QStringLiteral("開く"), s.dlg.cmdExecute->text());
    EXPECT_EQ(QStringLiteral("DISC"), s.dlg.txtMediaName->text());
    EXPECT_EQ(QStringLiteral("sub\\c.txt"), s.dlg.txtFileName->text());
    EXPECT_TRUE(s.dlg.txtFileName->isReadOnly());
    // The dialog starts on the medium's stored drive Q, where the store box is ticked but disabled
    // because there is nothing new to store.
    EXPECT_EQ(QStringLiteral("Q"), s.dlg.cmbDrive->currentData().toString());
    EXPECT_EQ(QStringLiteral("フォルダを指定..."), s.dlg.cmbDrive->itemText(s.dlg.FolderEntry()));
    EXPECT_TRUE(s.dlg.chkChangeDrive->isChecked());
    EXPECT_FALSE(s.dlg.chkChangeDrive->isEnabled());
    EXPECT_EQ(20, s.dlg.lvMediaInfo->model()->rowCount());
    EXPECT_EQ(QStringLiteral("項目"), s.dlg.lvMediaInfo->model()->headerData(0, Qt::Horizontal).toString());

    // Another drive, the box unticked: the file opens, the drive stays.
    s.Choose('R');
    EXPECT_TRUE(s.dlg.chkChangeDrive->isEnabled());
    s.dlg.chkChangeDrive->setChecked(false);
    s.dlg.cmdExecute->click();
    EXPECT_EQ(QDialog::Accepted, s.dlg.result());
    EXPECT_FALSE(s.dlg.isVisible());
    // The file opened from R, yet with the box unticked the stored drive is still q.
    EXPECT_EQ(std::vector<std::string>{disc + "/sub/c.txt"}, shell.opened);
    EXPECT_EQ("q", StoredDrive());
  }
  {
    // Ticked: stored.
    Shown s(cat, Id(4), LaunchMode::Explorer);
    s.Choose('R');
    EXPECT_TRUE(s.dlg.chkChangeDrive->isEnabled());
    // Choosing the medium's drive again turns the box off.
    s.Choose('Q');
    EXPECT_FALSE(s.dlg.chkChangeDrive->isEnabled());
    s.Choose('R');
    s.dlg.cmdExecute->click();
    EXPECT_EQ(std::vector<std::string>{disc + "/sub/c.txt"}, shell.shown);
    EXPECT_EQ("r", StoredDrive());
  }
}

TEST_F(LaunchWindowTest, DialogStaysOpenForAnotherDriveAfterAWrongOrMissingMedium) {
  // A label that does not match brings the mismatch message; answering Yes keeps the dialog open
  // for another choice.
  drives.drives['Q'].label = "OTHER";
  Shown s(cat, Id(1), LaunchMode::Open);
  scope.messages.answers = {MsgResult::Yes};
  s.dlg.cmdExecute->click();
  EXPECT_TRUE(s.dlg.isVisible());
  EXPECT_EQ(0u, scope.messages.shown.back().text.find(Sj("ボリューム名不一致")));

  // An unmounted drive asks Yes/No/Cancel, and No also leaves the dialog open.
  drives.drives['Q'].mounted = false;
  scope.messages.answers = {MsgResult::No};
  s.dlg.cmdExecute->click();
  EXPECT_TRUE(s.dlg.isVisible());
  EXPECT_EQ(MsgButtons::YesNoCancel, scope.messages.shown.back().buttons);

  // The medium is in a folder now: "フォルダを指定..." gives it a letter.
  const std::string folder = MakeTempDir();
  WriteFile(folder + "/a.txt", "moved");
  scope.dialogs.answers = {folder};
  // The folder entry takes the folder from the file dialog's answer and gives it the letter D,
  // which becomes the current choice.
  s.dlg.cmbDrive->setCurrentIndex(s.dlg.FolderEntry());
  emit s.dlg.cmbDrive->activated(s.dlg.FolderEntry());
  EXPECT_EQ(QStringLiteral("D"), s.dlg.cmbDrive->currentData().toString());
  // D is made to match the medium's label and serial so that Execute goes through.
  drives.drives['D'].label = "DISC";
  drives.drives['D'].serial = "ABCD";
  s.dlg.cmdExecute->click();
  EXPECT_FALSE(s.dlg.isVisible());
  EXPECT_EQ(std::vector<std::string>{folder + "/a.txt"}, shell.opened);
  EXPECT_EQ("d", StoredDrive());

  // Cancel closes.
  Shown c(cat, Id(1), LaunchMode::Copy);
  // With D unmounted, Cancel closes the dialog as rejected.
  drives.drives['D'].mounted = false;
  scope.messages.answers = {MsgResult::Cancel};
  c.dlg.cmdExecute->click();
  EXPECT_EQ(QDialog::Rejected, c.dlg.result());
  EXPECT_FALSE(c.dlg.isVisible());
}

TEST_F(LaunchWindowTest, ProgressWindowCopiesAndCancels) {
  const std::string to = MakeTempDir();
  RunCopyWithProgress({{{disc + "/a.txt", "a.txt"}, {disc + "/b.txt", "b.txt"}}, to}, nullptr);
  EXPECT_EQ("alpha", ReadFile(to + "/a.txt"));
  EXPECT_EQ("beta", ReadFile(to + "/b.txt"));
  EXPECT_TRUE(scope.messages.shown.empty());

  // 16 << 20 is 16,777,216 bytes, and with slice_ms at 1 each slice is short, so Cancel arrives
  // while the copy is still running.
  WriteFile(disc + "/big", std::string(16 << 20, 'x'));
  const std::string empty = MakeTempDir();
  FileCopier copier({{disc + "/big", "big"}}, empty);
  TfrmCopyProgress dlg(copier);
  dlg.slice_ms = 1;
  dlg.show();
  dlg.Start();
  while (copier.BytesDone() == 0) QCoreApplication::processEvents();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_GT(dlg.pbCopy->value(), -1);
  dlg.cmdCancel->click();
  EXPECT_TRUE(copier.Cancelled());
  EXPECT_FALSE(dlg.isVisible());
  // A cancelled copy leaves nothing behind in the destination folder.
  EXPECT_EQ(0, Entries(empty));
}

TEST_F(LaunchWindowTest, MainWindowOpensShowsAndCopiesTheSelectedFiles) {
  TfrmMain w;
  ASSERT_TRUE(TheCatalog().LoadCatalog(dir + "/Default.fvd"));
  w.Start();
  w.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.SelectNode(Id(0)));
  // Finds a file's row in the browser's file list by name, or -1 if it is absent.
  auto rowOf = [&](const char* name) {
    for (std::size_t i = 0; i < w.browser().file_list.size(); ++i)
      if (w.browser().file_list[i].Name == name) return static_cast<int>(i);
    return -1;
  };
  const int a = rowOf("a.txt"), b = rowOf("b.txt");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);

  // Double-click on a file of a mounted medium: opened, no dialog.
  w.List().SelectRow(a);
  w.Run(Cmd::Open, false, false, Place::ListPopup);
  EXPECT_EQ(std::vector<std::string>{disc + "/a.txt"}, shell.opened);
  EXPECT_TRUE(scope.messages.shown.empty());

  // Two files copied: both keep their names.
  const std::string to = MakeTempDir();
  QAbstractItemView* view = w.List().CurrentView();
  // Adds b to the row a that SelectRow already selected, so two rows are selected.
  view->selectionModel()->select(view->model()->index(b, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(2u, w.List().SelectedRows().size());
  scope.dialogs.answers = {to};
  w.Run(Cmd::CopyFile, false, false, Place::ListPopup);
  EXPECT_EQ("alpha", ReadFile(to + "/a.txt"));
  EXPECT_EQ("beta", ReadFile(to + "/b.txt"));
  EXPECT_EQ(2, Entries(to));
  EXPECT_TRUE(scope.messages.shown.empty());
  // The copy asks for no new names, so both files keep theirs.
  EXPECT_TRUE(scope.dialogs.text_requests.empty());

  // Copying them again asks before replacing each.
  scope.dialogs.answers = {to};
  // No answers the question for a.txt and Cancel the one for b.txt; the asserted count of two
  // shows that b.txt is asked about even after a.txt was declined.
  scope.messages.answers = {MsgResult::No, MsgResult::Cancel};
  w.Run(Cmd::CopyFile, false, false, Place::ListPopup);
  ASSERT_EQ(2u, scope.messages.shown.size());
  EXPECT_EQ(0u, scope.messages.shown[0].text.find(Sj("同じ名前のファイルがあります\r") + to + "/a.txt"));
  EXPECT_EQ(MsgButtons::YesNoCancel, scope.messages.shown[0].buttons);
}

}  // namespace
}  // namespace fv::test
