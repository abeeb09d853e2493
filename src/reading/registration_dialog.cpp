/*
 * Builds the registration dialog's widgets over a Registration and keeps the two in step. Widget
 * changes that need logic (the drive choice, folder binding, the volume-name tick) call into
 * Registration and then show its name. TakeFields copies every field into it before ReadClicked or
 * EnterPressed decides whether the dialog closes. A drive monitor refills the drive list while the
 * dialog is open, and FillDrives blocks the change handler during each refill, so a refill never
 * counts as the user picking a drive.
 */
#include "reading/registration_dialog.h"
#include "reading/volumes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/drive_monitor.h"
#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/services.h"
#include "reading/registration.h"

namespace fv {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Keeps an edit's text within limit bytes of cp932.
void LimitBytes(QLineEdit* edit, std::size_t limit) {
  // textEdited fires only on user edits, not on setText, so cutting the text here does not
  // re-enter this handler; the cursor is clamped to the shorter text.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString& t) {
    const std::string cp = Cp932FromQ(t);
    if (cp.size() <= limit) return;
    const int pos = edit->cursorPosition();
    edit->setText(QFromCp932(text::CutBytesSafe(cp, limit)));
    edit->setCursorPosition(std::min(pos, static_cast<int>(edit->text().size())));
  });
}

// Editable, with NoInsert so typed text is never added to the list, and with nothing selected so
// the edit starts empty until the caller sets it.
QComboBox* Combo(const char* name, const std::vector<std::string>& items, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& s : items) c->addItem(QFromCp932(s));
  c->setCurrentIndex(-1);
  c->setEditText(QString());
  return c;
}

}  // namespace

TfrmDrive::TfrmDrive(Registration& reg, QWidget* parent) : QDialog(parent), reg_(reg) {
  setObjectName(QStringLiteral("TfrmDrive"));
  setWindowTitle(U("読込みドライブ"));

  auto* grpDrive = new QGroupBox(U("読込み元ドライブ"), this);
  grpDrive->setObjectName(QStringLiteral("grpDrive"));
  cmbDrive = new QComboBox(grpDrive);
  cmbDrive->setObjectName(QStringLiteral("cmbDrive"));
  cmbDrive->setMinimumContentsLength(36);
  cmbDrive->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  (new QVBoxLayout(grpDrive))->addWidget(cmbDrive);

  auto* grpMedia = new QGroupBox(U("メディア情報"), this);
  grpMedia->setObjectName(QStringLiteral("grpMedia"));
  cmbName = Combo("cmbName", reg_.NameChoices(), grpMedia);
  cmbName->setEditText(QFromCp932(reg_.name));
  // Wide enough for a timestamp name, with 60 pixels to spare.
  cmbName->setMinimumWidth(cmbName->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 60);
  chkVolumeName = new QCheckBox(U("ボリューム名取得"), grpMedia);
  chkVolumeName->setObjectName(QStringLiteral("chkVolumeName"));
  chkVolumeName->setChecked(reg_.volume_name);
  cmbClassification = Combo("cmbClassification", reg_.ClassificationChoices(), grpMedia);
  LimitBytes(cmbClassification->lineEdit(), Registration::kClassificationBytes);
  cmbLocation = Combo("cmbLocation", reg_.LocationChoices(), grpMedia);
  LimitBytes(cmbLocation->lineEdit(), Registration::kLocationBytes);
  txtDetail = new QLineEdit(grpMedia);
  txtDetail->setObjectName(QStringLiteral("txtDetail"));
  LimitBytes(txtDetail, Registration::kDetailBytes);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(cmbName, 1);
  nameRow->addWidget(chkVolumeName);
  auto* form = new QFormLayout(grpMedia);
  auto* lblName = new QLabel(U("名前："), grpMedia);
  lblName->setObjectName(QStringLiteral("lblName"));
  lblName->setBuddy(cmbName);
  form->addRow(lblName, nameRow);
  auto* lblClass = new QLabel(U("分類："), grpMedia);
  lblClass->setObjectName(QStringLiteral("lblClassification"));
  form->addRow(lblClass, cmbClassification);
  auto* lblLocation = new QLabel(U("保管場所："), grpMedia);
  lblLocation->setObjectName(QStringLiteral("lblLocation"));
  form->addRow(lblLocation, cmbLocation);
  auto* lblDetail = new QLabel(U("保管場所(詳細)："), grpMedia);
  lblDetail->setObjectName(QStringLiteral("lblDetail"));
  form->addRow(lblDetail, txtDetail);

  auto* grpRead = new QGroupBox(U("読込み情報"), this);
  grpRead->setObjectName(QStringLiteral("grpRead"));
  chkEject = new QCheckBox(U("読込み後にメディア(CD-ROM)を取り出す"), grpRead);
  chkEject->setObjectName(QStringLiteral("chkEject"));
  chkEject->setChecked(reg_.eject);
  chkGetFileVersion = new QCheckBox(U("ファイルからVersion情報も取得(注：低速)"), grpRead);
  chkGetFileVersion->setObjectName(QStringLiteral("chkGetFileVersion"));
  chkGetFileVersion->setToolTip(U("ON = 時間がかかります"));
  chkGetFileVersion->setChecked(reg_.versions);
  auto* grpDup = new QGroupBox(U("重複ファイルの高速検索処理"), grpRead);
  grpDup->setObjectName(QStringLiteral("grpDupMode"));
  auto* dupLay = new QVBoxLayout(grpDup);
  const char* dupTexts[3] = {"メディアの追加/削除時に確認ダイアログを表示(デフォルト)",
                             "メディアの追加/削除時に高速検索処理は行わない",
                             "メディアの追加/削除時に高速検索処理を必ず行う"};
  for (int i = 0; i < 3; ++i) {
    rdoDupMode[i] = new QRadioButton(U(dupTexts[i]), grpDup);
    rdoDupMode[i]->setObjectName(QStringLiteral("rdoDupMode%1").arg(i));
    dupLay->addWidget(rdoDupMode[i]);
  }
  // Relies on the Registration constructor keeping dup_mode within 0..2.
  rdoDupMode[reg_.dup_mode]->setChecked(true);
  auto* readLay = new QVBoxLayout(grpRead);
  readLay->addWidget(chkEject);
  readLay->addWidget(chkGetFileVersion);
  readLay->addWidget(grpDup);

  cmdRead = new QPushButton(U("読込む"), this);
  cmdRead->setObjectName(QStringLiteral("cmdRead"));
  // Read is the default button; Enter in the three combo edits is caught by eventFilter before it
  // can press this button.
  cmdRead->setDefault(true);
  cmdCancel = new QPushButton(U("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdRead);
  buttons->addWidget(cmdCancel);

  auto* box = new QVBoxLayout(this);
  box->addWidget(grpDrive);
  box->addWidget(grpMedia);
  box->addWidget(grpRead);
  box->addLayout(buttons);

  // The list is filled before the change handler is connected, so the initial selection neither
  // queries a volume nor opens the folder picker.
  FillDrives(reg_.drive);
  connect(cmbDrive, &QComboBox::currentIndexChanged, this, [this](int i) { cmbDriveChange(i); });
  connect(chkVolumeName, &QCheckBox::toggled, this, [this](bool on) { chkVolumeNameClick(on); });
  connect(cmdRead, &QPushButton::clicked, this, [this] { cmdReadClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Enter in these fields validates without storing the radio choice; the
  // default button must not see it.
  for (QComboBox* c : {cmbName, cmbClassification, cmbLocation}) c->lineEdit()->installEventFilter(this);

  monitor_ = MakeDriveMonitor();
  // The callback keeps reg_.drive selected; the destructor stops the monitor so it cannot call
  // into a destroyed dialog.
  monitor_->Start([this] { RelistDrives(); });
}

TfrmDrive::~TfrmDrive() {
  if (monitor_) monitor_->Stop();
}

void TfrmDrive::FillDrives(char select) {
  // Both the flag and the signal blocker keep cmbDriveChange from reacting to the clear and the
  // refill.
  drives_ = DriveChoiceList(select);
  filling_ = true;
  const QSignalBlocker quiet(cmbDrive);
  cmbDrive->clear();
  for (const DriveChoice& d : drives_) cmbDrive->addItem(QFromCp932(d.text));
  cmbDrive->setCurrentIndex(IndexOfDrive(drives_, select));
  filling_ = false;
}

void TfrmDrive::RelistDrives() { FillDrives(reg_.drive); }

// An entry with letter 0 is the folder item: choosing it opens the folder picker instead of
// selecting a drive.
void TfrmDrive::cmbDriveChange(int index) {
  if (filling_ || index < 0 || static_cast<std::size_t>(index) >= drives_.size()) return;
  if (drives_[static_cast<std::size_t>(index)].letter == 0) {
    PickFolder();
    return;
  }
  reg_.SelectDrive(drives_[static_cast<std::size_t>(index)].letter);
  ShowName();
}

void TfrmDrive::PickFolder() {
  FileDialogRequest req;
  req.title = FolderChoiceText();
  const auto folder = Platform().dialogs->ChooseFolder(req);
  // A cancelled picker leaves letter 0, so the list is rebuilt with the old drive selected, which
  // moves the combo off the folder item.
  char letter = 0;
  if (folder) {
    std::string message;
    letter = LetterForPickedFolder(*folder, message);
    // When binding fails the message is shown and the selection returns to the previous drive.
    if (!letter) Platform().messages->Show(message, "Ferrovan", MsgIcon::Error, MsgButtons::Ok);
  }
  // The list now holds the new binding; the selection goes to it, or back.
  FillDrives(letter ? letter : reg_.drive);
  if (letter) {
    reg_.SelectDrive(letter);
    ShowName();
  }
}

void TfrmDrive::chkVolumeNameClick(bool ticked) {
  reg_.SetVolumeName(ticked);
  // Unticking keeps the name as typed.
  if (ticked) ShowName();
}

void TfrmDrive::ShowName() { cmbName->setEditText(QFromCp932(reg_.name)); }

// Copies every widget into reg_ so validation sees what is on screen; the checked radio button
// sets dup_mode.
void TfrmDrive::TakeFields() {
  reg_.name = Cp932FromQ(cmbName->currentText());
  reg_.classification = Cp932FromQ(cmbClassification->currentText());
  reg_.location = Cp932FromQ(cmbLocation->currentText());
  reg_.detail = Cp932FromQ(txtDetail->text());
  reg_.volume_name = chkVolumeName->isChecked();
  reg_.eject = chkEject->isChecked();
  reg_.versions = chkGetFileVersion->isChecked();
  for (int i = 0; i < 3; ++i)
    if (rdoDupMode[i]->isChecked()) reg_.dup_mode = i;
}

void TfrmDrive::cmdReadClick() {
  TakeFields();
  // The dialog closes whether or not the choices passed.
  if (reg_.ReadClicked())
    accept();
  else
    reject();
}

void TfrmDrive::EnterInField() {
  TakeFields();
  // When validation fails the dialog stays open and shows reg_.name, which Validate may have
  // replaced with the current time.
  if (reg_.EnterPressed())
    accept();
  else
    ShowName();
}

bool TfrmDrive::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EnterInField();
      // Consumed here so the key press goes no further.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace fv
