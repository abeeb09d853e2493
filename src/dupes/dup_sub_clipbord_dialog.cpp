/*
 * Lets the user set how a detail grid's rows are copied: case conversion, which columns and in
 * what order, separator, title line, and clipboard or file output. The settings live in `logic_`;
 * Prepare pushes them into the controls and ShowColumns rebuilds the column list from it. Column
 * ticks and moves go to `logic_` at once, while the radio buttons and check boxes are read back by
 * TakeControls only on copy or after the dialog closes. Execute runs the dialog modally and drops
 * its copy of the rows afterwards.
 */
#include "dupes/dup_sub_clipbord_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/clipboard.h"
#include "platform/qt_convert.h"
#include "platform/qt_widgets.h"
#include "platform/services.h"

namespace fv {

namespace {

// Turns a UTF-8 literal into a QString, so the Japanese captions in this file display correctly.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TfrmDupSubClipbord& TfrmDupSubClipbord::Instance(QWidget* window) {
  // The QPointer becomes null if the dialog is deleted, for example along with its parent, and the
  // next call then builds a new one. While it lives, `window` is ignored and the same dialog is
  // returned.
  static QPointer<TfrmDupSubClipbord> one;
  if (!one) one = new TfrmDupSubClipbord(window);
  return *one;
}

TfrmDupSubClipbord::TfrmDupSubClipbord(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDupSubClipbord"));
  setWindowTitle(U("コピー（重複ファイル詳細）"));
  auto* lay = new QVBoxLayout(this);

  auto* caseBox = new QGroupBox(U("コピー時の文字列変換形式"), this);
  caseBox->setObjectName(QStringLiteral("grpCase"));
  auto* caseLay = new QVBoxLayout(caseBox);
  const char* const kCase[] = {"無変換", "すべてを小文字に変換（マルチバイト文字セットも含む）",
                               "すべてを大文字に変換（マルチバイト文字セットも含む）"};
  const char* const kCaseNames[] = {"rdoCaseNone", "rdoCaseLower", "rdoCaseUpper"};
  for (int i = 0; i < 3; ++i) {
    case_[i] = Named(new QRadioButton(U(kCase[i]), caseBox), kCaseNames[i]);
    caseLay->addWidget(case_[i]);
  }
  lay->addWidget(caseBox);

  auto* mid = new QHBoxLayout;
  columns_ = Named(new QListWidget(this), "lstColumns");
  columns_->setMinimumHeight(170);
  mid->addWidget(columns_, 1);
  auto* side = new QVBoxLayout;
  auto* up = DialogButton(Cp932FromQ(U("上へ")), "cmdUp", this);
  auto* down = DialogButton(Cp932FromQ(U("下へ")), "cmdDown", this);
  auto* allOn = DialogButton(Cp932FromQ(U("全てON")), "cmdAllOn", this);
  auto* allOff = DialogButton(Cp932FromQ(U("全てOFF")), "cmdAllOff", this);
  for (QPushButton* b : {up, down, allOn, allOff}) side->addWidget(b);
  side->addStretch(1);
  mid->addLayout(side);
  lay->addLayout(mid);
  connect(columns_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // ShowColumns sets check states, which also fires itemChanged. The `showing_` guard stops that
    // rebuild from being fed back into `logic_` as ticks made by the user.
    if (!showing_) logic_.Tick(columns_->row(item), item->checkState() == Qt::Checked);
  });
  // The row returned by MoveUp is passed to ShowColumns as the row to select, so it is the one
  // left current after the rebuild.
  connect(up, &QPushButton::clicked, this, [this] { ShowColumns(logic_.MoveUp(columns_->currentRow())); });
  connect(down, &QPushButton::clicked, this, [this] { ShowColumns(logic_.MoveDown(columns_->currentRow())); });
  connect(allOn, &QPushButton::clicked, this, [this] {
    logic_.AllOn();
    ShowColumns(columns_->currentRow());
  });
  connect(allOff, &QPushButton::clicked, this, [this] {
    logic_.AllOff();
    ShowColumns(columns_->currentRow());
  });

  auto* sepRow = new QHBoxLayout;
  sepRow->addWidget(new QLabel(U("区切り記号："), this));
  comma_ = Named(new QRadioButton(U(",(カンマ)"), this), "rdoComma");
  tab_ = Named(new QRadioButton(U("TAB"), this), "rdoTab");
  sepRow->addWidget(comma_);
  sepRow->addWidget(tab_);
  sepRow->addStretch(1);
  lay->addLayout(sepRow);
  title_ = Named(new QCheckBox(U("先頭にタイトル行を出力"), this), "chkTitle");
  file_ = Named(new QCheckBox(U("クリップボード出力では無くファイルへ出力する"), this), "chkFile");
  lay->addWidget(title_);
  lay->addWidget(file_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* copy = DialogButton(Cp932FromQ(U("コピー")), "cmdCopy", this);
  auto* close = DialogButton(Cp932FromQ(U("閉じる")), "cmdClose", this);
  copy->setDefault(true);
  buttons->addWidget(copy);
  buttons->addWidget(close);
  lay->addLayout(buttons);
  connect(copy, &QPushButton::clicked, this, [this] { cmdCopyClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds the whole list from `logic_`, so it always matches the logic's order and ticks. A
// `selected` of -1 or past the end leaves no row current.
void TfrmDupSubClipbord::ShowColumns(int selected) {
  showing_ = true;
  columns_->clear();
  for (const auto& c : logic_.Columns()) {
    auto* item = new QListWidgetItem(QFromCp932(dupes::DetailColumnCaption(c.column)), columns_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(c.ticked ? Qt::Checked : Qt::Unchecked);
  }
  if (selected >= 0 && selected < columns_->count()) columns_->setCurrentRow(selected);
  showing_ = false;
}

void TfrmDupSubClipbord::Prepare(dupes::DetailGrid grid, const std::vector<dupes::DetailRow>& rows,
                                 bool path_shown, bool no_shown) {
  logic_.Open(grid, path_shown, no_shown);
  rows_ = rows;
  setWindowTitle(QFromCp932(logic_.Caption()));
  // `case_mode` indexes `case_` directly, so it must be 0, 1 or 2.
  case_[logic_.case_mode]->setChecked(true);
  (logic_.comma ? comma_ : tab_)->setChecked(true);
  title_->setChecked(logic_.title_line);
  file_->setChecked(logic_.to_file);
  ShowColumns(0);
}

void TfrmDupSubClipbord::Execute(dupes::DetailGrid grid, const std::vector<dupes::DetailRow>& rows,
                                 bool path_shown, bool no_shown) {
  Prepare(grid, rows, path_shown, no_shown);
  exec();
  // Reading the controls after `exec` keeps choices made before 閉じる, so the next opening shows
  // them.
  TakeControls();
  rows_.clear();
}

void TfrmDupSubClipbord::TakeControls() {
  for (int i = 0; i < 3; ++i)
    if (case_[i]->isChecked()) logic_.case_mode = i;
  logic_.comma = comma_->isChecked();
  logic_.title_line = title_->isChecked();
  logic_.to_file = file_->isChecked();
}

void TfrmDupSubClipbord::cmdCopyClick() {
  // Takes the controls first, so the copy uses what is on screen now and not what was there when
  // the dialog opened.
  TakeControls();
  const ExportOutcome out =
      logic_.Copy(rows_, [](const std::string& text) { Platform().clipboard->SetText(text); });
  if (out.kind == ExportOutcome::NothingSelected) return;  // no column ticked: the dialog stays
  accept();
}

}  // namespace fv
