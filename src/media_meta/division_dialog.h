#pragma once
// "メディアの分類変更" / "メディアの保管場所変更": moves media between
// classifications or storage locations and edits storage details. The
// rules live in DivisionForm; this window shows them.

#include <QDialog>
#include <memory>

#include "media_meta/division_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeView;

namespace fv {

class DivRowsModel;
class PropertyRowsModel;
class DivisionPie;

class TfrmDivision : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDivision(QWidget* parent = nullptr);
  ~TfrmDivision() override;

  // Runs the window modally in a mode; true when media were moved (the
  // main window then refreshes).
  bool Execute(DivisionMode mode);
  // Shows the window in a mode without running it (screenshots, tests).
  void Prepare(DivisionMode mode);
  DivisionForm& Form() { return *form_; }

  // The one window of a main window, made on first use.
  static TfrmDivision& Of(QWidget* owner);

 protected:
  void reject() override;

 private:
  void ShowMode();
  void ShowTabs();
  void ShowLists();
  void ShowState();
  void ShowDetail(const DivRow* row, bool left);
  void SortClicked(bool left, int column);
  void cmdAddClick();
  void cmdMoveClick(bool all);
  void cmdDetailClick();
  void cmdOkClick();
  void cmdCancelClick();

  std::unique_ptr<DivisionForm> form_;
  bool quiet_ = false;
  QTabBar* tabMode_ = nullptr;
  QTabBar* tabBefore_ = nullptr;
  QTabBar* tabAfter_ = nullptr;
  QLabel* lblBefore_ = nullptr;
  QLabel* lblAfter_ = nullptr;
  QTreeView* lvBefore_ = nullptr;
  QTreeView* lvAfter_ = nullptr;
  DivRowsModel* before_ = nullptr;
  DivRowsModel* after_ = nullptr;
  QPushButton* cmdMove_ = nullptr;
  QPushButton* cmdMoveAll_ = nullptr;
  QLineEdit* txtNewName_ = nullptr;
  QPushButton* cmdAdd_ = nullptr;
  QWidget* pnlDetail_ = nullptr;
  QLineEdit* txtDetail_ = nullptr;
  QPushButton* cmdDetail_ = nullptr;
  PropertyRowsModel* props_ = nullptr;
  std::vector<PropertyRow> prop_rows_;
  DivisionPie* pie_ = nullptr;
};

}  // namespace fv
