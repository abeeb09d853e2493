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
constexpr auto kPumpInterval = std::chrono::milliseconds(10);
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

void ReadingController::Pump() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_pump_ < kPumpInterval) return;
  last_pump_ = now;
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
  h.status = [this](int panel, std::string_view t) {
    if (hooks_.status) hooks_.status(panel, std::string(t));
  };
  h.pump = [this] { Pump(); };
  h.stopRequested = [this] { return stop_; };
  h.storing = [this] {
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
    cmdStop_->hide();
    if (hooks_.workArea) hooks_.workArea->setEnabled(true);
    if (hooks_.rebuildTree) hooks_.rebuildTree();
  };
  h.selectMedium = hooks_.selectMedium;
  h.afterMediaChange = [] { TheLifecycle().AfterMediaChange(); };
  last_pump_ = {};
  const bool stored = AddMediumCommand(TheCatalog(), TheScanner(), h);
  cmdStop_->hide();
  if (hooks_.workArea) hooks_.workArea->setEnabled(true);
  reading_ = false;
  storing_ = false;
  return stored;
}

}  // namespace fv
