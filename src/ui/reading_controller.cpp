#include "ui/reading_controller.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "reading/registration.h"
#include "reading/registration_dialog.h"

namespace fv {

namespace {
// Events are processed at most this often while reading: often enough to
// paint and answer, rarely enough to cost nothing next to the walk.
constexpr auto kPumpInterval = std::chrono::milliseconds(15);
// Progress texts change at most this often: each change repaints the status
// bar, and nobody reads faster.
constexpr auto kStatusInterval = std::chrono::milliseconds(100);
}  // namespace

ReadingController::ReadingController(QMainWindow* window, WindowHooks hooks)
    : QObject(window), window_(window), hooks_(std::move(hooks)) {
  cmdStop_ = new QPushButton(QString::fromUtf8("中止"), window_);
  cmdStop_->setObjectName(QStringLiteral("cmdStop"));
  cmdStop_->setToolTip(QString::fromUtf8("メディアの読込みを中止します (Esc)"));
  cmdStop_->setShortcut(QKeySequence(Qt::Key_Escape));
  cmdStop_->setFocusPolicy(Qt::NoFocus);
  cmdStop_->hide();
  window_->statusBar()->addPermanentWidget(cmdStop_);
  connect(cmdStop_, &QPushButton::clicked, this, [this] { Stop(); });
  runDialog = [this](Registration& reg) {
    TfrmDrive dlg(reg, window_);
    return dlg.exec() == QDialog::Accepted;
  };
}

void ReadingController::Status(int panel, std::string_view t) {
  if (panel < 0 || panel > 1) return;
  // While reading, only the latest text of each panel is shown, at the next
  // pass of the event loop; other texts show at once.
  pending_[panel].assign(t.data(), t.size());
  dirty_[panel] = true;
  if (!reading_ || storing_) FlushStatus();
}

void ReadingController::FlushStatus() {
  for (int p = 0; p < 2; ++p) {
    if (!dirty_[p]) continue;
    dirty_[p] = false;
    if (hooks_.status) hooks_.status(p, pending_[p]);
  }
}

void ReadingController::Pump() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pump_ < kPumpInterval) return;
  last_pump_ = now;
  if (now - last_status_ >= kStatusInterval) {
    last_status_ = now;
    FlushStatus();
  }
  // While the medium is written nothing may be stopped or started: paint only.
  QCoreApplication::processEvents(storing_ ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

bool ReadingController::ReadMedium() {
  if (reading_) return false;
  AddMediumHooks h;
  h.runDialog = [this](Registration& reg) {
    const bool ok = runDialog && runDialog(reg);
    if (ok) {
      // From here the read runs: show the stop button, keep hands off the views.
      reading_ = true;
      stop_ = false;
      storing_ = false;
      cmdStop_->setEnabled(true);
      cmdStop_->show();
      if (hooks_.workArea) hooks_.workArea->setEnabled(false);
    }
    return ok;
  };
  h.setBusy = [](bool on) { TheLifecycle().SetBusy(on); };
  h.status = [this](int panel, std::string_view t) { Status(panel, t); };
  h.pump = [this] { Pump(); };
  h.stopRequested = [this] { return stop_; };
  h.storing = [this] {
    FlushStatus();
    storing_ = true;
    cmdStop_->setEnabled(false);
  };
  h.busyCursor = [](bool on) {
    if (on)
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
      QApplication::restoreOverrideCursor();
  };
  h.rebuildTree = [this] {
    Pump();
    cmdStop_->hide();
    if (hooks_.workArea) hooks_.workArea->setEnabled(true);
    if (hooks_.rebuildTree) hooks_.rebuildTree();
  };
  h.selectMedium = [this](int m) {
    Pump();
    if (hooks_.selectMedium) hooks_.selectMedium(m);
  };
  h.afterMediaChange = [] { TheLifecycle().AfterMediaChange(); };
  last_pump_ = last_status_ = {};
  const bool stored = AddMediumCommand(TheCatalog(), TheScanner(), h);
  cmdStop_->hide();
  if (hooks_.workArea) hooks_.workArea->setEnabled(true);
  reading_ = false;
  storing_ = false;
  FlushStatus();
  return stored;
}

}  // namespace fv
