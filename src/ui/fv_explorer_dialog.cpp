/*
 * Builds the launch dialog's widgets over an FvExplorer state held by reference, and feeds the
 * user's choices back into that state. The constructor copies the state's medium name, file name,
 * tick and media rows into widgets. FillDrives fills the drive combo with one entry per drive
 * choice, then a final folder entry. Picking an entry runs cmbDriveChange, which either has the
 * state choose a folder and refills the list, or passes it the letter stored as item data. The
 * execute button asks the state how to end. WindowLaunchHooks turns the dialog and the copy
 * progress window into callbacks.
 */
#include "ui/fv_explorer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt_convert.h"
#include "ui/copy_progress_dialog.h"
#include "ui/property_rows_model.h"
#include "ui/report_view.h"

namespace fv {

namespace {

// Shows the CP932 text converted for Qt, under the given object name, in a field the user cannot
// edit.
QLineEdit* ReadOnlyField(const char* name, const std::string& cp932, QWidget* parent) {
  auto* e = new QLineEdit(QFromCp932(cp932), parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  return e;
}

}  // namespace

TfrmFvExplorer::TfrmFvExplorer(FvExplorer& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("frmFvExplorer"));
  setWindowTitle(QFromCp932(state_.Title()));
  setModal(true);
  resize(560, 620);

  txtMediaName = ReadOnlyField("txtMediaName", state_.medium_name, this);
  txtFileName = ReadOnlyField("txtFileName", state_.file_name, this);
  cmbDrive = new QComboBox(this);
  cmbDrive->setObjectName(QStringLiteral("cmbDrive"));
  cmbDrive->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  chkChangeDrive = new QCheckBox(QFromCp932(LaunchUiText(LaunchUi::ChangeOriginal)), this);
  chkChangeDrive->setObjectName(QStringLiteral("chkChangeDrive"));
  chkChangeDrive->setChecked(state_.change_ticked);
  chkChangeDrive->setEnabled(state_.change_enabled);
  // Keeps state_.change_ticked in step with the box, so the state sees the tick without reading
  // the widget.
  connect(chkChangeDrive, &QCheckBox::toggled, this, [this](bool on) { state_.change_ticked = on; });

  auto* form = new QFormLayout;
  form->addRow(QFromCp932(LaunchUiText(LaunchUi::MediumLabel)), txtMediaName);
  form->addRow(QFromCp932(LaunchUiText(LaunchUi::FileLabel)), txtFileName);
  auto* driveRow = new QHBoxLayout;
  driveRow->addWidget(cmbDrive, 1);
  form->addRow(QFromCp932(LaunchUiText(LaunchUi::DriveLabel)), driveRow);
  form->addRow(QString(), chkChangeDrive);

  auto* info = new QGroupBox(QFromCp932(LaunchUiText(LaunchUi::InfoGroup)), this);
  info->setObjectName(QStringLiteral("grpMediaInfo"));
  lvMediaInfo = new QTreeView(info);
  lvMediaInfo->setObjectName(QStringLiteral("lvMediaInfo"));
  ShowAsReport(lvMediaInfo);
  model_ = new PropertyRowsModel(this);
  // The model is given the address of the state's rows, so the dialog's state must stay alive
  // while the model is in use.
  model_->SetRows(&state_.media_rows);
  lvMediaInfo->setModel(model_);
  // Sized after the model is set, so the first column fits its labels.
  lvMediaInfo->resizeColumnToContents(0);
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->addWidget(lvMediaInfo);

  cmdExecute = new QPushButton(QFromCp932(state_.ActionCaption()), this);
  cmdExecute->setObjectName(QStringLiteral("cmdExecute"));
  // As the default button it is pressed by Enter.
  cmdExecute->setDefault(true);
  cmdClose = new QPushButton(QFromCp932(LaunchUiText(LaunchUi::Close)), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  connect(cmdExecute, &QPushButton::clicked, this, &TfrmFvExplorer::cmdExecuteClick);
  // Close ends the dialog without asking the state anything.
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdExecute);
  buttons->addWidget(cmdClose);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(info, 1);
  layout->addLayout(buttons);

  FillDrives();
  connect(cmbDrive, &QComboBox::activated, this, &TfrmFvExplorer::cmbDriveChange);
}

// FillDrives always appends the folder entry last. For example, three drive choices fill entries 0
// to 2 and put the folder entry at 3.
int TfrmFvExplorer::FolderEntry() const { return cmbDrive->count() - 1; }

// The current entry's index is taken before addItem, so it is the index the matching item gets.
// For example, choices A, C and D with drive 'D' give 2. When no letter matches, current stays 0
// and the first entry is shown.
void TfrmFvExplorer::FillDrives() {
  cmbDrive->clear();
  int current = 0;
  for (const DriveChoice& c : state_.DriveChoices()) {
    if (c.letter == state_.drive) current = cmbDrive->count();
    cmbDrive->addItem(QFromCp932(c.text), QChar::fromLatin1(c.letter));
  }
  cmbDrive->addItem(QFromCp932(LaunchUiText(LaunchUi::ChooseFolder)));
  cmbDrive->setCurrentIndex(current);
}

// The folder entry carries no item data, which is why the other branch checks isValid. After
// either branch, the tick box's enabled state is read again from the state.
void TfrmFvExplorer::cmbDriveChange(int index) {
  if (index == FolderEntry()) {
    // A folder gets a letter of its own, which the list then shows.
    state_.ChooseFolder();
    FillDrives();
  } else {
    const QVariant letter = cmbDrive->itemData(index);
    // The letter was stored as a Latin-1 QChar, so toLatin1 gives back the original char.
    if (letter.isValid()) state_.SelectDrive(static_cast<char>(letter.toChar().toLatin1()));
  }
  chkChangeDrive->setEnabled(state_.change_enabled);
}

void TfrmFvExplorer::cmdExecuteClick() {
  // The state decides the outcome of the press: Done accepts, Close rejects, and Stay leaves the
  // dialog open.
  switch (state_.ActionClicked()) {
    case FvExplorer::Press::Done: accept(); break;
    case FvExplorer::Press::Close: reject(); break;
    case FvExplorer::Press::Stay: break;
  }
}

// Each hook captures parent. The dialog lives on the stack only for the modal exec, so whatever it
// changes survives only in the FvExplorer passed in.
LaunchHooks WindowLaunchHooks(QWidget* parent) {
  LaunchHooks h;
  h.showDialog = [parent](FvExplorer& state) {
    TfrmFvExplorer dlg(state, parent);
    dlg.exec();
  };
  h.runCopy = [parent](const CopyPlan& plan) { RunCopyWithProgress(plan, parent); };
  return h;
}

}  // namespace fv
