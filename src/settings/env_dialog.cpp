/*
 * Builds the environment dialog as four tabs over form_, an EnvForm that holds every setting while
 * the dialog is open. Signal connections made in the constructor write each user change straight
 * into form_. Every show that does not come from the window system calls FormShow, which loads
 * form_ and copies it back into the widgets. Wherever a widget is set from code and its signal
 * would write back into form_, the code blocks that signal. Set saves form_ and closes only when
 * Save succeeds; Close just rejects, and the next show reloads form_ anyway.
 */
#include "settings/env_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/qt_widgets.h"
#include "platform/services.h"

namespace fv {

namespace {

// Form texts are cp932; T converts one for Qt.
QString T(EnvText t) { return QFromCp932(EnvFormText(t)); }

QPushButton* Button(EnvText t, const char* name, QWidget* parent) { return DialogButton(EnvFormText(t), name, parent); }

}  // namespace

TfrmEnv::TfrmEnv(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmEnv"));
  setWindowTitle(T(EnvText::Caption));
  PageControl1 = Named(new QTabWidget(this), "PageControl1");

  // 全般
  auto* general = new QWidget(PageControl1);
  ComboBox1 = Named(new QComboBox(general), "ComboBox1");
  for (const std::string& p : EnvForm::Pictures()) ComboBox1->addItem(QFromCp932(p));
  // Lets the list show kPictureCount entries at once.
  ComboBox1->setMaxVisibleItems(EnvForm::kPictureCount);
  lblFormatDateTime = Named(new QLabel(general), "lblFormatDateTime");
  auto* dupGroup = Named(new QGroupBox(T(EnvText::DupGroup), general), "grpDupSearch");
  rdoDup01 = Named(new QRadioButton(T(EnvText::Dup01), dupGroup), "rdoDup01");
  rdoDup02 = Named(new QRadioButton(T(EnvText::Dup02), dupGroup), "rdoDup02");
  rdoDup03 = Named(new QRadioButton(T(EnvText::Dup03), dupGroup), "rdoDup03");
  auto* dupButtons = new QButtonGroup(this);
  // The ids 0..2 are the values idClicked stores in form_.dup_mode.
  dupButtons->addButton(rdoDup01, 0);
  dupButtons->addButton(rdoDup02, 1);
  dupButtons->addButton(rdoDup03, 2);
  auto* dupBox = new QVBoxLayout(dupGroup);
  dupBox->addWidget(rdoDup01);
  dupBox->addWidget(rdoDup02);
  dupBox->addWidget(rdoDup03);
  auto* generalBox = new QVBoxLayout(general);
  auto* formatRow = new QHBoxLayout;
  formatRow->addWidget(new QLabel(T(EnvText::FormatLabel), general));
  formatRow->addWidget(ComboBox1, 1);
  generalBox->addLayout(formatRow);
  generalBox->addWidget(lblFormatDateTime);
  generalBox->addSpacing(8);
  generalBox->addWidget(dupGroup);
  generalBox->addStretch();
  PageControl1->addTab(general, T(EnvText::PageGeneral));

  // 重複ファイル
  auto* dup = new QWidget(PageControl1);
  chkDupListHighSpeed = Named(new QCheckBox(T(EnvText::DupListHighSpeed), dup), "chkDupListHighSpeed");
  auto* dupPage = new QVBoxLayout(dup);
  dupPage->addWidget(chkDupListHighSpeed);
  auto* note = new QLabel(T(EnvText::DupListNote), dup);
  note->setIndent(20);
  dupPage->addWidget(note);
  dupPage->addStretch();
  PageControl1->addTab(dup, T(EnvText::PageDup));

  // 似たような
  auto* like = new QWidget(PageControl1);
  txtLikeKey = Named(new QLineEdit(like), "txtLikeKey");
  cmdLikeGetDB = Button(EnvText::LikeGetDB, "cmdLikeGetDB", like);
  cmdLikeGetInit = Button(EnvText::LikeGetInit, "cmdLikeGetInit", like);
  mdLikeSet = Button(EnvText::LikeSet, "mdLikeSet", like);
  auto* likePage = new QVBoxLayout(like);
  likePage->addWidget(new QLabel(T(EnvText::LikeKeyLabel), like));
  likePage->addWidget(txtLikeKey);
  auto* likeButtons = new QHBoxLayout;
  likeButtons->addWidget(cmdLikeGetDB);
  likeButtons->addWidget(cmdLikeGetInit);
  likeButtons->addWidget(mdLikeSet);
  likeButtons->addStretch();
  likePage->addLayout(likeButtons);
  likePage->addStretch();
  PageControl1->addTab(like, T(EnvText::PageLike));

  // 閲覧履歴
  auto* hist = new QWidget(PageControl1);
  chkRefHistSave = Named(new QCheckBox(T(EnvText::RefHistSave), hist), "chkRefHistSave");
  lblRefHistBefore = Named(new QLabel(T(EnvText::RefHistBefore), hist), "lblRefHistBefore");
  spnRefHistSave = Named(new QSpinBox(hist), "spnRefHistSave");
  spnRefHistSave->setRange(EnvForm::kHistCountMin, EnvForm::kHistCountMax);
  lblRefHistAfter = Named(new QLabel(T(EnvText::RefHistAfter), hist), "lblRefHistAfter");
  auto* histPage = new QVBoxLayout(hist);
  histPage->addWidget(chkRefHistSave);
  auto* countRow = new QHBoxLayout;
  countRow->addSpacing(20);
  countRow->addWidget(lblRefHistBefore);
  countRow->addWidget(spnRefHistSave);
  countRow->addWidget(lblRefHistAfter);
  countRow->addStretch();
  histPage->addLayout(countRow);
  histPage->addStretch();
  PageControl1->addTab(hist, T(EnvText::PageHist));

  cmdSet = Button(EnvText::Set, "cmdSet", this);
  cmdClose = Button(EnvText::Close, "cmdClose", this);
  cmdSet->setDefault(true);
  auto* ends = new QHBoxLayout;
  ends->addStretch();
  ends->addWidget(cmdSet);
  ends->addWidget(cmdClose);
  auto* box = new QVBoxLayout(this);
  box->addWidget(PageControl1, 1);
  box->addLayout(ends);

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
    form_.SelectPicture(i);
    ShowExample();
  });
  connect(dupButtons, &QButtonGroup::idClicked, this, [this](int id) { form_.dup_mode = id; });
  connect(chkDupListHighSpeed, &QCheckBox::toggled, this, [this](bool on) { form_.dup_list_high_speed = on; });
  // textEdited fires only on user edits, not on the setText in ShowLikeKey, so refreshing the
  // field does not call EditLikeKey again.
  connect(txtLikeKey, &QLineEdit::textEdited, this, [this](const QString& s) {
    form_.EditLikeKey(s.toStdString());
    mdLikeSet->setEnabled(form_.LikeSetEnabled());
  });
  connect(cmdLikeGetDB, &QPushButton::clicked, this, [this] {
    form_.LikeGetDB();
    ShowLikeKey();
  });
  connect(cmdLikeGetInit, &QPushButton::clicked, this, [this] {
    form_.LikeGetInit();
    ShowLikeKey();
  });
  // The field and button are refreshed only when LikeSet reports success.
  connect(mdLikeSet, &QPushButton::clicked, this, [this] {
    if (form_.LikeSet()) ShowLikeKey();
  });
  // clicked, unlike toggled, does not fire for the setChecked in ShowRefHist, so refreshing cannot
  // call SetRefHistSave again.
  connect(chkRefHistSave, &QCheckBox::clicked, this, [this](bool on) {
    form_.SetRefHistSave(on);
    ShowRefHist();
  });
  // valueChanged also fires on setValue from code, which is why ShowRefHist blocks it.
  connect(spnRefHistSave, &QSpinBox::valueChanged, this, [this](int v) { form_.SetRefHistCount(v); });
  connect(cmdSet, &QPushButton::clicked, this, &TfrmEnv::cmdSetClick);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEnv::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window; skipping them keeps unsaved edits instead of reloading over them.
  if (!e->spontaneous()) FormShow();
}

void TfrmEnv::FormShow() {
  std::string err;
  // After a failed Load the error is shown, but the widgets are still filled from whatever form_
  // holds.
  if (!form_.Load(&err)) Platform().messages->Show(err, std::string(), MsgIcon::Error, MsgButtons::Ok);
  {
    // Blocked so that setting the index does not call SelectPicture; the example is refreshed on
    // the next line instead.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->setCurrentIndex(form_.picture);
  }
  ShowExample();
  (form_.dup_mode == 1 ? rdoDup02 : form_.dup_mode == 2 ? rdoDup03 : rdoDup01)->setChecked(true);
  chkDupListHighSpeed->setChecked(form_.dup_list_high_speed);
  ShowLikeKey();
  ShowRefHist();
}

void TfrmEnv::ShowExample() { lblFormatDateTime->setText(QFromCp932(form_.Example(NowLocal()))); }

void TfrmEnv::ShowLikeKey() {
  txtLikeKey->setText(QFromCp932(form_.like_key));
  mdLikeSet->setEnabled(form_.LikeSetEnabled());
}

void TfrmEnv::ShowRefHist() {
  chkRefHistSave->setChecked(form_.ref_hist_save);
  {
    // Without the blocker, setValue would call SetRefHistCount with the value just read from
    // form_.
    const QSignalBlocker quiet(spnRefHistSave);
    spnRefHistSave->setValue(form_.ref_hist_count);
  }
  // The count's label, spin box and trailing label are enabled or disabled together.
  const bool on = form_.RefHistCountEnabled();
  lblRefHistBefore->setEnabled(on);
  spnRefHistSave->setEnabled(on);
  lblRefHistAfter->setEnabled(on);
}

void TfrmEnv::cmdSetClick() {
  // A value typed into the spin box but not yet committed counts too.
  spnRefHistSave->interpretText();
  form_.SetRefHistCount(spnRefHistSave->value());
  // When Save returns false the dialog stays open with the user's values in place.
  if (form_.Save()) accept();
}

}  // namespace fv
