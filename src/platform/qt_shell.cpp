/*
 * Opens files with the desktop's default program and shows files in the file manager, failing
 * early with the system's error text when the path cannot be stat'ed. Showing prefers the
 * FileManager1 service on the session bus, running or activatable, and falls back to opening the
 * containing folder through QDesktopServices, also when the service later answers with an error.
 */
#include "platform/qt_shell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/services.h"

namespace fv {

namespace {

const char kFileManager[] = "org.freedesktop.FileManager1";

QString QPath(const std::string& native) {
  return QString::fromLocal8Bit(native.data(), static_cast<qsizetype>(native.size()));
}

// The system's text when the path cannot be reached at all.
bool Reachable(const std::string& native, std::string& err) {
  struct stat st;
  // stat follows links, so a link whose target is missing is unreachable too.
  if (::stat(native.c_str(), &st) == 0) return true;
  err = std::strerror(errno);
  return false;
}

bool OpenFolderOf(const QString& path) {
  // absolutePath is the folder holding the path, so for a folder it is the parent.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool FileManagerOnBus(QDBusConnection& bus) {
  QDBusConnectionInterface* iface = bus.interface();
  if (!iface) return false;
  const QString name = QString::fromLatin1(kFileManager);
  // Asks the bus daemon synchronously whether the name has an owner.
  if (iface->isServiceRegistered(name).value()) return true;
  // Not running now but started on demand.
  const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("ListActivatableNames"));
  // Waits at most one second for the list of names the bus can start.
  const QDBusMessage reply = bus.call(ask, QDBus::Block, 1000);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().front().toStringList().contains(name);
}

}  // namespace

bool QtShell::OpenFile(const std::string& native_path, std::string& err) {
  if (!Reachable(native_path, err)) return false;
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QPath(native_path)))) return true;
  err = "no program opens this file";
  return false;
}

bool QtShell::ShowInFileManager(const std::string& native_path, std::string& err) {
  if (!Reachable(native_path, err)) return false;
  const QString path = QPath(native_path);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && FileManagerOnBus(bus)) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kFileManager),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QString::fromLatin1(kFileManager), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, left empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Answered later: the window does not wait for the file manager to
    // start; when it refuses, the folder opens instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000));
    // The lambda holds its own copy of path, since native_path is gone when the reply arrives; the
    // watcher is deleted afterwards.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* w) {
      if (w->isError()) OpenFolderOf(path);
      w->deleteLater();
    });
    // True means the request was sent, not that the file manager showed the file.
    return true;
  }
  if (OpenFolderOf(path)) return true;
  err = "no file manager";
  return false;
}

void InstallQtShell() {
  static QtShell shell;
  Platform().shell = &shell;
}

}  // namespace fv
