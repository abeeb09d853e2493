#include "platform/drive_monitor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/main_thread.h"
#include "support/test_env.h"

namespace fv {
namespace {

// The mount helpers' table in a temporary folder stands in for the system's
// mounts: the monitor sees a change when the table's lock file is let go,
// as the helpers do after writing it.
class DriveMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::MakeTempDir();
    config.kernel = false;
    config.udev = false;
    config.userspace_table = dir + "/utab";
    test::WriteFile(config.userspace_table, "");
    test::WriteFile(config.userspace_table + ".lock", "");
  }
  void TearDown() override { SetMainThreadPoster({}); }

  void ReleaseLock() {
    int fd = ::open((config.userspace_table + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }

  // Runs main-thread tasks until calls reaches n or two seconds pass.
  void WaitForCalls(int n) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (calls < n && std::chrono::steady_clock::now() < until)
      WaitAndRunMainThreadTasks(std::chrono::milliseconds(50));
  }

  std::string dir;
  DriveMonitorConfig config;
  int calls = 0;
};

TEST_F(DriveMonitorTest, ReportsChangesOnTheMainThread) {
  auto monitor = MakeDriveMonitor(config);
  const auto main_id = std::this_thread::get_id();
  std::thread::id seen;
  monitor->Start([&] {
    seen = std::this_thread::get_id();
    ++calls;
  });
  ReleaseLock();
  WaitForCalls(1);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(seen, main_id);

  // A second Start replaces the callback.
  int replaced = 0;
  monitor->Start([&] { ++replaced; });
  ReleaseLock();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (replaced == 0 && std::chrono::steady_clock::now() < until)
    WaitAndRunMainThreadTasks(std::chrono::milliseconds(50));
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(calls, 1);

  // The callback may stop its own monitor.
  monitor->Start([&] {
    ++calls;
    monitor->Stop();
  });
  ReleaseLock();
  WaitForCalls(2);
  EXPECT_EQ(calls, 2);
  ReleaseLock();
  WaitAndRunMainThreadTasks(std::chrono::milliseconds(200));
  EXPECT_EQ(calls, 2);
}

TEST_F(DriveMonitorTest, NoCallbackAfterStop) {
  // Tasks are held back until the monitor is stopped.
  std::mutex m;
  std::vector<MainThreadTask> held;
  SetMainThreadPoster([&](MainThreadTask t) {
    std::lock_guard lock(m);
    held.push_back(std::move(t));
  });
  auto monitor = MakeDriveMonitor(config);
  monitor->Start([&] { ++calls; });
  ReleaseLock();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    {
      std::lock_guard lock(m);
      if (!held.empty() || std::chrono::steady_clock::now() > until) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  monitor->Stop();
  std::lock_guard lock(m);
  ASSERT_FALSE(held.empty());
  for (auto& t : held) t();
  EXPECT_EQ(calls, 0);

  // Started again and destroyed at once: nothing is reported either.
  held.clear();
  monitor->Start([&] { ++calls; });
  monitor.reset();
  for (auto& t : held) t();
  EXPECT_EQ(calls, 0);
}

TEST(DriveMonitorSystemTest, SeesARealMount) {
  const std::string point = test::MakeTempDir();
  if (::geteuid() != 0 || test::RunCommand("mount -t tmpfs ferrovan-test '" + point + "' 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot mount here";
  test::RunCommand("umount '" + point + "'");
  DriveMonitorConfig config;
  config.udev = false;
  auto monitor = MakeDriveMonitor(config);
  int calls = 0;
  monitor->Start([&] { ++calls; });
  ASSERT_EQ(test::RunCommand("mount -t tmpfs ferrovan-test '" + point + "'"), 0);
  test::RunCommand("umount '" + point + "'");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (calls == 0 && std::chrono::steady_clock::now() < until)
    WaitAndRunMainThreadTasks(std::chrono::milliseconds(50));
  monitor->Stop();
  EXPECT_GE(calls, 1);
}

TEST(DriveMonitorSystemTest, StartsAndStopsQuietly) {
  // The system's own sources; nothing is mounted meanwhile, so at most a
  // stray change is reported, never after Stop.
  auto monitor = MakeDriveMonitor();
  int calls = 0;
  monitor->Start([&] { ++calls; });
  monitor->Stop();
  RunMainThreadTasks();
  EXPECT_EQ(calls, 0);
  monitor->Stop();  // twice is harmless
}

}  // namespace
}  // namespace fv
