#pragma once
// Watches the system's mounts so that a window can follow media being
// mounted and removed. `changed` runs on the main thread (through
// PostToMainThread) after the mount table changed; the window then asks the
// drive table again.

#include <functional>
#include <memory>

namespace fv {

class DriveMonitor {
 public:
  virtual ~DriveMonitor() = default;
  // Starts watching; a second Start replaces the callback.
  virtual void Start(std::function<void()> changed) = 0;
  // Stops watching; no callback runs after Stop returns.
  virtual void Stop() = 0;
};

// The system's monitor (a monitor that never reports where none can run).
std::unique_ptr<DriveMonitor> MakeDriveMonitor();

}  // namespace fv
