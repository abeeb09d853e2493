#pragma once
// "読込みドライブ名変更": media by classification tab in a sortable list, the
// 26 letter buttons that set the selected medium's drive, a folder choice
// for media read from folders, "更新" and "キャンセル". The rules are
// fv::DriveLetterChange's.

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QTabBar;
class QTreeView;

namespace fv {

class DriveLetterChange;
class DriveLetterModel;

class TfrmDriveChange : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDriveChange(DriveLetterChange& state, QWidget* parent = nullptr);

  // Fills the tabs and the list from the current catalog.
  void Open();
  // Open, then shows the dialog modally.
  int Execute();

  QTabBar* TabControl1 = nullptr;
  QTreeView* ListView1 = nullptr;
  QButtonGroup* letters = nullptr;  // buttons cmdA .. cmdZ, ids 'A'..'Z'
  QPushButton* cmdFolder = nullptr;
  QPushButton* cmdUpdate = nullptr;
  QPushButton* cmdCancel = nullptr;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void TabControl1Change(int index);
  void ListView1ColumnClick(int col);
  void ListView1Change();
  void LetterClick(int letter);
  void cmdFolderClick();
  void cmdUpdateClick();
  void Refill();
  void ShowLetter();

  DriveLetterChange& state_;
  DriveLetterModel* model_ = nullptr;
  bool filling_ = false;
};

}  // namespace fv
