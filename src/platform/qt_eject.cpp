/*
 * Ejects a disc through udisks2 on the system bus: the device node is resolved to a block object,
 * its Drive property names the drive, the filesystem is unmounted when a mount point was given,
 * and the drive is ejected. An unreachable bus or an unreadable Drive property hands the job to
 * the CommandEjector fallback.
 */
#include "platform/qt_eject.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QCoreApplication>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <thread>

namespace fv {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
// Ejecting waits for the tray; a drive that takes longer is reported.
constexpr int kTimeoutMs = 20000;

// Options for every udisks2 call: fail rather than ask the user for authorization.
QVariantMap NoPrompt() { return {{QStringLiteral("auth.no_user_interaction"), true}}; }

QDBusMessage Call(QDBusConnection& bus, const QString& path, const QString& iface, const QString& method,
                  const QVariantList& args) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, path, iface, method);
  m.setArguments(args);
  // Blocks up to kTimeoutMs; a timeout comes back as an error message like any other failure.
  return bus.call(m, QDBus::Block, kTimeoutMs);
}

// The udisks2 object of a block device; empty when udisks2 does not know it
// or does not run.
QString BlockObject(QDBusConnection& bus, const std::string& device) {
  QDBusMessage r = Call(bus, QStringLiteral("/org/freedesktop/UDisks2/Manager"),
                        QStringLiteral("org.freedesktop.UDisks2.Manager"), QStringLiteral("ResolveDevice"),
                        {QVariantMap{{QStringLiteral("path"), QString::fromStdString(device)}}, QVariantMap{}});
  // An empty list means udisks2 does not know the device; an error reply or an empty reply falls
  // through to the name-based guess.
  if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(r.arguments().at(0));
    if (!paths.isEmpty()) return paths.first().path();
    return {};
  }
  // Older udisks2 without ResolveDevice: objects are named after the node.
  const QString name = QFileInfo(QString::fromStdString(device)).fileName();
  // For example /dev/sr0 becomes .../block_devices/sr0; reading its Drive property then shows
  // whether that object exists.
  return QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + name;
}

QVariant Property(QDBusConnection& bus, const QString& path, const QString& iface, const QString& name) {
  QDBusMessage r = Call(bus, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                        {iface, name});
  if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
  // An invalid QVariant tells the caller that the read failed.
  return r.arguments().at(0).value<QDBusVariant>().variant();
}

bool Failed(const QDBusMessage& r, std::string& err) {
  if (r.type() != QDBusMessage::ErrorMessage) return false;
  err = r.errorMessage().isEmpty() ? r.errorName().toStdString() : r.errorMessage().toStdString();
  return true;
}

}  // namespace

bool DbusEjector::Eject(const std::string& device, const std::string& mount_point, std::string& err) {
  // Off the GUI thread, or without an application, nothing needs to stay responsive, so the eject
  // runs in place.
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
    return EjectHere(device, mount_point, err);
  std::atomic<bool> done{false};
  bool ok = false;
  std::string why;
  std::thread worker([&] {
    ok = EjectHere(device, mount_point, why);
    done.store(true);
  });
  // Handles events for up to 20 ms, then sleeps 5 ms, until the worker sets done; the window keeps
  // answering during the up to 20-second waits.
  while (!done.load()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  worker.join();
  err = why;
  return ok;
}

bool DbusEjector::EjectHere(const std::string& device, const std::string& mount_point, std::string& err) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return fallback_.Eject(device, mount_point, err);
  const QString block = BlockObject(bus, device);
  const QVariant drive = block.isEmpty() ? QVariant() : Property(bus, block, kBlock, QStringLiteral("Drive"));
  if (!drive.isValid()) return fallback_.Eject(device, mount_point, err);
  const QString drivePath = drive.value<QDBusObjectPath>().path();
  // udisks2 gives "/" as Drive for a block with no drive behind it.
  if (drivePath.isEmpty() || drivePath == QStringLiteral("/")) {
    err = "udisks2 knows no drive for " + device;
    return false;
  }
  if (!mount_point.empty()) {
    QDBusMessage r = Call(bus, block, kFilesystem, QStringLiteral("Unmount"), {NoPrompt()});
    // An already unmounted filesystem is not an error; for any other error Failed fills err.
    if (r.type() == QDBusMessage::ErrorMessage &&
        r.errorName() != QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted") && Failed(r, err))
      return false;
  }
  return !Failed(Call(bus, drivePath, kDrive, QStringLiteral("Eject"), {NoPrompt()}), err);
}

void InstallDbusEjector() {
  // Built on the first call; repeated calls install the same object.
  static DbusEjector ejector;
  SetEjector(&ejector);
}

}  // namespace fv
