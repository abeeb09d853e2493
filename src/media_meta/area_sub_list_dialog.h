#pragma once
// "保管場所詳細一覧": numbers the media of a storage location in one go.
// The rules live in AreaSubListForm; this window shows them.

#include <QDialog>
#include <memory>

#include "media_meta/area_sub_list_form.h"

class QLabel;
class QLineEdit;
class QTabBar;
class QTreeView;

namespace fv {

class DivRowsModel;

class TfrmAreaSubList : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAreaSubList(QWidget* parent = nullptr);
  ~TfrmAreaSubList() override;

  // Runs the window modally.
  void Execute();
  // Fills the window without running it (screenshots, tests).
  void Prepare();
  AreaSubListForm& Form() { return *form_; }

  // The one window of a main window, made on first use.
  static TfrmAreaSubList& Of(QWidget* owner);

 protected:
  void reject() override;

 private:
  void ShowRows();
  void MoveRow(bool up);
  void cmdSetClick();

  std::unique_ptr<AreaSubListForm> form_;
  QLineEdit* txtPrefix_ = nullptr;
  QLineEdit* txtNumber_ = nullptr;
  QLabel* lblExample_ = nullptr;
  QTabBar* tabArea_ = nullptr;
  QTreeView* lvMedia_ = nullptr;
  DivRowsModel* model_ = nullptr;
};

}  // namespace fv
