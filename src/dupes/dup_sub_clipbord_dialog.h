#pragma once
// The detail copy dialog TfrmDupSubClipbord: the case conversion, the
// column list with its order, the separator, the title line and the choice
// between the clipboard and a CSV file. Created once per main window and
// reused, so its choices last for the run.

#include <QDialog>
#include <vector>

#include "dupes/detail_copy.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QRadioButton;

namespace fv {

class TfrmDupSubClipbord : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDupSubClipbord(QWidget* parent = nullptr);

  // The window's one dialog (created on first use as its child).
  static TfrmDupSubClipbord& Instance(QWidget* window);

  // Opens for a grid's rows (modal); returns when it closes.
  void Execute(dupes::DetailGrid grid, const std::vector<dupes::DetailRow>& rows, bool path_shown,
               bool no_shown = true);
  // Prepares the controls for a grid without showing the window.
  void Prepare(dupes::DetailGrid grid, const std::vector<dupes::DetailRow>& rows, bool path_shown,
               bool no_shown = true);
  dupes::DupSubClipbord& Logic() { return logic_; }
  // "コピー": the copy, then the dialog closes.
  void cmdCopyClick();

 private:
  void ShowColumns(int selected);
  void TakeControls();

  dupes::DupSubClipbord logic_;
  std::vector<dupes::DetailRow> rows_;
  QRadioButton* case_[3] = {nullptr, nullptr, nullptr};
  QListWidget* columns_ = nullptr;
  QRadioButton* comma_ = nullptr;
  QRadioButton* tab_ = nullptr;
  QCheckBox* title_ = nullptr;
  QCheckBox* file_ = nullptr;
  bool showing_ = false;
};

}  // namespace fv
