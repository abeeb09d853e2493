#pragma once
// The copy's progress window: works through a FileCopier a slice at a time
// while the window keeps painting, and stops it on "キャンセル" or Esc.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace fv {

class FileCopier;
struct CopyPlan;

class TfrmCopyProgress : public QDialog {
  Q_OBJECT
 public:
  TfrmCopyProgress(FileCopier& copier, QWidget* parent = nullptr);
  // Starts copying once the event loop runs (exec() or show()).
  void Start();

  QLabel* lblProgress = nullptr;
  QProgressBar* pbCopy = nullptr;
  QPushButton* cmdCancel = nullptr;
  // Copying between two looks at the event loop.
  int slice_ms = 30;

 public slots:
  void reject() override;  // cancels the copy

 private:
  void Tick();
  void ShowProgress();

  FileCopier& copier_;
  QTimer* timer_ = nullptr;
};

// Runs the plan's copy with the progress window, then tells the user what
// could not be copied.
void RunCopyWithProgress(const CopyPlan& plan, QWidget* parent);

}  // namespace fv
