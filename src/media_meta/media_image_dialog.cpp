/*
 * Builds the picture-list dialog over a MediaImageForm: a tab bar of classifications, a row list
 * fed by MediaImageRowsModel, a PictureView and three command buttons. The model only reads the
 * form's rows and cells, so every change to the form must be followed by Reset or RowChanged
 * before the view sees it. Prepare must run before the dialog is used, since it opens the form,
 * builds the tabs and reloads the rows. Row selection and clicks show a row's picture, double
 * clicks and the register button link a new one, and a one-second timer, running only while the
 * dialog is shown, drives the viewer's Tick.
 */
#include "media_meta/media_image_dialog.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt_convert.h"
#include "platform/text.h"
#include "ui/picture_page.h"

namespace fv {

// Flat table that reads straight from the form held by reference and caches nothing, so the form
// must outlive it and the row count may change only through Reset.
class MediaImageRowsModel : public QAbstractTableModel {
 public:
  MediaImageRowsModel(MediaImageForm& form, QObject* parent) : QAbstractTableModel(parent), form_(form) {}
  // Only the invisible root has children; a valid parent gives 0 rows, which keeps the tree view
  // flat.
  int rowCount(const QModelIndex& p) const override {
    return p.isValid() ? 0 : static_cast<int>(form_.Rows().size());
  }
  int columnCount(const QModelIndex& p) const override {
    return p.isValid() ? 0 : static_cast<int>(MediaImageForm::Headers().size());
  }
  QVariant data(const QModelIndex& i, int role) const override {
    // Cells are cp932 and are converted for display; every other role gets an empty variant.
    if (role != Qt::DisplayRole || !i.isValid()) return {};
    return QFromCp932(form_.Cell(i.row(), i.column()));
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const auto h = MediaImageForm::Headers();
    // Sections outside the header list give an empty variant instead of indexing past the vector.
    return section >= 0 && section < static_cast<int>(h.size()) ? QFromCp932(h[static_cast<std::size_t>(section)])
                                                                   : QVariant();
  }
  // An empty begin/end pair tells the view the whole row set may differ, as after the form's Fill
  // or Sort replaced its rows.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Repaints every column of one row after its picture column changed; the row count must stay the
  // same.
  void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount({}) - 1)); }

 private:
  MediaImageForm& form_;
};

TfrmMediaImage::TfrmMediaImage(Catalog& cat, QWidget* parent) : QDialog(parent), form_(cat) {
  setObjectName(QStringLiteral("frmMediaImage"));
  setWindowTitle(QFromCp932(PictureListTitle()));
  resize(1000, 520);

  tabMediaImage = new QTabBar(this);
  tabMediaImage->setObjectName(QStringLiteral("tabMediaImage"));
  tabMediaImage->setExpanding(false);
  tabMediaImage->setDrawBase(false);

  auto* split = new QSplitter(Qt::Horizontal, this);
  lvMediaImage = new QTreeView(split);
  lvMediaImage->setObjectName(QStringLiteral("lvMediaImage"));
  lvMediaImage->setRootIsDecorated(false);
  lvMediaImage->setUniformRowHeights(true);
  lvMediaImage->setAllColumnsShowFocus(true);
  lvMediaImage->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvMediaImage->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvMediaImage->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The model refers to form_, a member already constructed before this body runs.
  model_ = new MediaImageRowsModel(form_, this);
  lvMediaImage->setModel(model_);
  // Widths come in header order; a column beyond the list keeps the default width.
  const auto widths = MediaImageForm::HeaderWidths();
  for (std::size_t c = 0; c < widths.size(); ++c) lvMediaImage->setColumnWidth(static_cast<int>(c), widths[c]);
  lvMediaImage->header()->setSectionsClickable(true);
  // No sort arrow until the first header click, matching the form's initial sort column of -1.
  lvMediaImage->header()->setSortIndicatorShown(false);
  imgMediaImage = new PictureView(split);
  imgMediaImage->setObjectName(QStringLiteral("imgMediaImage"));
  imgMediaImage->setMinimumWidth(240);
  // A 3:2 ratio gives the list three fifths of any extra width, e.g. 500 extra pixels split as 300
  // and 200.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  cmdDelete = new QPushButton(QFromCp932(text::Utf8ToCp932("削除")), this);
  cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
  cmdRegister = new QPushButton(QFromCp932(text::Utf8ToCp932("登録/変更")), this);
  cmdRegister->setObjectName(QStringLiteral("cmdRegister"));
  cmdRegister->setDefault(true);
  cmdClose = new QPushButton(QFromCp932(text::Utf8ToCp932("閉じる")), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdDelete);
  buttons->addWidget(cmdRegister);
  buttons->addWidget(cmdClose);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabMediaImage);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  // Started in showEvent and stopped in hideEvent, so a hidden dialog does not tick the viewer.
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, imgMediaImage, &PictureView::Tick);

  connect(tabMediaImage, &QTabBar::currentChanged, this, &TfrmMediaImage::TabChange);
  connect(lvMediaImage->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) { ShowRow(i.row()); });
  // Also covers a click on the row that is already current, which emits no currentRowChanged.
  connect(lvMediaImage, &QTreeView::clicked, this, [this](const QModelIndex& i) { ShowRow(i.row()); });
  connect(lvMediaImage, &QTreeView::doubleClicked, this, [this] { cmdRegisterClick(); });
  connect(imgMediaImage, &PictureView::doubleClicked, this, [this] { cmdRegisterClick(); });
  // The form sorts its own rows, so the view is reset and row 0 reselected; the indicator follows
  // the form's direction, which flips on a repeated click of the same column.
  connect(lvMediaImage->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    form_.SortBy(column);
    lvMediaImage->header()->setSortIndicatorShown(true);
    lvMediaImage->header()->setSortIndicator(column, form_.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    Reload(0);
  });
  connect(cmdDelete, &QPushButton::clicked, this, &TfrmMediaImage::cmdDeleteClick);
  connect(cmdRegister, &QPushButton::clicked, this, &TfrmMediaImage::cmdRegisterClick);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmMediaImage::~TfrmMediaImage() = default;

void TfrmMediaImage::Prepare() {
  imgMediaImage->Clear();
  form_.Open();
  // filling_ makes TabChange ignore the currentChanged signals emitted while the tabs are removed,
  // re-added and the index restored; Open has already filled the rows of the kept tab.
  filling_ = true;
  while (tabMediaImage->count() > 0) tabMediaImage->removeTab(0);
  for (const std::string& t : form_.Tabs()) tabMediaImage->addTab(QFromCp932(t));
  tabMediaImage->setCurrentIndex(form_.Tab());
  filling_ = false;
  Reload(0);
}

void TfrmMediaImage::TabChange(int index) {
  // The bar reports -1 once it is emptied.
  if (filling_ || index < 0) return;
  form_.SelectTab(index);
  Reload(0);
}

void TfrmMediaImage::Reload(int select_row) {
  model_->Reset();
  // On an empty list nothing is selected and the viewer keeps what it showed.
  if (select_row < static_cast<int>(form_.Rows().size())) {
    lvMediaImage->setCurrentIndex(model_->index(select_row, 0));
    ShowRow(select_row);
  }
}

void TfrmMediaImage::ShowRow(int row) {
  // Ignores the -1 of an invalid index and rows that a reload removed.
  if (row < 0 || row >= static_cast<int>(form_.Rows().size())) return;
  imgMediaImage->ShowPicture(form_.RowPicture(row));
}

// Lowest selected row, e.g. rows 5 and 2 selected give 2; with no selection the current row; -1
// when there is neither.
int TfrmMediaImage::FirstSelectedRow() const {
  int first = -1;
  for (const QModelIndex& i : lvMediaImage->selectionModel()->selectedRows())
    if (first < 0 || i.row() < first) first = i.row();
  if (first < 0 && lvMediaImage->currentIndex().isValid()) first = lvMediaImage->currentIndex().row();
  return first;
}

void TfrmMediaImage::cmdRegisterClick() {
  const int row = FirstSelectedRow();
  if (row < 0) return;
  // Nothing comes back on cancel or a failed write; a linked file that does not exist shows the
  // default picture through ChooseMediumPicture.
  if (std::optional<std::string> path = form_.Register(row)) {
    model_->RowChanged(row);
    imgMediaImage->ShowPicture(ChooseMediumPicture(*path));
  }
}

void TfrmMediaImage::cmdDeleteClick() {
  const int row = FirstSelectedRow();
  if (row < 0) return;
  // After unlinking, ShowRow picks the picture for the row's unregistered text: the wallpaper or
  // the default picture.
  if (form_.Remove(row)) {
    model_->RowChanged(row);
    ShowRow(row);
  }
}

void TfrmMediaImage::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Timer1->start();
}

void TfrmMediaImage::hideEvent(QHideEvent* e) {
  Timer1->stop();
  QDialog::hideEvent(e);
}

}  // namespace fv
