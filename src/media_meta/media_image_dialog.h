#pragma once
// "メディアにリンクされた画像一覧": every medium of a classification tab
// with its linked picture, a viewer, and linking, changing and removing.

#include <QDialog>
#include <memory>

#include "media_meta/pictures.h"

class QPushButton;
class QTabBar;
class QTimer;
class QTreeView;

namespace fv {

class PictureView;
class MediaImageRowsModel;

class TfrmMediaImage : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMediaImage(Catalog& cat, QWidget* parent = nullptr);
  ~TfrmMediaImage() override;

  // Opening: clears the viewer, builds the tabs and the rows, selects the
  // first row.
  void Prepare();
  MediaImageForm& Form() { return form_; }

  QTabBar* tabMediaImage = nullptr;
  QTreeView* lvMediaImage = nullptr;
  PictureView* imgMediaImage = nullptr;
  QPushButton* cmdDelete = nullptr;
  QPushButton* cmdRegister = nullptr;
  QPushButton* cmdClose = nullptr;
  QTimer* Timer1 = nullptr;

  void cmdDeleteClick();
  void cmdRegisterClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void TabChange(int index);
  void ShowRow(int row);
  int FirstSelectedRow() const;
  void Reload(int select_row);

  MediaImageForm form_;
  MediaImageRowsModel* model_ = nullptr;
  bool filling_ = false;
};

}  // namespace fv
