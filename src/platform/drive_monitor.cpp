#include "platform/drive_monitor.h"

#include <libmount/libmount.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/main_thread.h"

namespace fv {
namespace {

// A worker thread waits on libmount's monitor (the kernel's mount table and
// the mount helpers' table), udev's block device events and a wake-up
// eventfd, and posts one task to the main thread per burst of changes.
class SystemMonitor : public DriveMonitor {
 public:
  explicit SystemMonitor(DriveMonitorConfig config) : config_(std::move(config)) {}
  ~SystemMonitor() override { Stop(); }

  void Start(std::function<void()> changed) override {
    if (worker_.joinable()) {
      std::lock_guard lock(shared_->m);
      shared_->changed = std::move(changed);
      return;
    }
    if (!Open()) {
      Close();
      return;
    }
    shared_ = std::make_shared<Shared>();
    shared_->changed = std::move(changed);
    worker_ = std::thread([this, s = shared_] { Run(s); });
  }

  void Stop() override {
    if (worker_.joinable()) {
      {
        // Waits for a callback running on another thread; the main thread
        // (or the callback itself) gets the lock at once.
        std::lock_guard lock(shared_->m);
        shared_->alive = false;
        shared_->changed = nullptr;
      }
      const std::uint64_t one = 1;
      while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
      }
      worker_.join();
      shared_.reset();
    }
    Close();
  }

 private:
  // What the posted tasks share with the monitor: they may run after the
  // monitor is gone.
  struct Shared {
    std::recursive_mutex m;
    bool alive = true;
    std::function<void()> changed;
    std::atomic<bool> posted{false};
  };

  bool Open() {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return false;
    if (libmnt_monitor* mn = mnt_new_monitor()) {
      mounts_ = mn;
      bool any = false;
      if (config_.kernel) any = mnt_monitor_enable_kernel(mn, 1) == 0 || any;
      const char* table = config_.userspace_table.empty() ? nullptr : config_.userspace_table.c_str();
      any = mnt_monitor_enable_userspace(mn, 1, table) == 0 || any;
      mounts_fd_ = any ? mnt_monitor_get_fd(mn) : -1;
      if (mounts_fd_ < 0) {
        mnt_unref_monitor(mn);
        mounts_ = nullptr;
      }
    }
    if (config_.udev && (udev_ = udev_new())) {
      blocks_ = udev_monitor_new_from_netlink(udev_, "udev");
      if (blocks_ && udev_monitor_filter_add_match_subsystem_devtype(blocks_, "block", nullptr) >= 0 &&
          udev_monitor_enable_receiving(blocks_) >= 0)
        blocks_fd_ = udev_monitor_get_fd(blocks_);
    }
    return mounts_fd_ >= 0 || blocks_fd_ >= 0;
  }

  void Close() {
    if (mounts_) mnt_unref_monitor(mounts_);
    if (blocks_) udev_monitor_unref(blocks_);
    if (udev_) udev_unref(udev_);
    if (wake_ >= 0) ::close(wake_);
    mounts_ = nullptr;
    blocks_ = nullptr;
    udev_ = nullptr;
    wake_ = mounts_fd_ = blocks_fd_ = -1;
  }

  void Run(const std::shared_ptr<Shared>& s) {
    pollfd fds[3] = {{wake_, POLLIN, 0}, {mounts_fd_, POLLIN, 0}, {blocks_fd_, POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 3, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents) return;
      bool changed = false;
      if (fds[1].revents) {
        const char* file = nullptr;
        int type = 0;
        while (mnt_monitor_next_change(mounts_, &file, &type) == 0) changed = true;
      }
      if (fds[2].revents) {
        while (udev_device* d = udev_monitor_receive_device(blocks_)) {
          udev_device_unref(d);
          changed = true;
        }
      }
      if (changed) Post(s);
    }
  }

  // At most one task waits at a time: a burst of changes asks once.
  static void Post(const std::shared_ptr<Shared>& s) {
    if (s->posted.exchange(true)) return;
    PostToMainThread([s] {
      s->posted = false;
      std::lock_guard lock(s->m);
      if (!s->alive || !s->changed) return;
      const std::function<void()> changed = s->changed;  // the callback may Start or Stop
      changed();
    });
  }

  DriveMonitorConfig config_;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  int wake_ = -1;
  libmnt_monitor* mounts_ = nullptr;
  int mounts_fd_ = -1;
  udev* udev_ = nullptr;
  udev_monitor* blocks_ = nullptr;
  int blocks_fd_ = -1;
};

}  // namespace

std::unique_ptr<DriveMonitor> MakeDriveMonitor(const DriveMonitorConfig& config) {
  return std::make_unique<SystemMonitor>(config);
}

std::unique_ptr<DriveMonitor> MakeDriveMonitor() { return MakeDriveMonitor(DriveMonitorConfig{}); }

}  // namespace fv
