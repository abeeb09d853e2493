#pragma once
// The background dialogs of the charts: `TfrmBackColor` for the pie
// ("トップ 10の背景") and `TfrmBackColorBar` for the bars ("サイズ順の背景").
// A picture in one of three modes and a gradient in one of five directions;
// "設定" stores every control, "閉じる" stores nothing.

#include <QDialog>

#include "ui/logic/size_chart.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace fv {

class TfrmBackColor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBackColor(QWidget* parent = nullptr) : TfrmBackColor(ChartKind::Pie, parent) {}
  BackColorForm& Form() { return form_; }

  // The controls take the stored values (also done on showing).
  void Fill();
  // "設定": every control stored, the dialog closed.
  void cmdSetClick();

  QCheckBox* chkImage = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QLabel* lblImageFile = nullptr;
  QButtonGroup* rdoImageStyle = nullptr;
  QCheckBox* chkGradient = nullptr;
  QPushButton* cmdStartColor = nullptr;
  QPushButton* cmdEndColor = nullptr;
  QLabel* pnlStartColor = nullptr;
  QLabel* pnlEndColor = nullptr;
  QButtonGroup* rdoDirection = nullptr;
  QPushButton* cmdSet = nullptr;
  QPushButton* cmdClose = nullptr;

 protected:
  TfrmBackColor(ChartKind kind, QWidget* parent);
  void showEvent(QShowEvent* e) override;

 private:
  void ShowSwatches();
  BackColorForm form_;
};

class TfrmBackColorBar : public TfrmBackColor {
  Q_OBJECT
 public:
  explicit TfrmBackColorBar(QWidget* parent = nullptr) : TfrmBackColor(ChartKind::Bar, parent) {}
};

}  // namespace fv
