#pragma once
// The progress dialog of a duplicate or similar search: the three counters,
// the status panel, and "中止", which stops the run and keeps the store
// there was. Modal; the run starts once the dialog has painted and ends by
// closing it.

#include <QDialog>
#include <QElapsedTimer>
#include <string>

#include "dupes/result_store.h"
#include "ui/logic/dup_search_flow.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace fv {

class TfrmDupSearch : public QDialog, public dupes::DetectionProgress {
  Q_OBJECT
 public:
  explicit TfrmDupSearch(QWidget* parent = nullptr);

  // Caption and last label of the mode.
  void SetMode(dupes::StoreMode mode);
  // Shows the dialog, runs the detection of `store` over `media` and closes.
  DupRunResult Execute(dupes::ResultStore& store, dupes::MediaSource& media);
  bool Running() const { return running_; }

  void Counters(const std::string& examined, const std::string& kinds, const std::string& results) override;
  void Status(const std::string& text) override;
  void ProcessEvents() override;

 public slots:
  void reject() override;  // Esc stops the run instead of leaving it

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Stop();
  void ShowCounters();

  QProgressBar* animate_ = nullptr;
  QLabel* panel_ = nullptr;
  QLabel* counters_[3] = {nullptr, nullptr, nullptr};
  QLabel* labels_[3] = {nullptr, nullptr, nullptr};
  QPushButton* cancel_ = nullptr;
  bool running_ = false;
  bool stop_ = false;
  std::string pending_[3];
  bool counters_due_ = false;
  bool status_due_ = false;
  QElapsedTimer since_events_;
  QElapsedTimer since_counters_;
};

}  // namespace fv
