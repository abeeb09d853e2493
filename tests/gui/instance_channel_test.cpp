// A later start hands its request to the running program: over the local
// socket between two endpoints in this process, into the main window, and
// between two runs of the real program.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTreeView>
#include <atomic>
#include <thread>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "gui_app.h"
#include "platform/qt_instance_channel.h"
#include "platform/settings_store.h"
#include "settings/settings.h"
#include "support/test_env.h"
#include "ui/main_window.h"

namespace fv::test {
namespace {

// Runs the event loop until done() or the time is up.
template <typename F>
bool WaitFor(F done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Sends from a thread of its own, as a second process would, while this
// thread runs the receiving side's event loop.
bool SendFromAnotherThread(const std::string& path, const InstanceRequest& r, int timeout_ms = 3000) {
  std::atomic<bool> sent{false}, finished{false};
  std::thread t([&] {
    sent = QtInstanceChannel(path).Send(r, timeout_ms);
    finished = true;
  });
  WaitFor([&] { return finished.load(); }, timeout_ms + 2000);
  t.join();
  return sent.load();
}

TEST(InstanceChannel, ARequestReachesTheListeningEndUnchanged) {
  App();
  const std::string path = InstanceChannelPath(MakeTempDir(), "EX_Ferrovan");
  // A socket left behind by an instance that died does not stand in the way.
  WriteFile(path, "");
  QtInstanceChannel server(path);
  std::vector<InstanceRequest> got;
  std::string err;
  ASSERT_TRUE(server.Listen([&](const InstanceRequest& r) { got.push_back(r); }, err)) << err;

  const InstanceRequest sent[] = {
      {std::string("/media/\x83\x4a\x83\x5e\x83\x8d\x83\x4f/Default.fvd"), "wl-token-1"},
      {"", ""},
  };
  for (const InstanceRequest& r : sent) EXPECT_TRUE(SendFromAnotherThread(path, r));
  ASSERT_TRUE(WaitFor([&] { return got.size() == 2; }));
  EXPECT_EQ(got[0], sent[0]);
  EXPECT_EQ(got[1], sent[1]);
}

TEST(InstanceChannel, NobodyListeningIsReportedInTime) {
  App();
  const std::string path = InstanceChannelPath(MakeTempDir(), "EX_Ferrovan");
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(QtInstanceChannel(path).Send({"/a.fvd", ""}, 400));
  EXPECT_LT(t.elapsed(), 2000);
}

class HandOffWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir = MakeTempDir();
    first = dir + "/first.fvd";
    second = dir + "/second.fvd";
    for (const std::string& p : {second, first}) ASSERT_TRUE(TheLifecycle().CreateCatalogAt(p));
    path = InstanceChannelPath(dir, "EX_Ferrovan");
    server = std::make_unique<QtInstanceChannel>(path);
    std::string err;
    ASSERT_TRUE(server->Listen([this](const InstanceRequest& r) { w.HandOff(r); }, err)) << err;
    w.show();
  }
  PlatformScope scope;
  std::string dir, first, second, path;
  TfrmMain w;
  std::unique_ptr<QtInstanceChannel> server;
};

TEST_F(HandOffWindow, TheRunningWindowOpensTheHandedCatalog) {
  ASSERT_EQ(TheCatalog().CatalogPath(), first);

  ASSERT_TRUE(SendFromAnotherThread(path, {second, ""}));
  ASSERT_TRUE(WaitFor([&] { return TheCatalog().CatalogPath() == second; }));
  EXPECT_EQ(CatalogLifecycle::DecodeHistoryPath(ReadSettingString(SettingKey::REG_OpenHist01)), second);
  EXPECT_TRUE(scope.messages.shown.empty()) << scope.messages.TextsUtf8();
  EXPECT_TRUE(scope.dialogs.requests.empty());

  // While the window works for the user, a request is turned down with a
  // word and the open catalog stays.
  TheLifecycle().SetBusy(true);
  ASSERT_TRUE(SendFromAnotherThread(path, {first, ""}));
  ASSERT_TRUE(WaitFor([&] { return !scope.messages.shown.empty(); }));
  TheLifecycle().SetBusy(false);
  EXPECT_EQ(scope.messages.TextsUtf8(), "処理中...\r\n処理が完了してから、もう一度開いてください\r\n" + first + "\n");
  EXPECT_EQ(TheCatalog().CatalogPath(), second);

  // While the result stores load, it waits and then opens.
  bool loading = true;
  TheLifecycle().hooks.workersRunning = [&] { return loading; };
  ASSERT_TRUE(SendFromAnotherThread(path, {first, ""}));
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(TheCatalog().CatalogPath(), second);
  loading = false;
  ASSERT_TRUE(WaitFor([&] { return TheCatalog().CatalogPath() == first; }));

  // A start without a file changes nothing, not even a request waiting.
  loading = true;
  ASSERT_TRUE(SendFromAnotherThread(path, {second, ""}));
  ASSERT_TRUE(SendFromAnotherThread(path, {"", "token"}));
  loading = false;
  ASSERT_TRUE(WaitFor([&] { return TheCatalog().CatalogPath() == second; }));
  ASSERT_TRUE(SendFromAnotherThread(path, {"", ""}));
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(TheCatalog().CatalogPath(), second);
  EXPECT_EQ(scope.messages.shown.size(), 1u) << scope.messages.TextsUtf8();  // the refusal above

  // A missing file is reported, nothing is made, nothing changes.
  scope.messages.shown.clear();
  ASSERT_TRUE(SendFromAnotherThread(path, {dir + "/gone.fvd", ""}));
  ASSERT_TRUE(WaitFor([&] { return !scope.messages.shown.empty(); }));
  EXPECT_EQ(scope.messages.shown[0].text, LoadFailureText(dir + "/gone.fvd", LoadFailure::Missing));
  EXPECT_EQ(TheCatalog().CatalogPath(), second);
  EXPECT_FALSE(Platform().files->Exists(dir + "/gone.fvd"));
}

// The real program run twice with its own folders.
TEST(InstanceChannel, ASecondStartWithAFileHandsItToTheRunningProgram) {
  const std::string root = MakeTempDir();
  for (const char* sub : {"/config", "/data", "/run"}) RunCommand("mkdir -p '" + root + sub + "'");
  const std::string a = root + "/a.fvd", b = root + "/b b.fvd";
  {
    Catalog c;
    ASSERT_TRUE(c.CreateCatalog(a));
    ASSERT_TRUE(c.CreateCatalog(b));
  }
  const std::string env = "XDG_CONFIG_HOME='" + root + "/config' XDG_DATA_HOME='" + root +
                          "/data' XDG_RUNTIME_DIR='" + root + "/run' QT_QPA_PLATFORM=offscreen ";
  FileSettingsStore settings(root + "/config/Quillmarsh/Ferrovan.conf");
  auto last = [&] { return settings.Read("REG_OpenHist01").value_or(""); };
  // First start: the file named (relative to the working folder) opens.
  std::string pid;
  const std::string cd = "cd '" + root + "' && ";
  RunCommand(cd + "(" + env + "timeout -s TERM 20 " FERROVAN_GUI_PATH " a.fvd >/dev/null 2>&1 & echo $!)", &pid);
  ASSERT_FALSE(pid.empty());
  QElapsedTimer t;
  t.start();
  while (last() != a && t.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(last(), a);
  // Second start: says nothing, ends at once, and the first opens the file.
  std::string out;
  EXPECT_EQ(RunCommand(cd + env + "timeout -s TERM 10 " FERROVAN_GUI_PATH " 'b b.fvd' 2>&1", &out), 0) << out;
  EXPECT_EQ(out, "");
  t.restart();
  while (last() != b && t.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(last(), b);
  EXPECT_EQ(settings.Read("REG_OpenHist02").value_or(""), a);
  RunCommand("kill -TERM " + pid);
}

}  // namespace
}  // namespace fv::test
