/*
 * A modal dialog that edits the comment of the selected rows through the catalog's comment editor,
 * with a sortable list of existing comments below the edit box. The constructor only builds the
 * widgets and wires them. Prepare, run by Execute, opens the editor on the rows that selected_
 * yields at that moment and loads the initial text and the list. If Open fails, the dialog is
 * never shown and Execute returns Rejected. Registering converts the text back to CP932 with CR LF
 * line ends, and the dialog closes only when the editor accepts it. Sorting is done by CommentList
 * itself, and the model is then reset wholesale.
 */
#include "ui/comment_form.h"

#include <QAbstractTableModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt_convert.h"
#include "ui/report_view.h"

namespace fv {

namespace {

// A comment's lines end in CR LF; the edit box's in LF.
QString EditText(const std::string& cp932) {
  // The text is decoded from CP932 first, then the line ends are converted.
  QString s = QFromCp932(cp932);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}
// The inverse of EditText: each LF becomes CR LF before encoding, so "a\nb" is stored as "a\r\nb".
std::string CommentFromEdit(const QString& s) {
  QString t = s;
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return Cp932FromQ(t);
}

}  // namespace

// The comment list as a view reads it, straight from the core's rows.
class CommentListModel : public QAbstractTableModel {
 public:
  // Keeps a reference to the editor's list and reads its rows live, so it holds no copy that could
  // go stale.
  CommentListModel(CommentList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat table: any valid parent has no children, so the tree view shows no expandable rows.
    return parent.isValid() ? 0 : static_cast<int>(list_.Rows().size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : CommentList::kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Each cell is the CP932 text at the row's column index, decoded on every request.
    return QFromCp932(list_.Rows()[static_cast<std::size_t>(index.row())].texts[index.column()]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QFromCp932(CommentList::Caption(section));
  }
  // The rows were rebuilt or sorted in place.
  void Reset() {
    // The list reorders its own storage without telling the model which row went where. An empty
    // reset pair makes the views re-read everything and drops their selection.
    beginResetModel();
    endResetModel();
  }

 private:
  CommentList& list_;
};

TfrmComment::TfrmComment(Catalog& cat, SelectedRows selected, QWidget* parent)
    : QDialog(parent), editor_(cat), selected_(std::move(selected)) {
  setObjectName(QStringLiteral("TfrmComment"));
  setWindowTitle(QFromCp932(CommentUiText(CommentUi::DialogTitle)));
  setModal(true);
  resize(560, 420);

  auto* textGroup = new QGroupBox(QFromCp932(CommentUiText(CommentUi::TextGroup)), this);
  txtCommentText = new QPlainTextEdit(textGroup);
  txtCommentText->setObjectName(QStringLiteral("txtCommentText"));
  // Tab moves on to the buttons; a tab would split the comment's columns
  // in the tab-separated listings anyway.
  txtCommentText->setTabChangesFocus(true);
  cmdRegister = new QPushButton(QFromCp932(CommentUiText(CommentUi::Register)), textGroup);
  cmdRegister->setObjectName(QStringLiteral("cmdRegister"));
  // Without autoDefault, neither button becomes the dialog's default when it gets focus, so Enter
  // does not register the comment by accident.
  cmdRegister->setAutoDefault(false);
  cmdClear = new QPushButton(QFromCp932(CommentUiText(CommentUi::Clear)), textGroup);
  cmdClear->setObjectName(QStringLiteral("cmdClear"));
  cmdClear->setAutoDefault(false);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdRegister);
  buttons->addWidget(cmdClear);
  buttons->addStretch(1);
  auto* textLayout = new QHBoxLayout(textGroup);
  textLayout->addWidget(txtCommentText, 1);
  textLayout->addLayout(buttons);

  auto* listGroup = new QGroupBox(QFromCp932(CommentUiText(CommentUi::ListGroup)), this);
  lvComments = new QTreeView(listGroup);
  lvComments->setObjectName(QStringLiteral("lvComments"));
  ShowAsReport(lvComments);
  // The model and the dialog both go through editor_.List(), so a sort done through the editor
  // shows up after Reset.
  model_ = new CommentListModel(editor_.List(), this);
  lvComments->setModel(model_);
  QHeaderView* header = lvComments->header();
  // The header is clickable, but the view's own sorting is never turned on. Clicks go to
  // HeaderClick, and the list does the ordering.
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  auto* listLayout = new QVBoxLayout(listGroup);
  listLayout->addWidget(lvComments);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(textGroup, 2);
  layout->addWidget(listGroup, 3);

  connect(cmdRegister, &QPushButton::clicked, this, &TfrmComment::cmdRegisterClick);
  // Clear only empties the edit box; nothing is stored until Register succeeds.
  connect(cmdClear, &QPushButton::clicked, txtCommentText, &QPlainTextEdit::clear);
  connect(header, &QHeaderView::sectionClicked, this, &TfrmComment::HeaderClick);
  // Called again in Prepare, because opening the editor can load a different order.
  ShowSortColumn();
}

TfrmComment::~TfrmComment() = default;

bool TfrmComment::Prepare() {
  // If the editor cannot open the selected rows, the caller gets false and the dialog stays
  // hidden.
  if (!editor_.Open(selected_())) return false;
  txtCommentText->setPlainText(EditText(editor_.InitialText()));
  model_->Reset();
  // Sized after the reset so that the width fits the rows just loaded.
  lvComments->resizeColumnToContents(1);  // the date and time in full
  ShowSortColumn();
  txtCommentText->setFocus();
  return true;
}

// The event loop runs only when Prepare succeeds.
int TfrmComment::Execute() { return Prepare() ? exec() : QDialog::Rejected; }

void TfrmComment::cmdRegisterClick() {
  // If the editor refuses the text, the dialog stays open with the text intact. On success,
  // rowsChanged is emitted after accept has hidden the dialog.
  if (!editor_.Register(CommentFromEdit(txtCommentText->toPlainText()))) return;
  accept();
  emit rowsChanged();
}

void TfrmComment::HeaderClick(int column) {
  // Clears the selection, lets the list apply the clicked column to its ordering, and reloads the
  // view. The indicator is then read back from the list rather than trusted from the header's own
  // state.
  lvComments->clearSelection();
  editor_.List().Click(column);
  model_->Reset();
  ShowSortColumn();
}

void TfrmComment::ShowSortColumn() {
  const CommentList& list = editor_.List();
  // Mirrors the list's sort column and direction in the header, since the view never sorts by
  // itself.
  lvComments->header()->setSortIndicator(list.SortColumn(),
                                         list.Descending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

}  // namespace fv
