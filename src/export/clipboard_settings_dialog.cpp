/*
 * Builds the clipboard settings dialog in Qt and keeps it in step with the ClipboardSettingsForm
 * that holds the choices. Each widget's handler writes its value into form_, then refreshes which
 * tree and column controls are enabled and redraws the example from form_.Example(). FormShow
 * loads the stored settings and fills the widgets with filling_ set, which stops those
 * programmatic changes from triggering a refresh per widget. Set saves form_ and closes on
 * success; Close rejects without saving.
 */
#include "export/clipboard_settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/qt_widgets.h"
#include "platform/services.h"

namespace fv {

namespace {

// Texts come from the form in CP932 and are converted for Qt.
QString T(ClipText t) { return QFromCp932(ClipboardSettingsText(t)); }

QPushButton* Button(ClipText t, const char* name, QWidget* parent) { return DialogButton(ClipboardSettingsText(t), name, parent); }

QComboBox* Combo(const std::vector<std::string>& items, const char* name, QWidget* parent) {
  auto* c = Named(new QComboBox(parent), name);
  for (const std::string& s : items) c->addItem(QFromCp932(s));
  // Showing as many items as there are keeps the drop-down from scrolling.
  c->setMaxVisibleItems(static_cast<int>(items.size()));
  return c;
}

}  // namespace

TfrmEnvClipbord::TfrmEnvClipbord(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmEnvClipbord"));
  setWindowTitle(QFromCp932(ClipboardSettingsForm::Caption()));

  // コピー時の文字列変換形式
  auto* nameGroup = Named(new QGroupBox(T(ClipText::NameModeGroup), this), "grpNameMode");
  const std::vector<std::string> modes = ClipboardSettingsForm::NameModeTexts();
  // modes must hold at least three texts, since indexes 0 to 2 are read.
  rdoNameMode0 = Named(new QRadioButton(QFromCp932(modes[0]), nameGroup), "rdoNameMode0");
  rdoNameMode1 = Named(new QRadioButton(QFromCp932(modes[1]), nameGroup), "rdoNameMode1");
  rdoNameMode2 = Named(new QRadioButton(QFromCp932(modes[2]), nameGroup), "rdoNameMode2");
  nameModes_ = new QButtonGroup(this);
  // The button ids are the name_mode values. idClicked passes the value straight into form_, and
  // FormShow finds the button by it.
  nameModes_->addButton(rdoNameMode0, 0);
  nameModes_->addButton(rdoNameMode1, 1);
  nameModes_->addButton(rdoNameMode2, 2);
  auto* nameBox = new QVBoxLayout(nameGroup);
  nameBox->addWidget(rdoNameMode0);
  nameBox->addWidget(rdoNameMode1);
  nameBox->addWidget(rdoNameMode2);

  // 出力項目
  auto* columnsPanel = Named(new QGroupBox(T(ClipText::ColumnsPanel), this), "pnlColumns");
  CheckListBox1 = Named(new QListWidget(columnsPanel), "CheckListBox1");
  for (const std::string& h : ExportColumnHeaders()) {
    // One checkable row per export column header. Row i stands for form_.columns[i], which both
    // the itemChanged handler and ShowColumns rely on.
    auto* item = new QListWidgetItem(QFromCp932(h), CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  cmdAllOn = Button(ClipText::AllOn, "cmdAllOn", columnsPanel);
  cmdAllOff = Button(ClipText::AllOff, "cmdAllOff", columnsPanel);
  cmdDefault = Button(ClipText::Default, "cmdDefault", columnsPanel);
  ComboBox1 = Combo(ClipboardSettingsForm::ItemSepTexts(), "ComboBox1", columnsPanel);
  auto* columnButtons = new QVBoxLayout;
  columnButtons->addWidget(cmdAllOn);
  columnButtons->addWidget(cmdAllOff);
  columnButtons->addWidget(cmdDefault);
  columnButtons->addStretch();
  columnButtons->addWidget(new QLabel(T(ClipText::ItemSepLabel), columnsPanel));
  columnButtons->addWidget(ComboBox1);
  auto* columnsBox = new QHBoxLayout(columnsPanel);
  columnsBox->addWidget(CheckListBox1, 1);
  columnsBox->addLayout(columnButtons);

  // パス名の区切り記号, フォルダ名のみ
  cmbPathMark = Combo(ClipboardSettingsForm::PathMarkTexts(), "cmbPathMark", this);
  chkFolderOnly = Named(new QCheckBox(T(ClipText::FolderOnly), this), "chkFolderOnly");
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel(T(ClipText::PathMarkLabel), this));
  pathRow->addWidget(cmbPathMark);
  pathRow->addSpacing(16);
  pathRow->addWidget(chkFolderOnly);
  pathRow->addStretch();

  // デフォルト形式(ツールバーボタン)
  auto* formGroup = Named(new QGroupBox(T(ClipText::DefaultFormGroup), this), "rdoDefaultToolbar");
  rdoDefaultToolbar = new QButtonGroup(this);
  rdoDefaultToolbar->setObjectName(QStringLiteral("grpDefaultToolbar"));
  auto* formBox = new QGridLayout(formGroup);
  const std::vector<std::string> forms = ClipboardSettingsForm::DefaultFormTexts();
  for (int i = 0; i < static_cast<int>(forms.size()); ++i) {
    auto* r = new QRadioButton(QFromCp932(forms[static_cast<std::size_t>(i)]), formGroup);
    r->setObjectName(QStringLiteral("rdoDefaultToolbar%1").arg(i));
    rdoDefaultToolbar->addButton(r, i);
    // The buttons are laid out three per column, top to bottom. Example: i = 4 lands at row 1,
    // column 1.
    formBox->addWidget(r, i % 3, i / 3);
  }

  // Tree form
  chkTree = Named(new QCheckBox(T(ClipText::Tree), this), "chkTree");
  cmdFolderMark = Combo(ClipboardSettingsForm::FolderMarkTexts(), "cmdFolderMark", this);
  lblFolderMark = Named(new QLabel(T(ClipText::FolderMarkLabel), this), "lblFolderMark");
  chkOffsetNo = Named(new QCheckBox(T(ClipText::OffsetNo), this), "chkOffsetNo");
  chkTreeNo = Named(new QCheckBox(T(ClipText::TreeNo), this), "chkTreeNo");
  auto* treeBox = new QGridLayout;
  // Column 0 stays empty but 20 pixels wide, which indents the options under chkTree.
  treeBox->setColumnMinimumWidth(0, 20);
  treeBox->addWidget(chkTree, 0, 0, 1, 3);
  treeBox->addWidget(lblFolderMark, 1, 1);
  treeBox->addWidget(cmdFolderMark, 1, 2, Qt::AlignLeft);
  treeBox->addWidget(chkOffsetNo, 2, 1, 1, 2);
  treeBox->addWidget(chkTreeNo, 3, 1, 1, 2);

  chkFileWrite = Named(new QCheckBox(T(ClipText::FileWrite), this), "chkFileWrite");
  QPalette fuchsia = chkFileWrite->palette();
  fuchsia.setColor(QPalette::WindowText, QColor(255, 0, 255));
  fuchsia.setColor(QPalette::ButtonText, QColor(255, 0, 255));
  chkFileWrite->setPalette(fuchsia);

  // The example
  txtExample = Named(new QPlainTextEdit(this), "txtExample");
  txtExample->setReadOnly(true);
  txtExample->setTabChangesFocus(true);
  txtExample->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab stops every eight space widths of the current font, so tab-separated example columns line
  // up.
  txtExample->setTabStopDistance(txtExample->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
  // Leaves room for at least nine lines of example.
  txtExample->setMinimumHeight(txtExample->fontMetrics().lineSpacing() * 9);

  cmdSet = Button(ClipText::Set, "cmdSet", this);
  cmdClose = Button(ClipText::Close, "cmdClose", this);
  // Set is the default button, so Enter saves.
  cmdSet->setDefault(true);
  auto* ends = new QHBoxLayout;
  ends->addStretch();
  ends->addWidget(cmdSet);
  ends->addWidget(cmdClose);

  auto* left = new QVBoxLayout;
  left->addWidget(nameGroup);
  left->addWidget(columnsPanel, 1);
  left->addLayout(pathRow);
  auto* right = new QVBoxLayout;
  right->addWidget(formGroup);
  right->addLayout(treeBox);
  right->addWidget(chkFileWrite);
  right->addWidget(new QLabel(QFromCp932(ClipboardSettingsForm::ExampleCaption()), this));
  right->addWidget(txtExample, 1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto* box = new QVBoxLayout(this);
  box->addLayout(columns, 1);
  box->addLayout(ends);

  auto changed = [this] {
    // Returns while FormShow or ShowColumns fills the widgets, so their signals do not refresh
    // once per widget.
    if (filling_) return;
    ShowEnabling();
    ShowExample();
  };
  // idClicked reports clicks, not setChecked calls, so FormShow's filling does not reach this
  // handler.
  connect(nameModes_, &QButtonGroup::idClicked, this, [this, changed](int id) {
    form_.name_mode = id;
    changed();
  });
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this, changed](QListWidgetItem* item) {
    // Checked before form_ is written, because ShowColumns' setCheckState emits itemChanged for
    // every row, and form_ already holds those values.
    if (filling_) return;
    form_.columns[static_cast<std::size_t>(CheckListBox1->row(item))] = item->checkState() == Qt::Checked;
    changed();
  });
  // The column buttons change form_.columns directly, so the list is refilled from form_ before
  // the example is redrawn.
  auto columnButton = [this](QPushButton* b, void (ClipboardSettingsForm::*act)()) {
    connect(b, &QPushButton::clicked, this, [this, act] {
      (form_.*act)();
      ShowColumns();
      ShowExample();
    });
  };
  columnButton(cmdAllOn, &ClipboardSettingsForm::AllOn);
  columnButton(cmdAllOff, &ClipboardSettingsForm::AllOff);
  columnButton(cmdDefault, &ClipboardSettingsForm::Defaults);
  // currentIndexChanged also fires for setCurrentIndex in FormShow. form_ then receives the value
  // it already holds, and changed() returns because filling_ is set.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this, changed](int i) {
    form_.item_sep = i;
    changed();
  });
  connect(cmbPathMark, &QComboBox::currentIndexChanged, this, [this, changed](int i) {
    form_.path_mark = i;
    changed();
  });
  connect(chkFolderOnly, &QCheckBox::toggled, this, [this, changed](bool on) {
    form_.folder_only = on;
    changed();
  });
  connect(rdoDefaultToolbar, &QButtonGroup::idClicked, this, [this, changed](int id) {
    form_.default_form = id;
    changed();
  });
  connect(chkTree, &QCheckBox::toggled, this, [this, changed](bool on) {
    form_.tree = on;
    changed();
  });
  connect(cmdFolderMark, &QComboBox::currentIndexChanged, this, [this, changed](int i) {
    form_.folder_mark = i;
    changed();
  });
  connect(chkOffsetNo, &QCheckBox::toggled, this, [this, changed](bool on) {
    form_.offset_no = on;
    changed();
  });
  connect(chkTreeNo, &QCheckBox::toggled, this, [this, changed](bool on) {
    form_.tree_no = on;
    changed();
  });
  // This handler writes form_ without refreshing the enabling or the example.
  connect(chkFileWrite, &QCheckBox::toggled, this, [this](bool on) { form_.file_write = on; });
  connect(cmdSet, &QPushButton::clicked, this, [this] {
    std::string err;
    // On failure err holds the message that is shown, and the dialog stays open.
    if (form_.Save(&err))
      accept();
    else
      Platform().messages->Show(err, std::string(), MsgIcon::Error, MsgButtons::Ok);
  });
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEnvClipbord::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, such as restoring from minimized. Only a
  // show by the program reloads the settings, so unsaved edits survive a restore.
  if (!e->spontaneous()) FormShow();
}

void TfrmEnvClipbord::FormShow() {
  // Loading comes first, so the widgets are filled from stored values; the flag then covers every
  // setter below.
  form_.Load();
  filling_ = true;
  // name_mode and default_form must be existing button ids, because button() returns null for any
  // other id.
  nameModes_->button(form_.name_mode)->setChecked(true);
  ComboBox1->setCurrentIndex(form_.item_sep);
  cmbPathMark->setCurrentIndex(form_.path_mark);
  chkFolderOnly->setChecked(form_.folder_only);
  rdoDefaultToolbar->button(form_.default_form)->setChecked(true);
  chkTree->setChecked(form_.tree);
  cmdFolderMark->setCurrentIndex(form_.folder_mark);
  chkOffsetNo->setChecked(form_.offset_no);
  chkTreeNo->setChecked(form_.tree_no);
  chkFileWrite->setChecked(form_.file_write);
  filling_ = false;
  // The refreshes run once after filling, with filling_ cleared; ShowColumns sets and clears the
  // flag itself.
  ShowColumns();
  ShowEnabling();
  ShowExample();
}

void TfrmEnvClipbord::ShowColumns() {
  filling_ = true;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    CheckListBox1->item(i)->setCheckState(form_.columns[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
}

void TfrmEnvClipbord::ShowEnabling() {
  // The tree options follow TreeOptionsEnabled, and the column list with its buttons and separator
  // follows ColumnsEnabled.
  const bool tree = form_.TreeOptionsEnabled();
  lblFolderMark->setEnabled(tree);
  cmdFolderMark->setEnabled(tree);
  chkOffsetNo->setEnabled(tree);
  chkTreeNo->setEnabled(tree);
  const bool columns = form_.ColumnsEnabled();
  CheckListBox1->setEnabled(columns);
  cmdAllOn->setEnabled(columns);
  cmdAllOff->setEnabled(columns);
  cmdDefault->setEnabled(columns);
  ComboBox1->setEnabled(columns);
}

void TfrmEnvClipbord::ShowExample() {
  QString text = QFromCp932(form_.Example());
  // CR LF line ends become LF for the editor. A final line end is dropped, so no empty last line
  // appears.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  txtExample->setPlainText(text);
}

}  // namespace fv
