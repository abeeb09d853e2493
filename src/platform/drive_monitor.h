#pragma once
// Watches the system's mounts so that a window can follow media being
// mounted and removed. `changed` runs on the main thread (through
// PostToMainThread; a GUI installs InstallQtMainThreadPoster first) after the
// mount table or a block device changed; the window then asks the drive
// table again.

#include <functional>
#include <memory>
#include <string>

namespace fv {

class DriveMonitor {
 public:
  virtual ~DriveMonitor() = default;
  // Starts watching; a second Start replaces the callback.
  virtual void Start(std::function<void()> changed) = 0;
  // Stops watching; no callback runs after Stop returns. Call it from the
  // main thread (or from the callback itself).
  virtual void Stop() = 0;
};

// What the system's monitor watches.
struct DriveMonitorConfig {
  bool kernel = true;  // the kernel's mount table
  // The table of mounts made through the mount helpers (udisks2 and mount
  // keep their own notes there); empty: the system's.
  std::string userspace_table;
  bool udev = true;  // block devices: a disc put in or taken out, a stick plugged in
};

// The system's monitor (a monitor that never reports where none can run).
std::unique_ptr<DriveMonitor> MakeDriveMonitor();
std::unique_ptr<DriveMonitor> MakeDriveMonitor(const DriveMonitorConfig& config);

}  // namespace fv
