#pragma once
// TfrmEnv: the environment window. Shows an EnvForm and forwards the
// user's changes to it; the form holds every rule.

#include <QDialog>

#include "settings/env_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace fv {

class TfrmEnv : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEnv(QWidget* parent = nullptr);

  const EnvForm& Form() const { return form_; }

  QTabWidget* PageControl1;
  QComboBox* ComboBox1;
  QLabel* lblFormatDateTime;
  QRadioButton* rdoDup01;
  QRadioButton* rdoDup02;
  QRadioButton* rdoDup03;
  QCheckBox* chkDupListHighSpeed;
  QLineEdit* txtLikeKey;
  QPushButton* cmdLikeGetDB;
  QPushButton* cmdLikeGetInit;
  QPushButton* mdLikeSet;
  QCheckBox* chkRefHistSave;
  QLabel* lblRefHistBefore;
  QSpinBox* spnRefHistSave;
  QLabel* lblRefHistAfter;
  QPushButton* cmdSet;
  QPushButton* cmdClose;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void ShowExample();
  void ShowLikeKey();
  void ShowRefHist();
  void cmdSetClick();

  EnvForm form_;
};

}  // namespace fv
