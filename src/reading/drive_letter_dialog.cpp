/*
 * A Qt view over a DriveLetterChange. The model reads rows and cells from that state, and the
 * dialog hands each user action (tab switch, header click, row change, letter button, folder pick,
 * update, cancel) to it and then redraws. Refill resets the whole model after changes that replace
 * or reorder rows; RowChanged repaints one row after a letter changes. Signal blockers and
 * filling_ keep updates made by the code from flowing back into the state as user actions.
 */
#include "reading/drive_letter_dialog.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/messages.h"
#include "platform/qt_convert.h"
#include "platform/services.h"
#include "reading/drive_letters.h"

namespace fv {

// Flat table model that holds only a reference to the state; every count and cell is read from it
// when the view asks.
class DriveLetterModel : public QAbstractTableModel {
 public:
  DriveLetterModel(DriveLetterChange& s, QObject* parent) : QAbstractTableModel(parent), s_(s) {}
  // Items have no children, so only the root index reports rows.
  int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : s_.RowCount(); }
  int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : DriveLetterChange::kColumns; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role != Qt::DisplayRole || !i.isValid()) return {};
    return QFromCp932(s_.Cell(i.row(), i.column()));
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QFromCp932(DriveLetterChange::ColumnCaption(section));
  }
  // An empty begin/end reset tells the view to reread everything after the state replaced or
  // re-sorted its rows.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, DriveLetterChange::kColumns - 1)); }

 private:
  DriveLetterChange& s_;
};

TfrmDriveChange::TfrmDriveChange(DriveLetterChange& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("TfrmDriveChange"));
  setWindowTitle(QFromCp932(DriveLetterChange::Title()));
  resize(760, 440);

  TabControl1 = new QTabBar(this);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  TabControl1->setExpanding(false);
  ListView1 = new QTreeView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setRootIsDecorated(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  model_ = new DriveLetterModel(state_, this);
  ListView1->setModel(model_);
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setSortIndicatorShown(true);
  ListView1->header()->setSectionsMovable(false);
  ListView1->setColumnWidth(0, 180);
  ListView1->setColumnWidth(1, 90);
  // Column 5 is sized to fit a date and time text of that shape plus a margin.
  ListView1->setColumnWidth(5, ListView1->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00(0) 00:00")) + 40);

  letters = new QButtonGroup(this);
  letters->setExclusive(true);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  for (char c = 'A'; c <= 'Z'; ++c) {
    auto* b = new QPushButton(QString(QChar(c)), this);
    b->setObjectName(QStringLiteral("cmd") + QChar(c));
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setFixedWidth(30);
    // Button ids are the character codes 'A'..'Z', so idClicked delivers the letter itself.
    letters->addButton(b, c);
    grid->addWidget(b, 0, c - 'A');
  }

  cmdFolder = new QPushButton(QFromCp932(DriveLetterChange::FolderText()), this);
  cmdFolder->setObjectName(QStringLiteral("cmdFolder"));
  cmdFolder->setAutoDefault(false);
  cmdUpdate = new QPushButton(QFromCp932(DriveLetterChange::UpdateText()), this);
  cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
  cmdUpdate->setDefault(true);
  cmdCancel = new QPushButton(QFromCp932(DriveLetterChange::CancelText()), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  auto* ends = new QHBoxLayout;
  ends->addWidget(cmdFolder);
  ends->addStretch();
  ends->addWidget(cmdUpdate);
  ends->addWidget(cmdCancel);

  auto* box = new QVBoxLayout(this);
  box->addWidget(TabControl1);
  box->addWidget(ListView1, 1);
  box->addLayout(grid);
  box->addLayout(ends);

  connect(TabControl1, &QTabBar::currentChanged, this, [this](int i) { TabControl1Change(i); });
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1ColumnClick(c); });
  connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ListView1Change(); });
  connect(letters, &QButtonGroup::idClicked, this, [this](int id) { LetterClick(id); });
  connect(cmdFolder, &QPushButton::clicked, this, [this] { cmdFolderClick(); });
  connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdateClick(); });
  // Cancel goes through the reject override, so the state can refuse to close.
  connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Fills the dialog once at construction; Execute fills it again before each showing.
  Open();
}

int TfrmDriveChange::Execute() {
  Open();
  return exec();
}

void TfrmDriveChange::Open() {
  state_.Open();
  // While the tabs are rebuilt, currentChanged is blocked and filling_ is set, so removing and
  // adding tabs never reaches SelectTab.
  filling_ = true;
  {
    const QSignalBlocker quiet(TabControl1);
    while (TabControl1->count() > 0) TabControl1->removeTab(0);
    for (const std::string& t : state_.Tabs()) TabControl1->addTab(QFromCp932(t));
    TabControl1->setCurrentIndex(state_.CurrentTab());
  }
  filling_ = false;
  // The rows are refilled only after the tab list has settled on the current tab.
  Refill();
}

void TfrmDriveChange::TabControl1Change(int index) {
  if (filling_) return;
  state_.SelectTab(index);
  Refill();
}

void TfrmDriveChange::Refill() {
  model_->Reset();
  // The header's sort indicator follows the state's sort column and direction.
  ListView1->header()->setSortIndicator(state_.SortColumn(),
                                        state_.Descending() ? Qt::DescendingOrder : Qt::AscendingOrder);
  if (state_.selected >= 0) {
    // Blocked so that moving the current row does not call ListView1Change; state_.selected
    // already names that row.
    const QSignalBlocker quiet(ListView1->selectionModel());
    ListView1->setCurrentIndex(model_->index(state_.selected, 0));
  }
  ShowLetter();
}

void TfrmDriveChange::ListView1ColumnClick(int col) {
  state_.SortBy(col);
  Refill();
}

void TfrmDriveChange::ListView1Change() {
  // Sets -1 when the view has no current row.
  state_.selected = ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
  ShowLetter();
}

void TfrmDriveChange::ShowLetter() {
  const char l = state_.SelectedLetter();
  // An exclusive group cannot show no button pressed: lift it for a moment.
  letters->setExclusive(false);
  for (QAbstractButton* b : letters->buttons()) {
    // A letter of 0 matches no button id, so every button ends unchecked.
    b->setChecked(letters->id(b) == l);
    // The letter buttons are disabled while no row is selected.
    b->setEnabled(state_.selected >= 0);
  }
  letters->setExclusive(true);
  cmdFolder->setEnabled(state_.selected >= 0);
}

void TfrmDriveChange::LetterClick(int letter) {
  state_.SetLetter(static_cast<char>(letter));
  // Repaints only the selected row, since only its drive column changed.
  if (state_.selected >= 0) model_->RowChanged(state_.selected);
  ShowLetter();
}

void TfrmDriveChange::cmdFolderClick() {
  FileDialogRequest req;
  req.title = DriveLetterChange::FolderText();
  const auto folder = Platform().dialogs->ChooseFolder(req);
  // A cancelled folder dialog changes nothing.
  if (!folder) return;
  std::string message;
  if (!state_.BindFolder(*folder, message)) {
    // The message box is shown only when BindFolder supplied text.
    if (!message.empty()) Platform().messages->Show(message, "Ferrovan", MsgIcon::Error, MsgButtons::Ok);
    return;
  }
  model_->RowChanged(state_.selected);
  ShowLetter();
}

void TfrmDriveChange::cmdUpdateClick() {
  // The dialog stays open when saving fails.
  if (state_.Update()) accept();
}

void TfrmDriveChange::reject() {
  // Closes only when the state agrees, which Cancel may refuse after asking the user.
  if (state_.Cancel()) QDialog::reject();
}

void TfrmDriveChange::closeEvent(QCloseEvent* e) {
  // Closing the window is a cancel: reject() asks and closes when allowed.
  e->ignore();
  reject();
}

}  // namespace fv
