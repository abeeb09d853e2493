/*
 * Carries requests between instances over a local socket: Listen serves the socket and decodes
 * each peer's bytes as they arrive, while Send, from a second instance, connects, writes one
 * encoded request and waits for the acknowledgement line. Each complete request is acknowledged,
 * the peer is disconnected, and on_request_ runs later from the event loop.
 */
#include "platform/qt_instance_channel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace fv {

namespace {

// A peer that neither finishes its message nor leaves is dropped.
constexpr int kPeerTimeoutMs = 5000;
constexpr char kAck[] = "ok\n";

QString SocketName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

QtInstanceChannel::QtInstanceChannel(std::string socket_path, QObject* parent)
    : QObject(parent), path_(std::move(socket_path)) {}

QtInstanceChannel::~QtInstanceChannel() {
  if (server_) server_->close();  // removes the socket file
}

bool QtInstanceChannel::Listen(std::function<void(const InstanceRequest&)> on_request, std::string& err) {
  on_request_ = std::move(on_request);
  const QString name = SocketName(path_);
  // Clears a stale socket left by a crashed instance; otherwise listen would fail with the address
  // in use.
  QLocalServer::removeServer(name);
  server_ = new QLocalServer(this);
  // Only the same user may connect.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name)) {
    err = server_->errorString().toStdString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      // Each peer gets its own buffer, shared with its readyRead handler, since one request may
      // arrive over several reads.
      auto buffer = std::make_shared<std::string>();
      // As a child of the peer, the timer goes with it; if it fires first, the peer is aborted.
      auto* timer = new QTimer(peer);
      timer->setSingleShot(true);
      connect(timer, &QTimer::timeout, peer, &QLocalSocket::abort);
      timer->start(kPeerTimeoutMs);
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer, buffer] {
        const QByteArray got = peer->readAll();
        buffer->append(got.constData(), static_cast<std::size_t>(got.size()));
        InstanceRequest r;
        switch (DecodeInstanceRequest(*buffer, r)) {
          case DecodeResult::Incomplete: return;
          case DecodeResult::Invalid: peer->abort(); return;
          case DecodeResult::Complete: break;
        }
        // The request is answered with the ack line and the connection closed, so one connection
        // carries one request.
        buffer->clear();
        peer->write(kAck);
        peer->flush();
        peer->disconnectFromServer();
        // Handled once the socket's own signal has returned: the handler
        // may run dialogs and nested event loops.
        QTimer::singleShot(0, this, [this, r] {
          if (on_request_) on_request_(r);
        });
      });
    }
  });
  return true;
}

bool QtInstanceChannel::Send(const InstanceRequest& r, int timeout_ms) {
  const QDeadlineTimer deadline(timeout_ms);
  const QString name = SocketName(path_);
  // The running instance may still be starting: connecting is tried again
  // until the time is up.
  for (;;) {
    QLocalSocket socket;
    socket.connectToServer(name);
    // Waits at least 1 ms: the remaining time can be zero or negative, and a waitFor call given -1
    // would wait without limit.
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      const std::string msg = EncodeInstanceRequest(r);
      socket.write(msg.data(), static_cast<qint64>(msg.size()));
      QByteArray answer;
      while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
      while (!answer.contains('\n') && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
        answer += socket.readAll();
      }
      answer += socket.readAll();
      // Sent once only: a late answer must not make the file open twice.
      return answer == kAck;
    }
    if (deadline.hasExpired()) return false;
    // Sleeps 100 ms between attempts; the deadline is checked again so that no new connect starts
    // after it expires.
    QThread::msleep(100);
    if (deadline.hasExpired()) return false;
  }
}

}  // namespace fv
