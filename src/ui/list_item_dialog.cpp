/*
 * Lays out the column order dialog over a ColumnOrderModel, which holds the item list and the
 * selection; the dialog keeps no order of its own. Row changes are passed to the model. The up and
 * down buttons ask the model to move the selected item and rebuild the whole list only when
 * something moved. OK and Cancel only close the dialog; nothing here calls the model's Apply.
 */
#include "ui/list_item_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/qt_convert.h"
#include "platform/qt_widgets.h"
#include "ui/logic/column_layout.h"

namespace fv {

TfrmListItem::TfrmListItem(ColumnOrderModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("TfrmListItem"));
  setWindowTitle(QFromCp932(ColumnOrderModel::Title()));
  lstItems = new QListWidget(this);
  lstItems->setObjectName(QStringLiteral("lstItems"));
  lstItems->setSelectionMode(QAbstractItemView::SingleSelection);
  cmdUp = DialogButton(ColumnOrderModel::UpText(), "cmdUp", this);
  cmdDown = DialogButton(ColumnOrderModel::DownText(), "cmdDown", this);
  cmdOK = DialogButton(ColumnOrderModel::OkText(), "cmdOK", this);
  cmdCancel = DialogButton(ColumnOrderModel::CancelText(), "cmdCancel", this);
  // Being the default button, OK is the one that Enter presses.
  cmdOK->setDefault(true);

  auto* moves = new QVBoxLayout;
  moves->addWidget(cmdUp);
  moves->addWidget(cmdDown);
  moves->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(lstItems, 1);
  middle->addLayout(moves);
  auto* ends = new QHBoxLayout;
  ends->addStretch();
  ends->addWidget(cmdOK);
  ends->addWidget(cmdCancel);
  auto* box = new QVBoxLayout(this);
  box->addWidget(new QLabel(QFromCp932(ColumnOrderModel::Prompt()), this));
  box->addWidget(new QLabel(QFromCp932(ColumnOrderModel::ListCaption()), this));
  box->addLayout(middle, 1);
  box->addLayout(ends);

  // Only the user's row changes reach the model here, because Refill blocks the list's signals
  // while it rebuilds.
  connect(lstItems, &QListWidget::currentRowChanged, this, [this](int row) { model_.Select(row); });
  connect(cmdUp, &QPushButton::clicked, this, [this] {
    // MoveUp is false at the top and nothing is redrawn. After a move the model keeps the moved
    // item selected, so an item at row 3 comes back at row 2 and is still current.
    if (model_.MoveUp()) Refill();
  });
  connect(cmdDown, &QPushButton::clicked, this, [this] {
    if (model_.MoveDown()) Refill();
  });
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The first fill shows whatever items and selection the model holds now.
  Refill();
}

void TfrmListItem::Refill() {
  // Without the blocker, clear would send row -1 and setCurrentRow would send the selection back
  // into the model in the middle of the rebuild.
  const QSignalBlocker quiet(lstItems);
  lstItems->clear();
  for (const ColumnOrderModel::Item& item : model_.Items()) lstItems->addItem(QFromCp932(item.caption));
  lstItems->setCurrentRow(model_.Selected());
}

}  // namespace fv
