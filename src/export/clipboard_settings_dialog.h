/*
 * Declares the Qt dialog for the clipboard settings. It keeps the chosen values in its own
 * ClipboardSettingsForm, exposes each control as a public pointer and overrides showEvent.
 */
#pragma once
// TfrmEnvClipbord: the clipboard settings window over a
// ClipboardSettingsForm, with the example of what the copy button would copy.

#include <QDialog>

#include "export/clipboard_settings_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace fv {

class TfrmEnvClipbord : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEnvClipbord(QWidget* parent = nullptr);

  // Returns a const reference, so callers can read the form's values but cannot change them
  // through the dialog.
  const ClipboardSettingsForm& Form() const { return form_; }

  QRadioButton* rdoNameMode0;
  QRadioButton* rdoNameMode1;
  QRadioButton* rdoNameMode2;
  QListWidget* CheckListBox1;
  QPushButton* cmdAllOn;
  QPushButton* cmdAllOff;
  QPushButton* cmdDefault;
  QComboBox* ComboBox1;
  QComboBox* cmbPathMark;
  QCheckBox* chkFolderOnly;
  // A button group, not a radio button, despite the rdo prefix.
  QButtonGroup* rdoDefaultToolbar;
  QCheckBox* chkTree;
  QLabel* lblFolderMark;
  // A combo box, despite the cmd prefix.
  QComboBox* cmdFolderMark;
  QCheckBox* chkOffsetNo;
  QCheckBox* chkTreeNo;
  QCheckBox* chkFileWrite;
  QPlainTextEdit* txtExample;
  QPushButton* cmdSet;
  QPushButton* cmdClose;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void ShowColumns();
  void ShowEnabling();
  void ShowExample();

  ClipboardSettingsForm form_;
  QButtonGroup* nameModes_;
  bool filling_ = false;
};

}  // namespace fv
