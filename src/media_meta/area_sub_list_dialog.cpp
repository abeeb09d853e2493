/*
 * Builds the modal window of the storage-detail list and passes each user action to an
 * AreaSubListForm, which holds the rows, the tabs and the naming rules. A DivRowsModel shows the
 * form's row vector through a pointer and calls back into the form for cell text and tick changes,
 * so the view is refreshed after each change the form makes. Prepare must run before exec: it
 * reopens the form and copies its state into the widgets while their signals are blocked. Closing
 * goes through the form's Save, Cancel or CloseWindow, and each of them can keep the window open.
 */
#include "media_meta/area_sub_list_dialog.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

#include "catalog/catalog.h"
#include "media_meta/div_rows_model.h"
#include "media_meta/name_lists.h"
#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/services.h"
#include "ui/file_list_model.h"

namespace fv {

namespace {

// Captions are written as UTF-8 literals; this turns them into QString.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// Turning autoDefault off keeps every button from becoming the dialog's default, so Enter in a
// text box does not press one.
QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(T(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TfrmAreaSubList::TfrmAreaSubList(QWidget* parent)
    : QDialog(parent), form_(std::make_unique<AreaSubListForm>(TheCatalog(), TheNameLists())) {
  setObjectName(QStringLiteral("frmAreaSubList"));
  setWindowTitle(T("保管場所詳細一覧"));
  setModal(true);
  resize(760, 520);
  auto* lay = new QVBoxLayout(this);

  auto* group = new QGroupBox(T("【新しい保管場所詳細の名称】"), this);
  group->setObjectName(QStringLiteral("grpName"));
  auto* g = new QHBoxLayout(group);
  g->addWidget(new QLabel(T("プリフィックス名"), group));
  txtPrefix_ = new QLineEdit(group);
  txtPrefix_->setObjectName(QStringLiteral("txtPrefix"));
  // The box limits the prefix in characters; the form later cuts the whole assigned name with
  // CutBytesSafe to kMaxDetail before it goes into the catalog.
  txtPrefix_->setMaxLength(AreaSubListForm::kMaxPrefix);
  g->addWidget(txtPrefix_, 2);
  g->addWidget(new QLabel(T("+連番"), group));
  txtNumber_ = new QLineEdit(group);
  txtNumber_->setObjectName(QStringLiteral("txtNumber"));
  txtNumber_->setMaxLength(static_cast<int>(AreaSubListForm::kMaxNumber));
  // The validator lets only digits in; the form's SetNumber filters the text again and keeps at
  // most five digits.
  txtNumber_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtNumber_));
  txtNumber_->setFixedWidth(70);
  g->addWidget(txtNumber_);
  lblExample_ = new QLabel(group);
  lblExample_->setObjectName(QStringLiteral("lblExample"));
  g->addWidget(lblExample_, 2);
  auto* cmdSet = Button("cmdSet", "保管詳細名称を設定", group);
  cmdSet->setToolTip(T("チェックされた行に保管詳細名称を設定"));
  g->addWidget(cmdSet);
  lay->addWidget(group);

  tabArea_ = new QTabBar(this);
  tabArea_->setObjectName(QStringLiteral("tabArea"));
  tabArea_->setExpanding(false);
  tabArea_->setUsesScrollButtons(true);
  tabArea_->setDocumentMode(true);
  lay->addWidget(tabArea_);

  auto* middle = new QHBoxLayout;
  model_ = new DivRowsModel(this, AreaSubListForm::kColumns);
  lvMedia_ = new QTreeView(this);
  lvMedia_->setObjectName(QStringLiteral("lvMedia"));
  lvMedia_->setRootIsDecorated(false);
  lvMedia_->setUniformRowHeights(true);
  lvMedia_->setAllColumnsShowFocus(true);
  lvMedia_->setModel(model_);
  lvMedia_->header()->setSectionsClickable(true);
  lvMedia_->header()->setSortIndicatorShown(false);
  // There is one width per column, so the array length must stay equal to
  // AreaSubListForm::kColumns.
  const int widths[] = {180, 120, 80, 150, 80};
  for (int c = 0; c < AreaSubListForm::kColumns; ++c) lvMedia_->setColumnWidth(c, widths[c]);
  middle->addWidget(lvMedia_, 1);
  auto* arrows = new QVBoxLayout;
  auto* up = new QToolButton(this);
  up->setObjectName(QStringLiteral("cmdUp"));
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(this);
  down->setObjectName(QStringLiteral("cmdDown"));
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) b->setToolTip(T("選択された行を上下に移動"));
  arrows->addStretch();
  arrows->addWidget(up);
  arrows->addWidget(down);
  arrows->addStretch();
  middle->addLayout(arrows);
  lay->addLayout(middle, 1);

  auto* bottom = new QHBoxLayout;
  auto* cmdAllOn = Button("cmdAllOn", "全てON", this);
  auto* cmdAllOff = Button("cmdAllOff", "全てOFF", this);
  auto* cmdOk = Button("cmdOK", "更新", this);
  auto* cmdCancel = Button("cmdCancel", "キャンセル", this);
  bottom->addWidget(cmdAllOn);
  bottom->addWidget(cmdAllOff);
  bottom->addStretch();
  bottom->addWidget(cmdOk);
  bottom->addWidget(cmdCancel);
  lay->addLayout(bottom);

  std::vector<std::string> caps;
  for (int c = 0; c < AreaSubListForm::kColumns; ++c) caps.push_back(AreaSubListForm::ColumnCaption(c));
  model_->SetCaptions(caps);
  // The model reads cells and writes ticks through the form, so the form's rows stay the only copy
  // of the list data.
  model_->cell = [this](const DivRow& r, int c) { return form_->Cell(r, c); };
  model_->ticker = [this](int row, bool on) { form_->SetTicked(row, on); };
  model_->icon = [icons = DefaultFileIcons()](int kind) { return icons(kind); };

  // The example label is not bound to the boxes; each edit first pushes the text into the form and
  // then redraws the label from it.
  auto example = [this] { lblExample_->setText(QFromCp932(form_->Example())); };
  connect(txtPrefix_, &QLineEdit::textChanged, this, [this, example](const QString& s) {
    form_->SetPrefix(Cp932FromQ(s));
    example();
  });
  connect(txtNumber_, &QLineEdit::textChanged, this, [this, example](const QString& s) {
    form_->SetNumber(Cp932FromQ(s));
    example();
  });
  // Choosing a tab refills the rows and clears the form's sort, so the header arrow is hidden to
  // match.
  connect(tabArea_, &QTabBar::currentChanged, this, [this](int i) {
    form_->SelectTab(i);
    lvMedia_->header()->setSortIndicatorShown(false);
    ShowRows();
  });
  // Sorting reorders the form's vector in place; the arrow takes its direction from the form after
  // the click, and ShowRows resets the model because any row may have moved.
  connect(lvMedia_->header(), &QHeaderView::sectionClicked, this, [this](int c) {
    form_->SortBy(c);
    lvMedia_->header()->setSortIndicatorShown(true);
    lvMedia_->header()->setSortIndicator(c, form_->Sort().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ShowRows();
  });
  connect(cmdSet, &QPushButton::clicked, this, [this] { cmdSetClick(); });
  connect(up, &QToolButton::clicked, this, [this] { MoveRow(true); });
  connect(down, &QToolButton::clicked, this, [this] { MoveRow(false); });
  connect(cmdAllOn, &QPushButton::clicked, this, [this] {
    form_->TickAll(true);
    model_->Refresh();
  });
  connect(cmdAllOff, &QPushButton::clicked, this, [this] {
    form_->TickAll(false);
    model_->Refresh();
  });
  // If the media table cannot be saved, the window stays open.
  connect(cmdOk, &QPushButton::clicked, this, [this] {
    if (form_->Save()) accept();
  });
  // QDialog::reject is called directly so that the overridden reject is skipped; that override
  // would ask the question a second time through CloseWindow.
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    if (form_->Cancel()) QDialog::reject();
  });
}

TfrmAreaSubList::~TfrmAreaSubList() = default;

// Looks for an existing window among the owner's direct children by its object name. A new window
// is parented to the owner, so later calls reuse it and Qt deletes it together with the owner.
TfrmAreaSubList& TfrmAreaSubList::Of(QWidget* owner) {
  if (auto* d = owner->findChild<TfrmAreaSubList*>(QStringLiteral("frmAreaSubList"), Qt::FindDirectChildrenOnly))
    return *d;
  return *new TfrmAreaSubList(owner);
}

void TfrmAreaSubList::Prepare() {
  // Open rebuilds the tabs and rows in the form before any widget is filled from them.
  form_->Open();
  {
    // Blocking stops the fills below from calling SetPrefix, SetNumber and SelectTab. SelectTab
    // would otherwise clear the sort and refill the rows that Open has just built.
    const QSignalBlocker q1(txtPrefix_), q2(txtNumber_), q3(tabArea_);
    txtPrefix_->setText(QFromCp932(form_->Prefix()));
    // The signals are blocked here, so the form has to be told the possibly shortened text
    // explicitly.
    form_->SetPrefix(Cp932FromQ(txtPrefix_->text()));  // the box keeps at most nine characters
    txtNumber_->setText(QFromCp932(form_->Number()));
    while (tabArea_->count() > 0) tabArea_->removeTab(tabArea_->count() - 1);
    for (const std::string& s : form_->Tabs()) tabArea_->addTab(QFromCp932(s));
    tabArea_->setCurrentIndex(form_->Tab());
  }
  // The label is set here because the blocked textChanged signals did not update it.
  lblExample_->setText(QFromCp932(form_->Example()));
  // Open has cleared the form's sort, so no arrow is shown.
  lvMedia_->header()->setSortIndicatorShown(false);
  ShowRows();
}

void TfrmAreaSubList::Execute() {
  Prepare();
  exec();
}

// The model holds a pointer to the form's vector, and the reset is needed whenever rows are
// reordered or replaced.
void TfrmAreaSubList::ShowRows() { model_->SetRows(&form_->Rows()); }

void TfrmAreaSubList::MoveRow(bool up) {
  // With no current row, nothing moves.
  const int row = lvMedia_->currentIndex().isValid() ? lvMedia_->currentIndex().row() : -1;
  if (row < 0) return;
  const int to = up ? form_->MoveUp(row) : form_->MoveDown(row);
  ShowRows();
  // The model reset drops the current index, so it is set again at the row's new place. When the
  // row cannot move, to equals row and the same row stays selected.
  lvMedia_->setCurrentIndex(model_->index(to, 0));
}

void TfrmAreaSubList::cmdSetClick() {
  // Assign returns a message only when the start number is empty. In that case no row was named,
  // and the focus goes to the number box.
  const std::string message = form_->Assign();
  if (!message.empty()) {
    Platform().messages->Show(message, std::string(), MsgIcon::Information, MsgButtons::Ok);
    txtNumber_->setFocus();
    return;
  }
  // The row count is unchanged, so a dataChanged over all cells is enough to show the new detail
  // column.
  model_->Refresh();
}

// Escape and the title-bar close arrive here. CloseWindow asks only when there are unsaved
// changes, and otherwise it closes without reloading.
void TfrmAreaSubList::reject() {
  if (form_->CloseWindow()) QDialog::reject();
}

}  // namespace fv
