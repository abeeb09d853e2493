// Showing the page "重複ファイルの一覧" after a duplicate run until its kinds
// grid is painted (the group list loaded from the store, the page filled,
// shown and painted), against the core's loading of the same group list in
// the same process. The catalog: kMedia media of kPerMedium files whose
// names repeat across media, so that most names form kinds.

#include "gui_dup_page.h"

#include <QApplication>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "catalog/catalog.h"
#include "dupes/result_store.h"
#include "ui/dup_result_page.h"
#include "ui/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

constexpr int kMedia = 20;
constexpr int kPerMedium = 100000;  // 2,000,000 files
constexpr int kNames = 590000;      // distinct names over all media

}  // namespace

void BenchDupPage(const std::string& dir) {
  const std::string path = dir + "/dup.fvd";
  fv::Catalog& c = fv::TheCatalog();
  c.CreateCatalog(path);
  fv::TMediaInfomation info;
  info.Drive = "c";
  for (int m = 0; m < kMedia; ++m) {
    const int n = kPerMedium + 2;
    std::string name = "D" + std::to_string(m), folder = "files", fname;
    c.StoreScannedMedium(
        n,
        [&](int i, fv::ScannedEntry& e) {
          e.Parent = i == 0 ? -1 : i == 1 ? 0 : 1;
          e.FirstChild = i == 0 ? 1 : i == 1 ? 2 : -1;
          e.Kind = i == 0 ? 2 : i == 1 ? 8 : 10;
          e.Attributes = i <= 1 ? 16 : 32;
          const long k = (static_cast<long>(m) * kPerMedium + i) * 7919L % kNames;
          fname = i == 0 ? name : i == 1 ? folder : "name_" + std::to_string(k) + ".dat";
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
  c.LoadCatalog(path);
  fv::dupes::CatalogMedia media(c);
  fv::dupes::ResultStore& store = fv::dupes::Duplicates();
  store.SetStorePath(path);
  store.SetNameSource(&media);
  const auto r0 = Clock::now();
  const fv::dupes::RunOutcome run = store.RunDetection(media, nullptr);
  const double run_ms = Ms(r0, Clock::now());

  auto* w = new fv::TfrmMain;
  w->Start();
  w->resize(1280, 800);
  w->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* pages = w->findChild<QTabWidget*>("pgcMain");
  fv::DupResultPage& page = w->DupPage();

  double core_ms = 1e9, window_ms = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto c0 = Clock::now();
    store.LoadGroups();
    core_ms = std::min(core_ms, Ms(c0, Clock::now()));

    pages->setCurrentIndex(0);
    page.Clear();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const auto w0 = Clock::now();
    store.LoadGroups();
    page.Reload();
    pages->setCurrentWidget(&page);
    page.KindsGrid()->viewport()->repaint();
    window_ms = std::min(window_ms, Ms(w0, Clock::now()));
  }
  std::printf("duplicate run over %d files in %d media: %d kinds, %d members, %.0f ms\n", kMedia * kPerMedium,
              kMedia, run.kinds, run.results, run_ms);
  std::printf("core loading of the group list: %.1f ms\n", core_ms);
  std::printf("showing the duplicate page until its kinds grid is painted (loading included): %.1f ms\n",
              window_ms);
  std::printf("ratio page / core: %.2fx (target <= 1.3x)\n", window_ms / core_ms);
  delete w;
  store.DeleteStore();
  store.SetNameSource(nullptr);
}
