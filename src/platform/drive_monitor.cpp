#include "platform/drive_monitor.h"

namespace fv {
namespace {

class QuietMonitor : public DriveMonitor {
 public:
  void Start(std::function<void()>) override {}
  void Stop() override {}
};

}  // namespace

std::unique_ptr<DriveMonitor> MakeDriveMonitor() { return std::make_unique<QuietMonitor>(); }

}  // namespace fv
