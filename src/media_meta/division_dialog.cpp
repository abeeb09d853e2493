/*
 * Builds the modal window for moving media between classifications or storage locations and
 * forwards every user action to DivisionForm, which holds all state. Each handler follows the same
 * order: call the form, then call one of the Show functions to copy the form's results back into
 * the widgets. ShowMode calls ShowTabs and ShowLists, and ShowLists ends in ShowState, so a wider
 * refresh always includes the narrower ones. The two DivRowsModel instances display the form's own
 * row vectors. They are given those vectors again after every change that refills them.
 * DivisionPie draws the detail pane's chart from the slices the form computes.
 */
#include "media_meta/division_dialog.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTreeView>

#include "catalog/catalog.h"
#include "media_meta/div_rows_model.h"
#include "media_meta/name_lists.h"
#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/services.h"
#include "platform/text.h"
#include "ui/file_list_model.h"
#include "ui/property_rows_model.h"

namespace fv {

namespace {

// Converts the UTF-8 literals in this file into QStrings for the widget captions.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// Splits a 0xRRGGBB value into its channels; for example, 0x008000 becomes (0, 128, 0).
QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Makes the flat, sortable list used on both sides. The four fixed widths cover only the first
// four of the form's columns, so any later column keeps Qt's default width.
QTreeView* MakeList(const char* name, DivRowsModel* model, QWidget* parent) {
  auto* v = new QTreeView(parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setRootIsDecorated(false);
  v->setUniformRowHeights(true);
  v->setAllColumnsShowFocus(true);
  v->setModel(model);
  v->header()->setSectionsClickable(true);
  v->header()->setSortIndicatorShown(false);
  v->setColumnWidth(0, 160);
  v->setColumnWidth(1, 140);
  v->setColumnWidth(2, 70);
  v->setColumnWidth(3, 150);
  return v;
}

QTabBar* MakeTabs(const char* name, QWidget* parent) {
  auto* t = new QTabBar(parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setExpanding(false);
  t->setUsesScrollButtons(true);
  t->setDocumentMode(true);
  return t;
}

// Replaces every tab while signals are blocked, so rebuilding does not emit currentChanged and
// re-enter the form's tab selection. A negative current leaves the index the bar chose itself.
void SetTabs(QTabBar* bar, const std::vector<std::string>& texts, int current) {
  const QSignalBlocker quiet(bar);
  while (bar->count() > 0) bar->removeTab(bar->count() - 1);
  for (const std::string& s : texts) bar->addTab(QFromCp932(s));
  if (current >= 0) bar->setCurrentIndex(current);
}

}  // namespace

// The detail pane's pie: three slices under the medium's name.
class DivisionPie : public QWidget {
 public:
  explicit DivisionPie(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chtMedia"));
    setMinimumSize(200, 150);
  }
  void Set(QString title, std::vector<LegendEntry> slices, bool left) {
    title_ = std::move(title);
    slices_ = std::move(slices);
    left_ = left;
    update();
  }

 protected:
  // Draws the title on the first line, then the pie on the left and one legend row per slice to
  // its right. Qt measures pie angles in sixteenths of a degree: 90*16 starts the first slice at
  // twelve o'clock, a negative span runs clockwise, and 5760 is the full circle. For example,
  // values 30, 10 and 60 give spans of 1728, 576 and 3456. Negative values count as zero.
  // Truncating each span can leave a small gap at the end of the circle.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const int th = fontMetrics().height() + 4;
    p.drawText(QRect(6, 2, width() - 12, th), (left_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, title_);
    double total = 0;
    for (const LegendEntry& s : slices_) total += std::max(0.0, s.value);
    // The diameter is limited by half the width and by the height left below the title, and is
    // never smaller than 10 pixels.
    const int d = std::max(10, std::min(width() / 2, height() - th - 8));
    const QRect pie(8, th + 4, d, d);
    int at = 90 * 16;
    int row = 0;
    for (const LegendEntry& s : slices_) {
      p.setBrush(Rgb(s.colour));
      p.setPen(Qt::gray);
      const int span = total > 0 ? static_cast<int>(std::max(0.0, s.value) / total * 5760.0) : 0;
      if (span > 0) p.drawPie(pie, at, -span);
      at -= span;
      // A legend square is drawn for every slice, including slices of zero size, so the legend
      // always lists every caption.
      const QRect key(pie.right() + 12, th + 6 + row * (fontMetrics().height() + 4), 10, 10);
      p.drawRect(key);
      p.setPen(palette().text().color());
      p.drawText(key.right() + 6, key.bottom(), QFromCp932(s.caption));
      ++row;
    }
    // With nothing to show, an outline circle marks where the pie would be.
    if (total <= 0) {
      p.setBrush(Qt::NoBrush);
      p.setPen(Qt::lightGray);
      p.drawEllipse(pie);
    }
  }

 private:
  QString title_;
  std::vector<LegendEntry> slices_;
  bool left_ = true;
};

// Builds the widgets top to bottom: the mode tabs, the before and after areas with the move
// buttons between them, the property list with the pie, and finally the OK and Cancel buttons.
// Then it connects each signal to the form. The form works on the catalog and name-list services
// it is given here.
TfrmDivision::TfrmDivision(QWidget* parent)
    : QDialog(parent), form_(std::make_unique<DivisionForm>(TheCatalog(), TheNameLists())) {
  setObjectName(QStringLiteral("frmDivision"));
  setModal(true);
  resize(1240, 700);
  auto* lay = new QVBoxLayout(this);

  tabMode_ = MakeTabs("tabMode", this);
  tabMode_->addTab(T("メディア分類変更"));
  tabMode_->addTab(T("メディア保管場所変更"));
  lay->addWidget(tabMode_);

  auto* areas = new QHBoxLayout;
  lay->addLayout(areas, 3);

  // Before.
  auto* beforeBox = new QVBoxLayout;
  lblBefore_ = new QLabel(this);
  lblBefore_->setObjectName(QStringLiteral("lblBefore"));
  lblBefore_->setAutoFillBackground(true);
  lblBefore_->setMargin(3);
  tabBefore_ = MakeTabs("tabBefore", this);
  // Both models share the form's column count, and ShowMode replaces their captions for each mode.
  before_ = new DivRowsModel(this, DivisionForm::kColumns);
  lvBefore_ = MakeList("lvBefore", before_, this);
  auto* ticks = new QHBoxLayout;
  auto* cmdAllOn = new QPushButton(T("全てON"), this);
  cmdAllOn->setObjectName(QStringLiteral("cmdAllOn"));
  auto* cmdAllOff = new QPushButton(T("全てOFF"), this);
  cmdAllOff->setObjectName(QStringLiteral("cmdAllOff"));
  ticks->addWidget(cmdAllOn);
  ticks->addWidget(cmdAllOff);
  ticks->addStretch();
  beforeBox->addWidget(lblBefore_);
  beforeBox->addWidget(tabBefore_);
  beforeBox->addWidget(lvBefore_, 1);
  beforeBox->addLayout(ticks);
  areas->addLayout(beforeBox, 1);

  // Move buttons.
  auto* moves = new QVBoxLayout;
  cmdMove_ = new QPushButton(QStringLiteral(">"), this);
  cmdMove_->setObjectName(QStringLiteral("cmdMove"));
  cmdMoveAll_ = new QPushButton(QStringLiteral(">>"), this);
  cmdMoveAll_->setObjectName(QStringLiteral("cmdMoveAll"));
  for (QPushButton* b : {cmdMove_, cmdMoveAll_}) {
    b->setFixedWidth(36);
    b->setAutoDefault(false);
  }
  moves->addStretch();
  moves->addWidget(cmdMove_);
  moves->addWidget(cmdMoveAll_);
  moves->addStretch();
  areas->addLayout(moves);

  // After.
  auto* afterBox = new QVBoxLayout;
  lblAfter_ = new QLabel(this);
  lblAfter_->setObjectName(QStringLiteral("lblAfter"));
  lblAfter_->setAutoFillBackground(true);
  lblAfter_->setMargin(3);
  tabAfter_ = MakeTabs("tabAfter", this);
  after_ = new DivRowsModel(this, DivisionForm::kColumns);
  lvAfter_ = MakeList("lvAfter", after_, this);
  auto* add = new QHBoxLayout;
  txtNewName_ = new QLineEdit(this);
  txtNewName_->setObjectName(QStringLiteral("txtNewName"));
  cmdAdd_ = new QPushButton(this);
  cmdAdd_->setObjectName(QStringLiteral("cmdAdd"));
  cmdAdd_->setAutoDefault(false);
  add->addWidget(txtNewName_, 1);
  add->addWidget(cmdAdd_);
  pnlDetail_ = new QWidget(this);
  pnlDetail_->setObjectName(QStringLiteral("pnlDetail"));
  auto* detail = new QHBoxLayout(pnlDetail_);
  detail->setContentsMargins(0, 0, 0, 0);
  auto* lblDetail = new QLabel(T("保管場所の詳細："), pnlDetail_);
  lblDetail->setObjectName(QStringLiteral("lblDetail"));
  txtDetail_ = new QLineEdit(pnlDetail_);
  txtDetail_->setObjectName(QStringLiteral("txtDetail"));
  // The edit box limits characters, while StoreDetail also cuts the text to this many bytes.
  txtDetail_->setMaxLength(static_cast<int>(DivisionForm::kMaxDetail));
  cmdDetail_ = new QPushButton(T("更新"), pnlDetail_);
  cmdDetail_->setObjectName(QStringLiteral("cmdDetail"));
  cmdDetail_->setAutoDefault(false);
  detail->addWidget(lblDetail);
  detail->addWidget(txtDetail_, 1);
  detail->addWidget(cmdDetail_);
  afterBox->addWidget(lblAfter_);
  afterBox->addWidget(tabAfter_);
  afterBox->addWidget(lvAfter_, 1);
  afterBox->addLayout(add);
  afterBox->addWidget(pnlDetail_);
  areas->addLayout(afterBox, 1);

  // Detail pane.
  auto* pane = new QHBoxLayout;
  auto* lvProps = new QTreeView(this);
  lvProps->setObjectName(QStringLiteral("lvProperty"));
  lvProps->setRootIsDecorated(false);
  lvProps->setUniformRowHeights(true);
  props_ = new PropertyRowsModel(this);
  // The property model keeps a pointer to prop_rows_, so ShowDetail refills that member and hands
  // it over again.
  props_->SetRows(&prop_rows_);
  lvProps->setModel(props_);
  lvProps->setColumnWidth(0, 170);
  pie_ = new DivisionPie(this);
  pane->addWidget(lvProps, 3);
  pane->addWidget(pie_, 2);
  lay->addLayout(pane, 2);

  auto* bottom = new QHBoxLayout;
  auto* cmdOk = new QPushButton(T("更新"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOK"));
  auto* cmdCancel = new QPushButton(T("キャンセル"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdOk->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  bottom->addStretch();
  bottom->addWidget(cmdOk);
  bottom->addWidget(cmdCancel);
  lay->addLayout(bottom);

  connect(tabMode_, &QTabBar::currentChanged, this, [this](int i) {
    if (quiet_) return;
    form_->SetMode(i == 1 ? DivisionMode::Location : DivisionMode::Classification);
    ShowMode();
  });
  // The form clears its left sort whenever the tab changes, so the header indicator is hidden to
  // match before the lists are redrawn.
  connect(tabBefore_, &QTabBar::currentChanged, this, [this](int i) {
    form_->SelectLeftTab(i);
    lvBefore_->header()->setSortIndicatorShown(false);
    ShowLists();
  });
  // Changing the right tab also clears the chosen detail row, so ShowLists then empties the detail
  // box.
  connect(tabAfter_, &QTabBar::currentChanged, this, [this](int i) {
    form_->SelectRightTab(i);
    lvAfter_->header()->setSortIndicatorShown(false);
    ShowLists();
  });
  // Only the before list takes ticks. The header counts and the move buttons depend on them, so
  // ShowState runs after each tick.
  before_->ticker = [this](int row, bool on) {
    form_->SetTicked(row, on);
    ShowState();
  };
  for (DivRowsModel* m : {before_, after_}) {
    m->cell = [this](const DivRow& r, int c) { return form_->Cell(r, c); };
    // The icon source is fetched once and copied into each model's lambda.
    m->icon = [icons = DefaultFileIcons()](int kind) { return icons(kind); };
  }
  connect(cmdAllOn, &QPushButton::clicked, this, [this] {
    form_->TickAll(true);
    before_->Refresh();
    ShowState();
  });
  connect(cmdAllOff, &QPushButton::clicked, this, [this] {
    form_->TickAll(false);
    before_->Refresh();
    ShowState();
  });
  connect(cmdMove_, &QPushButton::clicked, this, [this] { cmdMoveClick(false); });
  connect(cmdMoveAll_, &QPushButton::clicked, this, [this] { cmdMoveClick(true); });
  connect(cmdAdd_, &QPushButton::clicked, this, [this] { cmdAddClick(); });
  connect(cmdDetail_, &QPushButton::clicked, this, [this] { cmdDetailClick(); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
  connect(lvBefore_->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortClicked(true, c); });
  connect(lvAfter_->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortClicked(false, c); });
  connect(lvBefore_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            // Choosing a before row only fills the detail pane; the index is checked against the
            // form's rows before use.
            const auto& rows = form_->LeftRows();
            if (i.isValid() && i.row() < static_cast<int>(rows.size())) ShowDetail(&rows[i.row()], true);
          });
  connect(lvAfter_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            // Choosing an after row also selects it for editing the storage detail, loads its
            // current text into the box and enables the update button through ShowState.
            const auto& rows = form_->RightRows();
            if (!i.isValid() || i.row() >= static_cast<int>(rows.size())) return;
            ShowDetail(&rows[i.row()], false);
            form_->SelectRightRow(i.row());
            txtDetail_->setText(QFromCp932(form_->DetailText()));
            ShowState();
          });
}

TfrmDivision::~TfrmDivision() = default;

// Looks up an existing window among the owner's direct children by object name, and creates one on
// first use. The owner then holds that window as a Qt child, so later calls reuse the same window.
TfrmDivision& TfrmDivision::Of(QWidget* owner) {
  if (auto* d = owner->findChild<TfrmDivision*>(QStringLiteral("frmDivision"), Qt::FindDirectChildrenOnly)) return *d;
  return *new TfrmDivision(owner);
}

void TfrmDivision::Prepare(DivisionMode mode) {
  form_->Open(mode);
  ShowMode();
}

// exec blocks until the window closes. Moved reports whether a move happened during this run,
// because Open clears it.
bool TfrmDivision::Execute(DivisionMode mode) {
  Prepare(mode);
  exec();
  return form_->Moved();
}

void TfrmDivision::ShowMode() {
  {
    // Blocking keeps the change of index from reaching the mode tab's handler, which would rebuild
    // the form a second time.
    const QSignalBlocker quiet(tabMode_);
    tabMode_->setCurrentIndex(form_->LocationMode() ? 1 : 0);
  }
  setWindowTitle(QFromCp932(form_->Title()));
  cmdAdd_->setText(QFromCp932(form_->AddCaption()));
  std::vector<std::string> caps;
  // Caption 1 depends on the mode: it names the attribute that the tabs do not show.
  for (int c = 0; c < DivisionForm::kColumns; ++c) caps.push_back(DivisionForm::ColumnCaption(form_->Mode(), c));
  const QColor text = Rgb(form_->TextColour());
  for (DivRowsModel* m : {before_, after_}) {
    m->SetCaptions(caps);
    m->colour = text;
  }
  // The labels fill their background (see setAutoFillBackground), so the Window colour becomes the
  // header band's colour.
  for (QLabel* l : {lblBefore_, lblAfter_}) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Rgb(form_->HeaderColour()));
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
  }
  lvBefore_->header()->setSortIndicatorShown(false);
  lvAfter_->header()->setSortIndicatorShown(false);
  // The storage-detail row appears only in location mode, and the detail pane is emptied because
  // the earlier row choices no longer apply.
  pnlDetail_->setVisible(form_->LocationMode());
  txtDetail_->clear();
  prop_rows_.clear();
  props_->SetRows(&prop_rows_);
  pie_->Set({}, {}, true);
  ShowTabs();
  ShowLists();
}

void TfrmDivision::ShowTabs() {
  SetTabs(tabBefore_, form_->LeftTabs(), form_->LeftTab());
  SetTabs(tabAfter_, form_->RightTabs(), form_->RightTab());
}

void TfrmDivision::ShowLists() {
  before_->SetRows(&form_->LeftRows());
  after_->SetRows(&form_->RightRows());
  // A detail edit only counts for a selected after row. Once the form drops that selection, any
  // leftover text is cleared.
  if (!form_->DetailEnabled()) txtDetail_->clear();
  ShowState();
}

// Recomputes the texts and enabled states that depend on ticks, tabs and the detail selection. It
// changes no list contents.
void TfrmDivision::ShowState() {
  lblBefore_->setText(QFromCp932(form_->LeftHeader()));
  lblAfter_->setText(QFromCp932(form_->RightHeader()));
  cmdMove_->setToolTip(QFromCp932(form_->MoveHint(false)));
  cmdMoveAll_->setToolTip(QFromCp932(form_->MoveHint(true)));
  cmdMove_->setEnabled(form_->CanMove(false));
  cmdMoveAll_->setEnabled(form_->CanMove(true));
  cmdDetail_->setEnabled(form_->DetailEnabled());
}

void TfrmDivision::ShowDetail(const DivRow* row, bool left) {
  prop_rows_ = form_->DetailRows(*row);
  props_->SetRows(&prop_rows_);
  pie_->Set(QFromCp932(row->rec.Name), form_->DetailSlices(*row), left);
}

// The form sorts its own rows and updates its DivSort. The header then shows the column and
// direction the form now holds, and the model receives the reordered rows.
void TfrmDivision::SortClicked(bool left, int column) {
  if (left)
    form_->SortLeft(column);
  else
    form_->SortRight(column);
  const DivSort& s = left ? form_->LeftSort() : form_->RightSort();
  QHeaderView* h = (left ? lvBefore_ : lvAfter_)->header();
  h->setSortIndicatorShown(true);
  h->setSortIndicator(column, s.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  (left ? before_ : after_)->SetRows(left ? &form_->LeftRows() : &form_->RightRows());
}

void TfrmDivision::cmdMoveClick(bool all) {
  form_->Move(all);
  ShowTabs();
  ShowLists();
}

// A non-empty result is a message to show. The lists are refreshed anyway, because a duplicate
// name switches to the tab that already has it. The text stays in the box with focus, so it can be
// corrected. On success the box is cleared and the new, empty tab is shown.
void TfrmDivision::cmdAddClick() {
  const std::string message = form_->AddName(Cp932FromQ(txtNewName_->text()));
  if (!message.empty()) {
    Platform().messages->Show(message, std::string(), MsgIcon::Information, MsgButtons::Ok);
    ShowTabs();
    ShowLists();
    txtNewName_->setFocus();
    return;
  }
  txtNewName_->clear();
  ShowTabs();
  ShowLists();
}

// StoreDetail writes the text into the catalog in memory and drops the row selection. ShowLists
// then refills the after list and disables the update button.
void TfrmDivision::cmdDetailClick() {
  form_->StoreDetail(Cp932FromQ(txtDetail_->text()));
  txtDetail_->clear();
  ShowLists();
}

// If saving fails, the window stays open.
void TfrmDivision::cmdOkClick() {
  if (form_->Save()) accept();
}

void TfrmDivision::cmdCancelClick() {
  // Calls the base reject directly, so the override below does not ask a second time.
  if (form_->Cancel()) QDialog::reject();
}

// Handles Escape and the title-bar close. The form decides whether unsaved changes may be dropped.
void TfrmDivision::reject() {
  if (form_->CloseWindow()) QDialog::reject();
}

}  // namespace fv
