// Reading a generated tree of 200,000 files from the window (the
// registration confirmed at once), against the core's add command on the
// same tree in the same process, and the longest gap between two passes of
// the window's event loop during the read.

#include "gui_read.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/lifecycle.h"
#include "platform/drives.h"
#include "platform/services.h"
#include "reading/registration.h"
#include "reading/scanner.h"
#include "settings/settings.h"
#include "ui/main_window.h"
#include "ui/reading_controller.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

}  // namespace

void BenchWindowRead(const std::string& dir) {
  constexpr int kFiles = 200000;
  const std::string tree = dir + "/read-tree";
  const std::string make = std::string("python3 '") + FERROVAN_BENCH_DIR + "/make_tree.py' '" + tree +
                           "' --files " + std::to_string(kFiles) + " --folders 10000 >/dev/null";
  if (std::system(make.c_str()) != 0) {
    std::printf("reading from the window: cannot make the tree\n");
    return;
  }
  std::string err;
  const char letter = fv::Platform().drives->LetterForFolder(tree, err);
  if (!letter) {
    std::printf("reading from the window: no drive letter for the tree: %s\n", err.c_str());
    return;
  }
  fv::WriteSettingInteger(fv::SettingKey::REG_DupSearchMode, 1);  // no question afterwards
  fv::WriteSettingInteger(fv::SettingKey::REG_Eject, 0);
  auto confirm = [letter](fv::Registration& reg) {
    reg.SelectDrive(letter);
    reg.name = "tree";
    return reg.EnterPressed();
  };

  // The core's add: its own catalog and scanner, no window.
  auto core_read = [&](int round) {
    fv::Catalog cat;
    cat.CreateCatalog(dir + "/core" + std::to_string(round) + ".fvd");
    fv::Scanner scanner;
    fv::AddMediumHooks h;
    h.runDialog = confirm;
    const auto t0 = Clock::now();
    const bool ok = fv::AddMediumCommand(cat, scanner, h);
    const double ms = Ms(t0, Clock::now());
    return ok ? ms : 1e12;
  };

  // The window's command on a fresh catalog, a timer noting each pass of
  // the event loop.
  auto* w = new fv::TfrmMain;
  w->resize(1280, 800);
  w->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  w->Reading().runDialog = confirm;
  double gap_ms = 0;
  auto window_read = [&](int round) {
    fv::TheCatalog().CreateCatalog(dir + "/window" + std::to_string(round) + ".fvd");
    std::vector<Clock::time_point> ticks;
    ticks.reserve(100000);
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ticks.push_back(Clock::now()); });
    tick.start();
    const auto t0 = Clock::now();
    ticks.push_back(t0);
    w->Run(fv::Cmd::ReadMedium);
    const auto t1 = Clock::now();
    ticks.push_back(t1);
    tick.stop();
    fv::TheCatalog().Recount();
    if (fv::TheCatalog().Counts().LiveMedia != 1) return 1e12;
    double longest = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
      longest = std::max(longest, Ms(ticks[i - 1], ticks[i]));
    }
    gap_ms = std::max(gap_ms, longest);
    return Ms(t0, t1);
  };

  // Rounds in turn, so both meet the disk cache and the heap alike; the
  // first round of each warms them.
  double core_ms = 1e12, window_ms = 1e12;
  for (int round = 0; round < 4; ++round) {
    core_ms = std::min(core_ms, core_read(round));
    window_ms = std::min(window_ms, window_read(round));
  }
  delete w;
  std::printf("core add of %d files: %.1f ms, from the window: %.1f ms\n", kFiles, core_ms, window_ms);
  std::printf("ratio window read / core add: %.2fx (target <= 1.15x)\n", window_ms / core_ms);
  std::printf("longest event-loop gap while reading: %.0f ms (target <= 100 ms)\n", gap_ms);
}
