// The main window's share of later starts: coming to the front and opening
// the catalog handed over.

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "ui/logic/hand_off.h"
#include "ui/main_window.h"

namespace fv {

namespace {
constexpr int kRetryMs = 200;
}

void TfrmMain::HandOff(const InstanceRequest& r) {
  BringToFront(r.activation_token);
  // The latest file wins over one still waiting; a start without a file
  // only brings the window to the front.
  if (r.file.empty()) return;
  handoff_file_ = r.file;
  TryHandOff();
}

void TfrmMain::BringToFront(const std::string& activation_token) {
  // On Wayland the later start's token lets the compositor grant the focus.
  if (!activation_token.empty() && QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation_token));
  if (isVisible()) {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    if (QWindow* w = windowHandle()) w->requestActivate();
  }
  // A dialog open over the window (the start-up dialog too) stays on top.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
    modal->raise();
    modal->activateWindow();
  }
}

void TfrmMain::TryHandOff() {
  if (handoff_file_.empty()) return;
  HandOffState s;
  s.started = started_ && isVisible();
  s.busy = busy_ || TheLifecycle().Busy();
  s.modal = QApplication::activeModalWidget() != nullptr;
  s.workers_running = TheLifecycle().hooks.workersRunning && TheLifecycle().hooks.workersRunning();
  s.open_catalog = TheCatalog().CatalogPath();
  const std::string file = handoff_file_;
  switch (DecideHandOff(file, s)) {
    case HandOffAction::Wait:
      if (!handoff_retry_) {
        handoff_retry_ = true;
        QTimer::singleShot(kRetryMs, this, [this] {
          handoff_retry_ = false;
          TryHandOff();
        });
      }
      return;
    case HandOffAction::Raise: handoff_file_.clear(); return;
    case HandOffAction::Refuse:
      handoff_file_.clear();
      Platform().messages->Show(HandOffRefusedText(file), std::string(), MsgIcon::Warning, MsgButtons::Ok);
      return;
    case HandOffAction::Open:
      handoff_file_.clear();
      TheLifecycle().OpenCatalogAt(file);
      RefreshCommands();
      return;
  }
}

}  // namespace fv
