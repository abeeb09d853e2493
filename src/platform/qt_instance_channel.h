#pragma once
// The instance channel over a local socket (QLocalServer / QLocalSocket) at
// a path in the user's runtime folder.

#include <QObject>
#include <memory>

#include "platform/instance_channel.h"

class QLocalServer;

namespace fv {

class QtInstanceChannel : public QObject, public InstanceChannel {
 public:
  // socket_path: see InstanceChannelPath.
  explicit QtInstanceChannel(std::string socket_path, QObject* parent = nullptr);
  ~QtInstanceChannel() override;

  // The caller holds the single-instance lock, so a socket file left at the
  // path by a crashed instance is removed first. Requests are reported on
  // the thread of this object, from its event loop.
  bool Listen(std::function<void(const InstanceRequest&)> on_request, std::string& err) override;
  bool Send(const InstanceRequest& r, int timeout_ms) override;

 private:
  std::string path_;
  QLocalServer* server_ = nullptr;
  std::function<void(const InstanceRequest&)> on_request_;
};

}  // namespace fv
