#pragma once
// "読込みドライブ": the registration dialog over fv::Registration. Created
// for each add command; exec() returns Accepted when it was confirmed.

#include <QDialog>
#include <memory>
#include <vector>

#include "reading/drive_choices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fv {

class DriveMonitor;
class Registration;

class TfrmDrive : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDrive(Registration& reg, QWidget* parent = nullptr);
  ~TfrmDrive() override;

  // Lists the drives again, keeping the selected one (the mount monitor
  // calls this).
  void RelistDrives();

  QComboBox* cmbDrive = nullptr;
  QComboBox* cmbName = nullptr;
  QCheckBox* chkVolumeName = nullptr;
  QComboBox* cmbClassification = nullptr;
  QComboBox* cmbLocation = nullptr;
  QLineEdit* txtDetail = nullptr;
  QCheckBox* chkEject = nullptr;
  QCheckBox* chkGetFileVersion = nullptr;
  QRadioButton* rdoDupMode[3] = {nullptr, nullptr, nullptr};
  QPushButton* cmdRead = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FillDrives(char select);
  void cmbDriveChange(int index);
  void chkVolumeNameClick(bool ticked);
  void cmdReadClick();
  void EnterInField();
  void PickFolder();
  void TakeFields();
  void ShowName();

  Registration& reg_;
  std::vector<DriveChoice> drives_;
  std::unique_ptr<DriveMonitor> monitor_;
  bool filling_ = false;
};

}  // namespace fv
