/*
 * Collects file-search conditions in a modal dialog and keeps them in a SearchForm (form_), which
 * holds the values and the rules, while the widgets only show them. Data moves one way at a time:
 * Pull copies the widgets into form_, a form_ operation changes it, and PushAll, PushSizes or
 * PushDates copy the result back. While a push runs, pushing_ is set so that the signal handlers
 * fired by those changes return early. SearchMediaModel shows form_.media with a check box per
 * row. cmdSearchClick gets the finished SearchConditions from form_.Press and only then accepts
 * the dialog.
 */
#include "browse/file_search_dialog.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTimeEdit>
#include <QTreeView>

#include "catalog/catalog.h"
#include "media_meta/name_lists.h"
#include "platform/qt_convert.h"
#include "settings/settings.h"
#include "ui/file_list_model.h"
#include "ui/report_view.h"

namespace fv {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Fields are copied one to one with no range check, so a DateTime whose day does not exist gives
// an invalid QDate.
QDate ToQDate(const DateTime& t) { return QDate(t.year, t.month, t.day); }
QTime ToQTime(const DateTime& t) { return QTime(t.hour, t.minute, t.second); }
// Only the six date and time fields are set; any other DateTime fields keep their defaults.
DateTime FromQ(const QDate& d, const QTime& t) {
  DateTime out;
  out.year = d.year();
  out.month = d.month();
  out.day = d.day();
  out.hour = t.hour();
  out.minute = t.minute();
  out.second = t.second();
  return out;
}

// A size box: whole numbers 0..2147483647, stepping by 1024; left empty
// it holds 0.
class SizeBox : public QSpinBox {
 public:
  explicit SizeBox(QWidget* parent) : QSpinBox(parent) {
    setRange(0, kSizeBoxMax);
    setSingleStep(1024);
    setMinimumWidth(110);
    setAlignment(Qt::AlignRight);
  }
  // Called when editing ends with text the box does not accept; an emptied box becomes 0 here
  // instead of going through the base handling.
  void fixup(QString& input) const override {
    if (input.trimmed().isEmpty()) input = QStringLiteral("0");
    else QSpinBox::fixup(input);
  }
};

// Sets the object name and returns the same pointer, so each widget is created, named and stored
// in one expression.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// The media of the selected tab with their check boxes.
class SearchMediaModel : public QAbstractTableModel {
 public:
  // The model keeps no copy of the rows: it reads form_.media on every call, so Refresh must
  // follow any change the form makes to its media list.
  SearchMediaModel(SearchForm& form, std::function<void()> checked, QObject* parent)
      : QAbstractTableModel(parent), form_(form), checked_(std::move(checked)) {}
  // A full reset, because sorting, a tab change or all on/off can reorder or replace every row.
  void Refresh() {
    beginResetModel();
    endResetModel();
  }
  // A flat table: only the invisible root has rows, and no row has children.
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(form_.media.size()); }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 8; }
  // Column c shows r.texts[c], so each row needs at least 8 texts; only column 0 carries the check
  // state, and the two count columns 6 and 7 are right-aligned.
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.row() >= rowCount()) return {};
    const SearchForm::MediumRow& r = form_.media[static_cast<std::size_t>(i.row())];
    if (role == Qt::DisplayRole) return QFromCp932(r.texts[i.column()]);
    if (role == Qt::CheckStateRole && i.column() == 0) return r.checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && i.column() >= 6) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  // Only the check box in column 0 can be edited. The new state goes straight into the form's row,
  // dataChanged repaints that cell, and checked_ lets the owner react (the dialog updates its
  // counter).
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (!i.isValid() || role != Qt::CheckStateRole || i.column() != 0) return false;
    form_.media[static_cast<std::size_t>(i.row())].checked = v.toInt() == Qt::Checked;
    emit dataChanged(i, i, {Qt::CheckStateRole});
    checked_();
    return true;
  }
  // The base flags (enabled, selectable) are kept; column 0 adds a user check box.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  // There are always 8 captions. The header icon comes from form_.MediaHeaderImage: a negative
  // index means no icon, otherwise it indexes icons_.
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    static const char* const kCaptions[] = {"名前", "分類", "保管場所", "保管詳細",
                                            "登録日時", "メディア種別", "総ファイル数", "総フォルダ数"};
    if (o != Qt::Horizontal || s < 0 || s >= 8) return {};
    if (role == Qt::DisplayRole) return U(kCaptions[s]);
    if (role == Qt::DecorationRole) {
      const int image = form_.MediaHeaderImage(s);
      if (image < 0) return {};
      return icons_(image);
    }
    return {};
  }

 private:
  SearchForm& form_;
  std::function<void()> checked_;
  FileIconProvider icons_ = DefaultFileIcons();
};

// Every widget and layout is built first; the signals are connected last, because their handlers
// touch widgets from every group.
TfrmFileSearch::TfrmFileSearch(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFileSearch"));
  setWindowTitle(U("検索条件"));
  setModal(true);

  // The name group.
  auto* gName = Named(new QGroupBox(this), "grpName");
  auto* ln = new QGridLayout(gName);
  chkFile_ = Named(new QCheckBox(U("ファイル（フォルダ）名"), gName), "chkFile");
  lblName_ = new QLabel(U("名前："), gName);
  txtName1_ = Named(new QLineEdit(gName), "txtName1");
  cmbNameAndOr_ = Named(new QComboBox(gName), "cmbNameAndOr");
  // Index 0 is OR and index 1 is AND; Pull and PushAll rely on this order.
  cmbNameAndOr_->addItems({QStringLiteral("OR"), QStringLiteral("AND")});
  txtName2_ = Named(new QLineEdit(gName), "txtName2");
  chkStrKind_ = Named(new QCheckBox(U("大文字と小文字を区別する"), gName), "chkStrKind");
  chkPortion_ = Named(new QCheckBox(U("部分一致"), gName), "chkPortion");
  ln->addWidget(chkFile_, 0, 0, 1, 3);
  ln->addWidget(lblName_, 1, 0);
  ln->addWidget(txtName1_, 1, 1, 1, 2);
  ln->addWidget(cmbNameAndOr_, 2, 0);
  ln->addWidget(txtName2_, 2, 1, 1, 2);
  ln->addWidget(chkStrKind_, 3, 0, 1, 2);
  ln->addWidget(chkPortion_, 3, 2);

  // The size group.
  auto* gSize = Named(new QGroupBox(this), "grpSize");
  auto* ls = new QGridLayout(gSize);
  chkSize_ = Named(new QCheckBox(U("ファイルサイズ"), gSize), "chkSize");
  cmdSizeAll_ = Named(new QPushButton(U("すべて対象"), gSize), "cmdSizeAll");
  cmdSizeMin_ = Named(new QPushButton(U("最小："), gSize), "cmdSizeMin");
  cmdSizeMax_ = Named(new QPushButton(U("最大："), gSize), "cmdSizeMax");
  txtSizeMin_ = Named(new SizeBox(gSize), "txtSizeMin");
  txtSizeMax_ = Named(new SizeBox(gSize), "txtSizeMax");
  lblSizeMin_ = new QLabel(QStringLiteral("Byte"), gSize);
  lblSizeMax_ = Named(new QLabel(QStringLiteral("Byte"), gSize), "lblSizeMax");
  // Reserves the width of the longer text, so the grid does not shift when PushSizes replaces the
  // label with form_.SizeMaxLabel().
  lblSizeMax_->setMinimumWidth(lblSizeMax_->fontMetrics().horizontalAdvance(U("Byte以上")) + 4);
  ls->addWidget(chkSize_, 0, 0, 1, 2);
  ls->addWidget(cmdSizeAll_, 0, 2);
  ls->addWidget(cmdSizeMin_, 1, 0);
  ls->addWidget(txtSizeMin_, 1, 1);
  ls->addWidget(lblSizeMin_, 1, 2);
  ls->addWidget(cmdSizeMax_, 2, 0);
  ls->addWidget(txtSizeMax_, 2, 1);
  ls->addWidget(lblSizeMax_, 2, 2);
  // Row by row: each button before its own box.
  setTabOrder(cmdSizeMin_, txtSizeMin_);

  // The date group.
  auto* gDate = Named(new QGroupBox(this), "grpDateTime");
  auto* ld = new QGridLayout(gDate);
  chkDateTime_ = Named(new QCheckBox(U("更新日時"), gDate), "chkDateTime");
  cmdDateAll_ = Named(new QPushButton(U("すべて対象"), gDate), "cmdDateAll");
  dtpStartDate_ = Named(new QDateEdit(gDate), "dtpStartDate");
  dtpStartTime_ = Named(new QTimeEdit(gDate), "dtpStartTime");
  dtpEndDate_ = Named(new QDateEdit(gDate), "dtpEndDate");
  dtpEndTime_ = Named(new QTimeEdit(gDate), "dtpEndTime");
  for (QDateEdit* d : {dtpStartDate_, dtpEndDate_}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setDateRange(QDate(1980, 1, 1), QDate(2107, 12, 31));
  }
  for (QTimeEdit* t : {dtpStartTime_, dtpEndTime_}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  for (QWidget* w : std::initializer_list<QWidget*>{dtpStartDate_, dtpStartTime_, dtpEndDate_, dtpEndTime_})
    w->setToolTip(U("矢印ｷｰでも変更出来ます"));
  lblDateTo_ = new QLabel(U("～"), gDate);
  ld->addWidget(chkDateTime_, 0, 0, 1, 2);
  ld->addWidget(cmdDateAll_, 0, 2);
  ld->addWidget(dtpStartDate_, 1, 0);
  ld->addWidget(dtpStartTime_, 1, 1);
  ld->addWidget(lblDateTo_, 1, 2);
  ld->addWidget(dtpEndDate_, 2, 0);
  ld->addWidget(dtpEndTime_, 2, 1);
  auto* past = new QHBoxLayout;
  past->setSpacing(2);
  // Seven buttons for 1 to 7 days; only the first has a long caption, and the other six get a
  // fixed width of two digits plus 12 pixels.
  static const char* const kPast[] = {"過去１日", "2", "3", "4", "5", "6", "７"};
  for (int d = 1; d <= 7; ++d) {
    auto* b = new QPushButton(U(kPast[d - 1]), gDate);
    b->setObjectName(QStringLiteral("cmdPast%1").arg(d));
    if (d > 1) b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12);
    b->setAutoDefault(false);
    past->addWidget(b);
    cmdPast_.push_back(b);
    // Pull comes first, so form_ sees every other field as it is now; PastDays then sets the range
    // for d days before NowLocal(), and PushDates shows it.
    connect(b, &QPushButton::clicked, this, [this, d] {
      Pull();
      form_.PastDays(d, NowLocal());
      PushDates();
    });
  }
  past->addStretch(1);
  ld->addLayout(past, 3, 0, 1, 3);

  // The comment group.
  auto* gComment = Named(new QGroupBox(this), "grpComment");
  auto* lc = new QGridLayout(gComment);
  chkComment_ = Named(new QCheckBox(U("コメント文"), gComment), "chkComment");
  lblCommentBefore_ = new QLabel(U("他の項目と"), gComment);
  cmbCommentAndOr_ = Named(new QComboBox(gComment), "cmbCommentAndOr");
  cmbCommentAndOr_->addItems({QStringLiteral("OR"), QStringLiteral("AND")});
  lblCommentAfter_ = new QLabel(U("条件にて検索"), gComment);
  rdoCommentAll_ = Named(new QRadioButton(U("全ｺﾒﾝﾄ文を検索"), gComment), "rdoCommentAll");
  rdoCommentPart_ = Named(new QRadioButton(U("ｺﾒﾝﾄ文より部分文字列を検索"), gComment), "rdoCommentPart");
  txtComment_ = Named(new QLineEdit(gComment), "txtComment");
  txtComment_->setMaxLength(255);
  chkCommentKind_ = Named(new QCheckBox(U("大文字と小文字を区別する"), gComment), "chkCommentKind");
  auto* andOr = new QHBoxLayout;
  andOr->addWidget(chkComment_);
  andOr->addStretch(1);
  andOr->addWidget(lblCommentBefore_);
  andOr->addWidget(cmbCommentAndOr_);
  andOr->addWidget(lblCommentAfter_);
  lc->addLayout(andOr, 0, 0, 1, 2);
  lc->addWidget(rdoCommentAll_, 1, 0);
  lc->addWidget(rdoCommentPart_, 1, 1);
  lc->addWidget(txtComment_, 2, 0, 1, 2);
  lc->addWidget(chkCommentKind_, 3, 0, 1, 2);

  chkMark_ = Named(new QCheckBox(U("マーク付きだけを検索対象とする"), this), "chkMark");
  chkFolderOnly_ = Named(new QCheckBox(U("フォルダだけを検索対象とする"), this), "chkFolderOnly");
  chkFolder_ = Named(new QCheckBox(U("フォルダも検索対象とする"), this), "chkFolder");
  cmdSearch_ = Named(new QPushButton(U("検索"), this), "cmdSearch");
  cmdSearch_->setDefault(true);
  cmdCancel_ = Named(new QPushButton(U("キャンセル"), this), "cmdCancel");
  cmdCancel_->setAutoDefault(false);
  // With auto-default off, a focused button does not take over Enter, so Enter keeps pressing
  // Search, the default button.
  for (QPushButton* b : {cmdSizeAll_, cmdSizeMin_, cmdSizeMax_, cmdDateAll_}) b->setAutoDefault(false);

  auto* upper = new QGridLayout;
  upper->addWidget(gName, 0, 0);
  upper->addWidget(gSize, 0, 1);
  upper->addWidget(gDate, 1, 0);
  upper->addWidget(gComment, 1, 1);
  auto* checks = new QVBoxLayout;
  checks->addWidget(chkMark_);
  checks->addWidget(chkFolderOnly_);
  checks->addWidget(chkFolder_);
  checks->addStretch(1);
  checks->addWidget(cmdSearch_);
  checks->addWidget(cmdCancel_);
  // The column of options and the Search and Cancel buttons spans both group rows, in the third
  // grid column.
  upper->addLayout(checks, 0, 2, 2, 1);

  // The lower area: tabs, counter, media list, all on / off, status bar.
  tabDivision_ = Named(new QTabBar(this), "tabDivision");
  tabDivision_->setExpanding(false);
  pnlCount_ = Named(new QLabel(this), "pnlCount");
  pnlCount_->setFrameShape(QFrame::Panel);
  pnlCount_->setFrameShadow(QFrame::Sunken);
  pnlCount_->setAlignment(Qt::AlignCenter);
  pnlCount_->setMinimumWidth(80);
  lvMedia_ = Named(new QTreeView(this), "lvMedia");
  ShowAsReport(lvMedia_);
  // A single check box toggle updates only the counter; bulk changes go through RefreshMedia,
  // which also resets the model.
  media_ = new SearchMediaModel(form_, [this] { pnlCount_->setText(QFromCp932(form_.CounterText())); }, this);
  lvMedia_->setModel(media_);
  // Header clicks go to form_.SortMedia. Qt's own sort indicator is hidden; the header icons come
  // from the form instead.
  lvMedia_->header()->setSectionsClickable(true);
  lvMedia_->header()->setSortIndicatorShown(false);
  static const int kWidths[] = {150, 90, 90, 70, 130, 80, 80, 80};
  for (int c = 0; c < 8; ++c) lvMedia_->header()->resizeSection(c, kWidths[c]);
  cmdAllOn_ = Named(new QPushButton(U("全てON"), this), "cmdAllOn");
  cmdAllOff_ = Named(new QPushButton(U("全てOFF"), this), "cmdAllOff");
  for (QPushButton* b : {cmdAllOn_, cmdAllOff_}) b->setAutoDefault(false);
  auto* status = Named(new QStatusBar(this), "stbFileSearch");
  status->setSizeGripEnabled(false);
  stbStatus_ = new QLabel(status);
  status->addWidget(stbStatus_, 1);

  auto* tabRow = new QHBoxLayout;
  tabRow->addWidget(tabDivision_, 1);
  tabRow->addWidget(pnlCount_);
  auto* onOff = new QHBoxLayout;
  onOff->addStretch(1);
  onOff->addWidget(cmdAllOn_);
  onOff->addWidget(cmdAllOff_);
  auto* top = new QVBoxLayout(this);
  top->addLayout(upper);
  top->addLayout(tabRow);
  top->addWidget(lvMedia_, 1);
  top->addLayout(onOff);
  top->addWidget(status);
  resize(900, 640);

  // Disabled boxes in the button face; enabled ones keep the base colour.
  for (QWidget* box : findChildren<QWidget*>()) {
    // findChildren searches recursively, so it also finds the line edits inside spin, date and
    // time boxes; all other widgets keep their palette.
    if (!qobject_cast<QLineEdit*>(box) && !qobject_cast<QAbstractSpinBox*>(box)) continue;
    QPalette p = box->palette();
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Button));
    box->setPalette(p);
  }

  // Persisted options: written as they change.
  auto option = [this](QAbstractButton* b, SettingKey key) {
    // Each listed button saves its setting on every toggle, through OptionToggled; the key travels
    // as an int.
    connect(b, &QAbstractButton::toggled, this, [this, key](bool on) { OptionToggled(static_cast<int>(key), on); });
  };
  option(chkStrKind_, SettingKey::REG_SearchInfoStrKind);
  option(chkPortion_, SettingKey::REG_SearchInfoPortion);
  option(chkFile_, SettingKey::REG_SearchInfoFile);
  option(chkSize_, SettingKey::REG_SearchInfoSize);
  option(chkDateTime_, SettingKey::REG_SearchInfoDateTime);
  option(chkComment_, SettingKey::REG_SearchInfoComment);
  option(chkMark_, SettingKey::REG_SearchInfoMark);
  option(chkFolder_, SettingKey::REG_SearchInfoFolder);
  option(rdoCommentAll_, SettingKey::REG_SearchInfoCommentAll);
  option(chkCommentKind_, SettingKey::REG_SearchInfoCommentKind);
  // Folders-only is not saved here: a toggle only refreshes form_ and the enabled states.
  connect(chkFolderOnly_, &QAbstractButton::toggled, this, [this] {
    if (pushing_) return;
    Pull();
    ApplyEnables();
  });

  connect(cmdSizeAll_, &QPushButton::clicked, this, [this] { Pull(); form_.SizeAll(); PushSizes(); });
  connect(cmdSizeMin_, &QPushButton::clicked, this, [this] { Pull(); form_.SizeMin(); PushSizes(); });
  connect(cmdSizeMax_, &QPushButton::clicked, this, [this] { Pull(); form_.SizeMax(); PushSizes(); });
  // Typing in the maximum box updates form_ directly without a full Pull. PushSizes then skips
  // this box while its text still equals size_max_text, so the text being typed is not rewritten.
  connect(txtSizeMax_, &QSpinBox::textChanged, this, [this] {
    if (pushing_) return;
    form_.size_max_text = Cp932FromQ(txtSizeMax_->cleanText());
    form_.MaxTyped();
    PushSizes();
  });
  connect(cmdDateAll_, &QPushButton::clicked, this, [this] { Pull(); form_.DateAll(NowLocal()); PushDates(); });
  // Both buttons change every row's check state, then reset the model and the counter.
  connect(cmdAllOn_, &QPushButton::clicked, this, [this] { form_.CheckAll(true); RefreshMedia(); });
  connect(cmdAllOff_, &QPushButton::clicked, this, [this] { form_.CheckAll(false); RefreshMedia(); });
  connect(lvMedia_->header(), &QHeaderView::sectionClicked, this, [this](int c) {
    form_.SortMedia(c);
    RefreshMedia();
  });
  connect(tabDivision_, &QTabBar::currentChanged, this, [this](int i) { TabChange(i); });
  connect(cmdSearch_, &QPushButton::clicked, this, [this] { cmdSearchClick(); });
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFileSearch::~TfrmFileSearch() = default;

// Returns early during a push, so PushAll's setChecked calls do not save settings or re-run the
// enables halfway through.
void TfrmFileSearch::OptionToggled(int setting_key, bool on) {
  if (pushing_) return;
  SearchForm::SaveOption(setting_key, on);
  Pull();
  ApplyEnables();
}

// cat_ keeps the catalog's address for later tab changes, so the catalog must outlive the dialog's
// use. form_.Show fills the form for this catalog, filter and time before any widget is set.
void TfrmFileSearch::Prepare(const Catalog& cat, const std::string& filter) {
  cat_ = &cat;
  form_.Show(cat, filter, NowLocal());
  {
    // Removing and adding tabs emits currentChanged; blocked here, they do not call TabChange, and
    // form_.Show has already chosen the media.
    const QSignalBlocker quiet(tabDivision_);
    while (tabDivision_->count() > 0) tabDivision_->removeTab(0);
    tabDivision_->addTab(QFromCp932(AllNamesText()));
    int selected = 0;
    for (const std::string& n : TheNameLists().ClassificationNames()) {
      const int i = tabDivision_->addTab(QFromCp932(n));
      // Tab 0 is the all-names tab. If form_.classification names the tab at index 3, that tab is
      // selected; an empty classification leaves tab 0. If two tabs have the same name, the later
      // one wins.
      if (!form_.classification.empty() && n == form_.classification) selected = i;
    }
    tabDivision_->setCurrentIndex(selected);
  }
  // The row keeps the height of its tabs even before the window first
  // lays itself out.
  tabDivision_->setMinimumHeight(tabDivision_->sizeHint().height());
  PushAll();
  RefreshMedia();
  if (form_.name_on) txtName1_->setFocus();
}

// Returns true only when cmdSearchClick accepted the dialog; conditions_ then holds the conditions
// that were pressed.
bool TfrmFileSearch::Execute(const Catalog& cat, const std::string& filter) {
  Prepare(cat, filter);
  return exec() == QDialog::Accepted;
}

void TfrmFileSearch::TabChange(int index) {
  // index is -1 while the tabs are being cleared, and cat_ is null before Prepare; both cases are
  // ignored.
  if (!cat_ || index < 0) return;
  Pull();
  // An empty string selects the all-names tab; any other tab passes its own text back to the form.
  const std::string tab = index == 0 ? std::string() : Cp932FromQ(tabDivision_->tabText(index));
  form_.SelectTab(*cat_, tab, NowLocal());
  RefreshMedia();
  // SelectTab may change the sizes and dates, so both are pushed back to the widgets.
  PushSizes();
  PushDates();
}

void TfrmFileSearch::RefreshMedia() {
  media_->Refresh();
  pnlCount_->setText(QFromCp932(form_.CounterText()));
}

void TfrmFileSearch::Pull() {
  // A push is in progress and the widgets are partly updated; reading them now would overwrite
  // form_ with a mix of old and new values.
  if (pushing_) return;
  form_.name_on = chkFile_->isChecked();
  form_.first_name = Cp932FromQ(txtName1_->text());
  form_.second_name = Cp932FromQ(txtName2_->text());
  form_.names_and = cmbNameAndOr_->currentIndex() == 1;
  form_.name_case = chkStrKind_->isChecked();
  form_.partial = chkPortion_->isChecked();
  form_.size_on = chkSize_->isChecked();
  // The sizes are taken as text, not as numbers, so the form sees exactly what the box shows.
  form_.size_min_text = Cp932FromQ(txtSizeMin_->cleanText());
  form_.size_max_text = Cp932FromQ(txtSizeMax_->cleanText());
  form_.time_on = chkDateTime_->isChecked();
  form_.start = FromQ(dtpStartDate_->date(), dtpStartTime_->time());
  form_.end = FromQ(dtpEndDate_->date(), dtpEndTime_->time());
  form_.comment_on = chkComment_->isChecked();
  form_.comment_and = cmbCommentAndOr_->currentIndex() == 1;
  form_.comment_all = rdoCommentAll_->isChecked();
  form_.comment_text = Cp932FromQ(txtComment_->text());
  form_.comment_case = chkCommentKind_->isChecked();
  form_.marked_only = chkMark_->isChecked();
  form_.folders_only = chkFolderOnly_->isChecked();
  form_.folders_too = chkFolder_->isChecked();
}

void TfrmFileSearch::PushAll() {
  // Set while the check boxes change, so their toggled handlers return early. It is cleared before
  // PushSizes and PushDates, which set and clear it themselves, and ApplyEnables runs last, once
  // every widget shows the form.
  pushing_ = true;
  chkFile_->setChecked(form_.name_on);
  txtName1_->setText(QFromCp932(form_.first_name));
  txtName2_->setText(QFromCp932(form_.second_name));
  cmbNameAndOr_->setCurrentIndex(form_.names_and ? 1 : 0);
  chkStrKind_->setChecked(form_.name_case);
  chkPortion_->setChecked(form_.partial);
  chkSize_->setChecked(form_.size_on);
  chkDateTime_->setChecked(form_.time_on);
  chkComment_->setChecked(form_.comment_on);
  cmbCommentAndOr_->setCurrentIndex(form_.comment_and ? 1 : 0);
  rdoCommentAll_->setChecked(form_.comment_all);
  // Both radio buttons are set explicitly, so the widgets match form_.comment_all even before the
  // group's exclusivity acts.
  rdoCommentPart_->setChecked(!form_.comment_all);
  txtComment_->setText(QFromCp932(form_.comment_text));
  chkCommentKind_->setChecked(form_.comment_case);
  chkMark_->setChecked(form_.marked_only);
  chkFolderOnly_->setChecked(form_.folders_only);
  chkFolder_->setChecked(form_.folders_too);
  pushing_ = false;
  PushSizes();
  PushDates();
  ApplyEnables();
}

void TfrmFileSearch::PushSizes() {
  pushing_ = true;
  auto set = [](QSpinBox* box, const std::string& t) {
    // Empty text gives 0, and text that is not a number also gives 0 from toLongLong. Larger
    // values are capped: "3000000000" is shown as kSizeBoxMax. setValue runs only when the value
    // differs or the box is empty, so an emptied box shows 0.
    const qint64 v = t.empty() ? 0 : QString::fromStdString(t).toLongLong();
    if (box->value() != v || box->cleanText().isEmpty()) box->setValue(static_cast<int>(std::min<qint64>(v, kSizeBoxMax)));
  };
  set(txtSizeMin_, form_.size_min_text);
  // The maximum box is left alone while it already shows the form's text, which keeps text being
  // typed from being replaced.
  if (form_.size_max_text != Cp932FromQ(txtSizeMax_->cleanText())) set(txtSizeMax_, form_.size_max_text);
  lblSizeMax_->setText(QFromCp932(form_.SizeMaxLabel()));
  pushing_ = false;
}

void TfrmFileSearch::PushDates() {
  // Sets the date and the time part of both ends from form_.start and form_.end; pushing_ keeps
  // Pull from reading the half-updated boxes.
  pushing_ = true;
  dtpStartDate_->setDate(ToQDate(form_.start));
  dtpStartTime_->setTime(ToQTime(form_.start));
  dtpEndDate_->setDate(ToQDate(form_.end));
  dtpEndTime_->setTime(ToQTime(form_.end));
  pushing_ = false;
}

// The form decides which groups are enabled. The group check boxes themselves, and the marked-only
// and folders-only boxes, always stay enabled; among the lower options only chkFolder_ follows the
// form.
void TfrmFileSearch::ApplyEnables() {
  const SearchForm::Enabled e = form_.Enables();
  for (QWidget* w : std::initializer_list<QWidget*>{lblName_, txtName1_, chkStrKind_, chkPortion_})
    w->setEnabled(e.name_group);
  txtName2_->setEnabled(e.second_name);
  cmbNameAndOr_->setEnabled(e.second_name);
  for (QWidget* w : std::initializer_list<QWidget*>{cmdSizeAll_, cmdSizeMin_, cmdSizeMax_, txtSizeMin_, txtSizeMax_,
                                                    lblSizeMin_, lblSizeMax_})
    w->setEnabled(e.size_group);
  for (QWidget* w : std::initializer_list<QWidget*>{cmdDateAll_, dtpStartDate_, dtpStartTime_, dtpEndDate_,
                                                    dtpEndTime_, lblDateTo_})
    w->setEnabled(e.date_group);
  for (QPushButton* b : cmdPast_) b->setEnabled(e.date_group);
  for (QWidget* w : std::initializer_list<QWidget*>{lblCommentBefore_, cmbCommentAndOr_, lblCommentAfter_,
                                                    rdoCommentAll_, rdoCommentPart_})
    w->setEnabled(e.comment_group);
  txtComment_->setEnabled(e.comment_text);
  chkCommentKind_->setEnabled(e.comment_text);
  chkFolder_->setEnabled(e.folders_too);
}

void TfrmFileSearch::cmdSearchClick() {
  Pull();
  // An empty result means the form refused the conditions; the dialog stays open with its current
  // values.
  std::optional<SearchConditions> c = form_.Press();
  if (!c) return;
  conditions_ = *c;
  accept();
}

}  // namespace fv
