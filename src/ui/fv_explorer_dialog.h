#pragma once
// TfrmFvExplorer: the launch dialog, shown when the medium of a catalogued
// file is not in its drive. It shows the medium and the file, lets the user
// choose the drive (or a folder) the medium is in now, and checks it again.

#include <QDialog>

#include "ui/logic/launch.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace fv {

class PropertyRowsModel;

class TfrmFvExplorer : public QDialog {
  Q_OBJECT
 public:
  TfrmFvExplorer(FvExplorer& state, QWidget* parent = nullptr);

  QLineEdit* txtMediaName = nullptr;
  QLineEdit* txtFileName = nullptr;
  QComboBox* cmbDrive = nullptr;
  QCheckBox* chkChangeDrive = nullptr;
  QTreeView* lvMediaInfo = nullptr;
  QPushButton* cmdExecute = nullptr;
  QPushButton* cmdClose = nullptr;

  // Index of the entry "フォルダを指定..." in cmbDrive (the last one).
  int FolderEntry() const;

 private:
  void FillDrives();
  void cmbDriveChange(int index);
  void cmdExecuteClick();

  FvExplorer& state_;
  PropertyRowsModel* model_ = nullptr;
};

// The launch commands' windows: the launch dialog and the copy with its
// progress window, with parent as their owner.
LaunchHooks WindowLaunchHooks(QWidget* parent);

}  // namespace fv
