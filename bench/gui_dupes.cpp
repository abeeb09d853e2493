// A duplicate search started from the window (progress dialog, counters,
// events between files) against the core's run over the same catalog in the
// same process, and the longest gap between two passes of the window's
// event loop during the window's run.

#include "gui_dupes.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "catalog/catalog.h"
#include "dupes/media_source.h"
#include "dupes/result_store.h"
#include "gap_meter.h"
#include "search_media.h"
#include "settings/settings.h"
#include "ui/main_window.h"

using fv::bench::Clock;
using fv::bench::Ms;

void BenchWindowDupRun(const std::string& dir) {
  // Every file name occurs once on each medium: about 100,000 kinds of
  // kMedia members each, 2,000,000 files in all.
  constexpr int kMedia = 20;
  fv::Catalog& cat = fv::TheCatalog();
  if (!cat.CreateCatalog(dir + "/dupes.fvd")) {
    std::printf("duplicate run from the window: cannot create the catalog\n");
    return;
  }
  for (int m = 0; m < kMedia; ++m) fv::bench::StoreSearchMedium(cat, m);
  cat.Recount();
  int files = 0;
  for (int m = 0; m < kMedia; ++m) files += cat.Medium(m).EntryCount - 101;  // less the root and folders

  auto* w = new fv::TfrmMain;
  w->Start();
  w->resize(1280, 800);
  w->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

  auto core_run = [&] {
    fv::dupes::ResultStore store(fv::dupes::StoreMode::Duplicate);
    store.SetStorePath(dir + "/core.fvd");
    fv::dupes::CatalogMedia media(cat);
    store.SetNameSource(&media);
    const auto t0 = Clock::now();
    const fv::dupes::RunOutcome out = store.RunDetection(media, nullptr);
    const double ms = Ms(t0, Clock::now());
    return out.ok ? ms : 1e12;
  };
  double gap_ms = 0;
  auto window_run = [&] {
    fv::bench::GapMeter gaps;
    gaps.Start(true);
    const auto t0 = Clock::now();
    w->Run(fv::Cmd::DupSearch);
    const auto t1 = Clock::now();
    const double longest = gaps.Stop();
    if (fv::dupes::Duplicates().GroupCount() < 99900) return 1e12;
    gap_ms = std::max(gap_ms, longest);
    return Ms(t0, t1);
  };

  double core_ms = 1e12, window_ms = 1e12;
  for (int round = 0; round < 5; ++round) {
    core_ms = std::min(core_ms, core_run());
    window_ms = std::min(window_ms, window_run());
  }
  delete w;
  std::printf("core duplicate run over %d files in %d media: %.1f ms, from the window: %.1f ms\n", files, kMedia,
              core_ms, window_ms);
  std::printf("ratio window run / core run: %.2fx (target <= 1.15x)\n", window_ms / core_ms);
  std::printf("longest event-loop gap during the window's run: %.0f ms (target <= 100 ms)\n", gap_ms);
}
