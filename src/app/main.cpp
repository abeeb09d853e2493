// ferrovan: the desktop program.

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include "catalog/lifecycle.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_main_thread.h"
#include "platform/paths.h"
#include "platform/qt_eject.h"
#include "platform/qt_instance_channel.h"
#include "platform/qt_messages.h"
#include "platform/qt_shell.h"
#include "platform/single_instance.h"
#include "ui/main_window.h"
#include "ui/translations.h"

// The icon theme's program icon when installed, the built-in one otherwise.
static QIcon ProgramIcon() {
  QIcon builtin;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    builtin.addFile(QStringLiteral(":/icons/%1/ferrovan.png").arg(size), QSize(size, size));
  return QIcon::fromTheme(QStringLiteral("ferrovan"), builtin);
}

int main(int argc, char** argv) {
  // The one argument a desktop launcher passes: a catalog to open.
  fv::InstanceRequest request;
  if (argc > 1 && argv[1][0] != '-') request.file = fv::AbsoluteArgumentPath(argv[1], fv::CurrentFolder());
  request.activation_token = fv::StartActivationToken();
  const std::string channel_path = fv::InstanceChannelPath(fv::UserRuntimeDir(), "EX_Ferrovan");

  // Another instance runs: it takes the request and comes to the front;
  // this start leaves without a word.
  fv::SingleInstance guard("EX_Ferrovan");
  if (guard.OtherInstanceRunning()) {
    QCoreApplication core(argc, argv);
    fv::QtInstanceChannel(channel_path).Send(request, 5000);
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ferrovan"));
  QApplication::setOrganizationName(QStringLiteral("Quillmarsh"));
  QApplication::setApplicationDisplayName(QStringLiteral("FerrovanFree"));
  // Matches ferrovan.desktop: the desktop finds the entry and icon by it.
  QGuiApplication::setDesktopFileName(QStringLiteral("ferrovan"));
  QApplication::setWindowIcon(ProgramIcon());
  fv::InstallJapaneseTranslations(app);
  fv::InstallQtClipboard();
  fv::InstallQtMainThreadPoster();
  fv::InstallQtShell();
  fv::InstallDbusEjector();
  fv::TfrmMain window;
  fv::InstallQtPlatform(&window);
  // Later starts hand their requests over from now on; the window takes
  // them once it shows its catalog.
  fv::QtInstanceChannel channel(channel_path);
  std::string channel_err;
  channel.Listen([&window](const fv::InstanceRequest& r) { window.HandOff(r); }, channel_err);
  // No catalog chosen, or creating it declined or failed: the program ends.
  if (!fv::TheLifecycle().OpenStartupCatalog(request.file)) return 0;
  window.Start();
  window.show();
  return app.exec();
}
