// The main window's speed and memory, offscreen, each against a baseline
// measured in the same run:
//   - selecting a folder of 100,000 files until its rows are painted, against
//     the core's build, format and sort of the same folder;
//   - start-up with 2,000 media until shown and idle, against an empty catalog;
//   - scrolling the 100,000-row list a page at a time: slowest page / mean page;
//   - idle resident memory with an empty catalog, and what browsing the big
//     folder adds against the medium's entry block;
//   - reading a tree of 200,000 files from the window against the core's add
//     (gui_read.cpp).

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "gui_bench_picture.h"
#include "gui_bench_search.h"
#include "catalog/lifecycle.h"
#include "platform/large_memory.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "gui_dupes.h"
#include "gui_read.h"
#include "gui_dup_page.h"
#include "gui_charts.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double RssMb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, rss = 0;
  f >> pages >> rss;
  return static_cast<double>(rss) * 4096.0 / (1024.0 * 1024.0);
}

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A catalog of `media` media; the first has `files` files in one folder.
void MakeCatalog(const std::string& path, int media, int files) {
  fv::Catalog& c = fv::TheCatalog();
  c.CreateCatalog(path);
  fv::TMediaInfomation info;
  info.Drive = "c";
  for (int m = 0; m < media; ++m) {
    const int n = m == 0 ? files + 2 : 3;
    std::string name = "M" + std::to_string(m), folder = "big";
    std::string fname;
    c.StoreScannedMedium(
        n,
        [&](int i, fv::ScannedEntry& e) {
          e.Parent = i == 0 ? -1 : i == 1 ? 0 : 1;
          e.FirstChild = i == 0 ? 1 : i == 1 ? 2 : -1;
          e.Kind = i == 0 ? 2 : i == 1 ? 8 : 10;
          e.Attributes = i <= 1 ? 16 : 32;
          fname = i == 0 ? name : i == 1 ? folder : "file_" + std::to_string((i * 7919) % n) + ".txt";
          e.Name = fname;
          e.Size = 1000.0 + i;
          e.Time = 0x5A210000u + static_cast<std::uint32_t>(i);
          e.DirectFolders = i == 0 ? 1 : 0;
          e.DirectFiles = i == 1 ? n - 2 : 0;
          e.AllFiles = i <= 1 ? n - 2 : 0;
          e.ClusterBytes = 4096;
        },
        info);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char tmpl[] = "/tmp/ferrovan-gui-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  QApplication app(argc, argv);
  constexpr int kFiles = 100000;
  // GUI_BENCH_ONLY=dupes (or search, picture, read, duppage, charts; several with
  // commas): only those figures, for a quick look at one of them.
  if (const char* only = std::getenv("GUI_BENCH_ONLY")) {
    const std::string parts = std::string(",") + only + ",";
    auto wanted = [&](const char* name) { return parts.find(std::string(",") + name + ",") != std::string::npos; };
    if (wanted("search")) fv::bench::SearchFromThePage(dir);
    if (wanted("picture")) fv::bench::PictureDecode(dir);
    if (wanted("read")) BenchWindowRead(dir);
    if (wanted("dupes")) BenchWindowDupRun(dir);
    if (wanted("duppage")) BenchDupPage(dir);
    if (wanted("charts")) fv::bench::ChartFigures(dir);
    std::string cmd = "rm -rf '" + dir + "'";
    return std::system(cmd.c_str()) == 0 ? 0 : 0;
  }

  // Start-up: empty catalog, then 2,000 media.
  auto start = [&](const std::string& path) {
    fv::TheCatalog().LoadCatalog(path);
    const auto t0 = Clock::now();
    auto* w = new fv::TfrmMain;
    fv::TheCatalog().LoadCatalog(path);
    w->Start();
    w->resize(1280, 800);
    w->show();
    Settle();
    const double ms = Ms(t0, Clock::now());
    return std::make_pair(w, ms);
  };
  MakeCatalog(dir + "/empty.fvd", 0, 0);
  auto [empty_w, empty_ms] = start(dir + "/empty.fvd");
  const double idle_mb = RssMb();
  delete empty_w;
  MakeCatalog(dir + "/many.fvd", 2000, kFiles);
  double many_ms = 1e9, empty_best = empty_ms;
  for (int round = 0; round < 3; ++round) {
    auto [e, ems] = start(dir + "/empty.fvd");
    delete e;
    empty_best = std::min(empty_best, ems);
    auto [w, ms] = start(dir + "/many.fvd");
    many_ms = std::min(many_ms, ms);
    delete w;
  }

  // Selecting the big folder: a round of the core alone, then a round of the
  // window, in turn, so that both meet the machine in the same state.
  auto [w, unused] = start(dir + "/many.fvd");
  (void)unused;
  fv::ReturnFreedMemory();
  const double before_mb = RssMb();
  if (std::getenv("GUI_BENCH_PHASES")) {
    struct mallinfo2 mi = mallinfo2();
    std::printf("before: heap in use %.1f MB (mmapped %.1f MB)\n", (mi.uordblks + mi.hblkhd) / 1048576.0, mi.hblkhd / 1048576.0);
  }
  const int select_rounds = std::getenv("GUI_BENCH_ROUNDS") ? std::atoi(std::getenv("GUI_BENCH_ROUNDS")) : 7;
  double core_ms = 1e9, window_ms = 1e9, rest_ms = 1e9;
  for (int round = 0; round < select_rounds; ++round) {
    {
      fv::Browser core(fv::TheCatalog());
      fv::TheCatalog().ForgetLoadedMedium();
      // The window hands freed memory back after each big list, so each of
      // its fills starts from a trimmed heap; so does each core round.
      fv::ReturnFreedMemory();
      const auto t0 = Clock::now();
      core.PopulateFileList(fv::MakeEntryId(0, 1));
      core_ms = std::min(core_ms, Ms(t0, Clock::now()));
    }
    w->SelectNode(-1);
    Settle();
    fv::TheCatalog().ForgetLoadedMedium();
    fv::ReturnFreedMemory();
    const auto t0 = Clock::now();
    w->SelectNode(fv::MakeEntryId(0, 1));
    const auto t1 = Clock::now();
    w->List().DetailsView()->viewport()->repaint();
    const auto t2 = Clock::now();
    Settle();
    const auto t3 = Clock::now();
    // The rows are painted at t2; the rest of the window (property pane,
    // status bar) paints after that.
    window_ms = std::min(window_ms, Ms(t0, t2));
    rest_ms = std::min(rest_ms, Ms(t2, t3));
    if (std::getenv("GUI_BENCH_PHASES"))
      std::printf("phases: select %.1f ms, paint %.1f ms, events %.1f ms\n", Ms(t0, t1), Ms(t1, t2), Ms(t2, t3));
  }
  const double browse_mb = RssMb() - before_mb;
  if (std::getenv("GUI_BENCH_PHASES")) {
    struct mallinfo2 mi = mallinfo2();
    std::printf("heap in use %.1f MB (mmapped %.1f MB), free in heap %.1f MB\n", (mi.uordblks + mi.hblkhd) / 1048576.0,
                mi.hblkhd / 1048576.0, mi.fordblks / 1048576.0);
    w->SelectNode(-1);
    Settle();
    fv::TheCatalog().ForgetLoadedMedium();
    fv::ReturnFreedMemory();
    mi = mallinfo2();
    std::printf("after leaving: heap in use %.1f MB (mmapped %.1f MB), rss %.1f\n", (mi.uordblks + mi.hblkhd) / 1048576.0,
                mi.hblkhd / 1048576.0, RssMb() - before_mb);
    w->SelectNode(fv::MakeEntryId(0, 1));
    Settle();
  }
  const double block_mb = kFiles * 161.0 / (1024.0 * 1024.0);

  // Scrolling page by page.
  QTreeView* view = w->List().DetailsView();
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(0);
  Settle();
  // GUI_BENCH_WARM=1: a few scrolls back and forth first, timed, to tell
  // one-time costs of the first scroll from stalls of the pass itself.
  if (std::getenv("GUI_BENCH_WARM")) {
    for (int v : {1, 0, 1, 2, 0, 2, 3}) {
      const auto t0 = Clock::now();
      bar->setValue(v * bar->pageStep());
      view->viewport()->repaint();
      QCoreApplication::processEvents();
      std::printf("warm page %d: %.2f ms\n", v, Ms(t0, Clock::now()));
    }
    bar->setValue(0);
    Settle();
  }
  // Three passes; a page counts with its fastest pass, so that a moment in
  // which the machine ran something else is not taken for a stall of the
  // list (a page that is slow because of the list is slow in every pass).
  // The first pass's slowest page is printed as well: it holds the one-time
  // costs of a first scroll (glyph and pixmap caches).
  std::vector<double> page_ms;
  double first_pass_slowest = 0;
  for (int pass = 0; pass < 3; ++pass) {
    bar->setValue(0);
    Settle();
    for (int page = 0; bar->value() < bar->maximum(); ++page) {
      const auto t0 = Clock::now();
      bar->setValue(bar->value() + bar->pageStep());
      view->viewport()->repaint();
      QCoreApplication::processEvents();
      const double ms = Ms(t0, Clock::now());
      if (pass == 0) {
        page_ms.push_back(ms);
        first_pass_slowest = std::max(first_pass_slowest, ms);
      } else if (static_cast<std::size_t>(page) < page_ms.size()) {
        page_ms[static_cast<std::size_t>(page)] = std::min(page_ms[static_cast<std::size_t>(page)], ms);
      }
    }
  }
  double slowest = 0, total = 0;
  const int pages = static_cast<int>(page_ms.size());
  for (int page = 0; page < pages; ++page) {
    const double ms = page_ms[static_cast<std::size_t>(page)];
    if (ms > slowest && std::getenv("GUI_BENCH_PHASES")) std::printf("slower page %d: %.2f ms\n", page, ms);
    slowest = std::max(slowest, ms);
    total += ms;
  }
  const double mean = pages ? total / pages : 0;
  delete w;

  std::printf("core build + format + sort of %d files: %.1f ms\n", kFiles, core_ms);
  std::printf("selecting the folder until its rows are painted: %.1f ms (then the rest of the window: %.1f ms)\n",
              window_ms, rest_ms);
  std::printf("ratio select / core: %.2fx (target <= 1.3x)\n", window_ms / core_ms);
  std::printf("start-up empty: %.1f ms, with 2,000 media: %.1f ms\n", empty_best, many_ms);
  std::printf("ratio start-up 2,000 media / empty: %.2fx (target <= 1.5x)\n", many_ms / empty_best);
  std::printf("scrolling %d pages (fastest of 3 passes each): mean %.2f ms, slowest %.2f ms; first pass slowest %.2f ms\n",
              pages, mean, slowest, first_pass_slowest);
  std::printf("ratio slowest / mean page: %.2fx (target <= 2x)\n", mean > 0 ? slowest / mean : 0.0);
  std::printf("idle resident memory, empty catalog: %.1f MB (target <= 80 MB)\n", idle_mb);
  std::printf("browsing the folder adds %.1f MB, entry block %.1f MB: %.2fx (target <= 2x)\n", browse_mb, block_mb,
              browse_mb / block_mb);
  std::printf("  of which the entry block loaded %.1f MB, the rows and the view %.1f MB: %.2fx of the block\n", block_mb,
              browse_mb - block_mb, (browse_mb - block_mb) / block_mb);
  fv::bench::SearchFromThePage(dir);
  fv::bench::PictureDecode(dir);
  BenchWindowRead(dir);
  BenchWindowDupRun(dir);
  BenchDupPage(dir);
  fv::bench::ChartFigures(dir);
  std::string cmd = "rm -rf '" + dir + "'";
  return std::system(cmd.c_str()) == 0 ? 0 : 0;
}
